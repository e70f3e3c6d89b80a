#pragma once
// Performance model of one compressor model at the current operating point: volumetric
// efficiency λ (`liefergrad`), effective efficiency η (`guetegrad`) and internal efficiency ηi
// (`innererGuetegrad`).
#include "common/types.hpp"
#include "common/verdichter.hpp"

namespace vemora {

// For the model `verdichterNr` at π = `druckverhaeltnis` and the evaporating temperature t0 (°C).
void berechneVerdichterkennwerte(Verdichterzustand& verdichter, KaeltemittelAuswahl kaeltemittelNr,
                                 double verdampfungstemperatur);

// Volumetric-efficiency lines: fill the refrigerant's table for the current π and take the
// entry of `verdichterNr`.
void berechneLiefergradR22(Verdichterzustand& verdichter);
void berechneLiefergradR407C(Verdichterzustand& verdichter);
void berechneLiefergradR507(Verdichterzustand& verdichter);
void berechneLiefergradR134aR12(Verdichterzustand& verdichter);

// Effective-efficiency polynomials in π for the model `verdichterNr`.
void berechneGuetegradR22(Verdichterzustand& verdichter);
void berechneGuetegradR407C(Verdichterzustand& verdichter);
void berechneGuetegradR507(Verdichterzustand& verdichter);
void berechneGuetegradR134a(Verdichterzustand& verdichter);
void berechneGuetegradR12(Verdichterzustand& verdichter);

}  // namespace vemora
