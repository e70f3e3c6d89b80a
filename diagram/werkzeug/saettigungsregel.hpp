#pragma once
// The saturation state that the property routines give at one temperature, as the diagram's
// tables hold it: pressure, saturated-vapour enthalpy from the equation of state, and the
// saturated-liquid enthalpy one Clapeyron latent heat below it. Used by the tool that writes
// the tables and by the tests that check them.
#include "calculation/properties/konstanten.hpp"
#include "calculation/properties/stoffrechnung.hpp"
#include "diagram/saettigungstabellen.hpp"

namespace vemora {

inline Saettigungspunkt saettigungsregel(const Stoffroutinen& stoff, double tCelsius) {
    Stoffkonstanten k;
    stoff.setzeKonstanten(k);
    Stoffzustand z;
    Stoffrechnung rechnung(z, k, stoff);
    rechnung.temperatur(tCelsius + 273.15);
    rechnung.kondensator();
    rechnung.enthalpie();
    // Latent heat r = T · dp/dT · (v'' − 1/ρ'); 0.1 turns bar · dm³/kg into kJ/kg.
    const double r = 0.1 * z.temperaturK * z.dampfdruckSteigung * (z.spezVolumen - 1 / z.fluessigkeitsdichte);
    return {z.saettigungsdruck, z.enthalpie - r, z.enthalpie};
}

}  // namespace vemora
