#pragma once
// State points and quantities of the theoretical single-stage cycle, as the last calculation
// left them. Temperatures in °C, pressures in bar, specific volumes in dm³/kg, enthalpies in
// kJ/kg, entropies in kJ/(kg K), capacities and powers in kW, mass flows in kg/h, volume flows
// in m³/h. The R407C path writes the same variables.

namespace vemora {

struct Kreisprozess {
    // inputs of the calculation
    double verdampfungstemperatur = 0;     // t0
    double verfluessigungstemperatur = 0;  // tc
    double unterkuehlung = 0;              // liquid subcooling Δtu, K
    double sollKaelteleistung = 0;         // required refrigerating capacity Qo soll

    // point 1: compressor inlet, vapour at p0 and t1
    double verdampfungsdruck = 0;  // p0
    double sauggastemperatur = 0;  // t1 = t0 + superheat
    double volumen1 = 0;           // v1
    double enthalpie1 = 0;         // h1
    double entropie1 = 0;          // s1

    // point 2: isentropic discharge at pc with s = s1
    double verfluessigungsdruck = 0;   // pc
    double endtemperaturIsentrop = 0;  // t2s
    double volumen2 = 0;               // v2
    double enthalpie2 = 0;             // h2

    // point 3: liquid before the expansion valve; its enthalpy is
    // enthalpie3 − unterkuehlungsEnthalpie (point 4 has the same enthalpy)
    double fluessigEnthalpieTc = 0;      // saturated-liquid enthalpy at tc (R407C: liquid entering the valve)
    double enthalpie3 = 0;               // the same
    double unterkuehlungsEnthalpie = 0;  // Δhu = h'(tc) − h'(tc − Δtu); 0 without subcooling and for R407C

    // cycle quantities
    double spezKaelteleistung = 0;        // q0 = h1 − enthalpie3 + Δhu
    double spezKondensatorleistung = 0;   // qc = h2 − fluessigEnthalpieTc + Δhu
    double spezArbeitIsentrop = 0;        // w = h2 − h1
    double volKaelteleistung = 0;         // qov = 1000·q0/v1, kJ/m³
    double sollMassenstrom = 0;           // m = 3600·Qo soll/q0
    double sollVolumenstrom = 0;          // V = v1·m/1000
    double kondensatorleistungTheor = 0;  // Qc = m·qc/3600
    double leistungIsentrop = 0;          // P = m·w/3600
    double leistungszahlIsentrop = 0;     // ε = q0/w
};

}  // namespace vemora
