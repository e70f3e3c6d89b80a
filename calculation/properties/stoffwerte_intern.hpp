#pragma once
// The step searches of the vapour volume, which no table exposes: the vapour-volume routines
// of NH3, R507 and R22 call them when a Newton step leaves the vapour branch. Declared here for
// the property routines and their test only.
#include "common/stoffzustand.hpp"

namespace vemora {

// Solves for the pressure in saettigungsdruck from the ideal-gas volume, to 0.001 bar.
void sucheDampfvolumenNH3(Stoffzustand& z, const Stoffkonstanten& k);
void sucheDampfvolumenR507(Stoffzustand& z, const Stoffkonstanten& k);
void sucheDampfvolumenR22(Stoffzustand& z, const Stoffkonstanten& k);

}  // namespace vemora
