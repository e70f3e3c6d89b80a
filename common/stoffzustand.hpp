#pragma once
// The coefficient set of the refrigerant in use and the working state of the property
// routines. Units: T in K, pressure in bar, specific volume in dm³/kg, density in kg/dm³,
// enthalpy in kJ/kg, entropy and gas constant in kJ/(kg K).

namespace vemora {

// One refrigerant's constants. The roles named here are those of NH3, R134a, R507 and R12;
// R22 keeps the coefficients of its own model in a subset of the same fields (see
// setzeKonstantenR22). Loading a set overwrites the fields that set defines.
struct Stoffkonstanten {
    // critical data and constants
    double tKrit = 0;          // Tc, K
    double pKrit = 0;          // pc, bar
    double dichteKrit = 0;     // ρc, kg/dm³
    double gasKonstante = 0;   // R, kJ/(kg K)
    double enthalpieNull = 0;  // h0, kJ/kg
    double entropieNull = 0;   // s0, kJ/(kg K)
    // vapour pressure
    double dampfdruckA = 0, dampfdruckB = 0, dampfdruckC = 0, dampfdruckD = 0, dampfdruckE = 0;
    // saturated-liquid density
    double dichteKoeff1 = 0, dichteKoeff2 = 0, dichteKoeff3 = 0, dichteKoeff4 = 0, dichteKoeff5 = 0;
    // equation of state
    double zustandKoeffC0 = 0, zustandKoeffC1 = 0, zustandKoeffC2 = 0;
    double zustandKoeffD1 = 0, zustandKoeffD2 = 0, zustandKoeffD3 = 0, zustandKoeffD4 = 0, zustandKoeffD5 = 0;
    double zustandKoeffE2 = 0, zustandKoeffE3 = 0, zustandKoeffE4 = 0;
    // residual enthalpy and entropy
    double restKoeffF1 = 0, restKoeffF2 = 0, restKoeffF3 = 0;
    double restKoeffB1 = 0, restKoeffB2 = 0, restKoeffB3 = 0, restKoeffB4 = 0, restKoeffB5 = 0;
    double restKoeffG = 0;
    // ideal-gas heat capacity
    double idealgasKoeff0 = 0, idealgasKoeff1 = 0, idealgasKoeff2 = 0;
    double idealgasKoeff3 = 0, idealgasKoeff4 = 0, idealgasKoeff5 = 0;
};

// Inputs and results of the property routines. The caller sets the three temperatures (and,
// for a state off saturation, the pressure in `saettigungsdruck`); each routine reads what the
// previous calls left and writes its own results.
struct Stoffzustand {
    double temperaturK = 0;            // T, K
    double reduzierteTemperatur = 0;   // T / tKrit
    double temperaturHundertstel = 0;  // T / 100
    double saettigungsdruck = 0;       // bar; also the target pressure of the vapour volume
    double fluessigkeitsdichte = 0;    // ρ', kg/dm³
    double dampfdruckSteigung = 0;     // dp_s/dT, bar/K
    double spezVolumen = 0;            // v, dm³/kg
    double reduzierteDichte = 0;       // δ = 1/(ρc·v)
    double zustandsDruck = 0;          // pressure from the equation of state at (T, v), bar
    double druckAbleitung = 0;         // ∂p/∂v at constant T, bar per dm³/kg
    double enthalpie = 0;              // kJ/kg
    double entropie = 0;               // kJ/(kg K)
    double riedelTerm = 0;             // R22: Riedel term of the last vapour-pressure call
};

}  // namespace vemora
