#pragma once
// Thermodynamic properties of NH3, R134a, R22, R507 and R12 from the program's own equations.
//
// Every routine works on the property state `Stoffzustand` with the coefficient set loaded
// last. Calling order:
//   1. load the refrigerant's set (calculation/properties/konstanten.hpp);
//   2. set temperaturK = t + 273.15, reduzierteTemperatur = T / tKrit and
//      temperaturHundertstel = T / 100 (Stoffrechnung::temperatur, stoffrechnung.hpp);
//   3. saturation at T: vapour pressure, then liquid density, vapour volume (solved for the
//      vapour pressure just computed), slope of the vapour-pressure curve;
//   4. a state at (T, p) off saturation: saettigungsdruck = p, then vapour volume, enthalpy,
//      entropy (these two read the spezVolumen just found; the enthalpy's p·v term uses
//      saettigungsdruck).
// The R22 slope reads the riedelTerm left by the R22 vapour pressure of the same T.
//
// The vapour-volume routines iterate; when an iteration does not settle within its step limit
// they throw forms::RuntimeError(fehlerKeineKonvergenz, ...). At the critical point itself (T = tKrit
// and p = pKrit exactly) they return the critical volume without iterating.
#include "common/stoffzustand.hpp"
#include "common/types.hpp"

namespace vemora {

// Error number of a property iteration that did not settle.
inline constexpr int fehlerKeineKonvergenz = 30001;

// Step limits of the vapour-volume iterations. The Newton iteration needs a handful of steps
// and the fallback search some dozens within the cycle's ranges.
inline constexpr int newtonSchrittgrenze = 200;
inline constexpr int suchSchrittgrenze = 5000;

// How many vapour volumes Stoffroutinen::dampfvolumenGemeinsam finds together.
inline constexpr int dampfvolumenGemeinsamHoechstens = 3;

// One refrigerant's routines and coefficient loader. The routines are reached only through
// these tables (or Stoffrechnung, stoffrechnung.hpp, which runs them in their calling order).
struct Stoffroutinen {
    using Routine = void (*)(Stoffzustand&, const Stoffkonstanten&);
    const char* name;
    void (*setzeKonstanten)(Stoffkonstanten&);
    Routine dampfdruck;
    Routine fluessigkeitsdichte;
    Routine dampfvolumen;
    Routine dampfdruckSteigung;
    Routine enthalpie;
    Routine entropie;
    // The vapour volumes of up to dampfvolumenGemeinsamHoechstens independent states at once
    // (each with its temperatures and pressure set as for the vapour volume): their Newton steps
    // are taken side by side, so that the processor works on them together. Returns which
    // states were solved (bit i for zustaende[i]); each of those is left exactly as the vapour
    // volume routine leaves it. A state whose iteration needs more than plain Newton steps (the
    // critical point, the step search, the step limit) is given up, nothing thrown, with its
    // spezVolumen, zustandsDruck, druckAbleitung and reduzierteDichte undefined: it needs a call
    // of the vapour volume routine of its own. So do states beyond the first dampfvolumenGemeinsamHoechstens.
    // Stoffpunkte (stoffrechnung.hpp) does that bookkeeping for the cycle.
    unsigned (*dampfvolumenGemeinsam)(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k);
};

extern const Stoffroutinen stoffNH3, stoffR134a, stoffR22, stoffR507, stoffR12;

// The routines of a refrigerant selector (both compressor lines of a refrigerant share them);
// nullptr for R407C (9, 10) and for values outside 0..10.
const Stoffroutinen* stoffroutinenFuer(KaeltemittelAuswahl kaeltemittelNr);

}  // namespace vemora
