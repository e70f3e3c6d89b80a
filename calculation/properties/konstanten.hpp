#pragma once
// The fixed coefficient sets of the five refrigerants whose properties the program computes
// itself. Each loader overwrites the fields its refrigerant's routines read.
#include "common/stoffzustand.hpp"

namespace vemora {

void setzeKonstantenNH3(Stoffkonstanten& k);
void setzeKonstantenR134a(Stoffkonstanten& k);
// R22 has a model of its own and keeps its coefficients in a subset of the fields; the
// twelve fields it does not use keep what the previous set left there.
void setzeKonstantenR22(Stoffkonstanten& k);
void setzeKonstantenR507(Stoffkonstanten& k);
void setzeKonstantenR12(Stoffkonstanten& k);

}  // namespace vemora
