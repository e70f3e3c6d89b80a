#pragma once
// The way into the property routines of one refrigerant: sets the temperature of a property
// point (with its reduced and hundredth forms, which every routine reads) and runs the
// routines in the calling order they need, each for the temperature set last. The cycle, the
// tool that writes the diagram's saturation tables, the benchmarks and the tests all go
// through it.
#include "calculation/properties/stoffwerte.hpp"

namespace vemora {

class Stoffrechnung {
public:
    Stoffrechnung(Stoffzustand& zustand, const Stoffkonstanten& konstanten, const Stoffroutinen& routinen)
        : s_(zustand), k_(konstanten), r_(routinen) {}

    void temperatur(double tK) {
        s_.temperaturK = tK;
        s_.reduzierteTemperatur = tK / k_.tKrit;
        s_.temperaturHundertstel = tK / 100;
    }
    // p_s
    void saettigungsdruck() { r_.dampfdruck(s_, k_); }
    // v, h, s at the pressure in saettigungsdruck
    void dampf() {
        r_.dampfvolumen(s_, k_);
        dampfNachVolumen();
    }
    // h and s of the state whose vapour volume is found
    void dampfNachVolumen() {
        r_.enthalpie(s_, k_);
        r_.entropie(s_, k_);
    }
    // v and s at the pressure in saettigungsdruck; the enthalpy of this state follows with
    // enthalpie() where it is needed.
    void dampfOhneEnthalpie() {
        r_.dampfvolumen(s_, k_);
        r_.entropie(s_, k_);
    }
    void enthalpie() { r_.enthalpie(s_, k_); }
    // p_s, ρ', v'', dp_s/dT
    void kondensator() {
        kondensatorVorVolumen();
        r_.dampfvolumen(s_, k_);
        r_.dampfdruckSteigung(s_, k_);
    }
    // The condenser state in two parts, for a vapour volume found in between: p_s and ρ', then
    // after the volume dp_s/dT and Clapeyron's latent heat, which leaves h''.
    void kondensatorVorVolumen() {
        r_.dampfdruck(s_, k_);
        r_.fluessigkeitsdichte(s_, k_);
    }
    double verdampfungswaermeNachVolumen() {
        r_.dampfdruckSteigung(s_, k_);
        return verdampfungswaerme();
    }
    // Clapeyron's latent heat from the condenser state just computed; leaves h''.
    double verdampfungswaerme() {
        const double r = s_.dampfdruckSteigung * s_.temperaturK * (s_.spezVolumen - 1 / s_.fluessigkeitsdichte) * 0.1;
        r_.enthalpie(s_, k_);
        return r;
    }
    // Saturated-liquid enthalpy h' = h'' − r at tK.
    double fluessigkeitsenthalpie(double tK) {
        temperatur(tK);
        kondensator();
        const double r = verdampfungswaerme();
        return s_.enthalpie - r;
    }

    const Stoffzustand& zustand() const { return s_; }

private:
    Stoffzustand& s_;
    const Stoffkonstanten& k_;
    const Stoffroutinen& r_;
};

}  // namespace vemora
