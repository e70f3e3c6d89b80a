#pragma once
// The R407C values that only the R407C path of the cycle computes (bubble and dew points, the
// suction entropy in the property library's unit) and the binding to that library. The state
// points shared with the other refrigerants (p0, pc, h1, v1, h2, v2, h3, ...) stay in
// `Kreisprozess`.
#include <memory>

namespace vemora {

// The loaded R407C property library; defined by the binding in calculation/properties/r407c.cpp.
struct R407CBibliothek;

struct R407CZustand {
    double enthalpieA = 0;           // dew point at (t0, p0), kJ/kg
    double enthalpieB = 0;           // dew point at (tc, pc), kJ/kg
    double enthalpieC = 0;           // bubble point at pc, kJ/kg
    double enthalpieD = 0;           // bubble point at p0, kJ/kg
    double siedetemperaturKond = 0;  // bubble temperature at pc, K
    double siedetemperaturVerd = 0;  // bubble temperature at p0, K
    double saugEntropieR407C = 0;    // entropy of the suction state, J/(kg K)

    // Bound at the first R407C operation and kept for the rest of the run.
    std::shared_ptr<R407CBibliothek> bibliothek;
};

}  // namespace vemora
