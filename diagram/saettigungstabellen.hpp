#pragma once
// The saturation tables from which the diagram draws each refrigerant's dome: per row a
// pressure and the enthalpies of saturated liquid (bubble line) and saturated vapour (dew
// line) at that pressure, rows numbered from 1 in rising pressure. Enthalpies use the
// reference h' = 200 kJ/kg at 0 °C. The tables are constant program data; the rows that follow
// from the property routines are produced by diagram/werkzeug/erzeuge_saettigungstabellen.cpp.
#include <cstddef>
#include <optional>
#include <span>

namespace vemora {

struct Saettigungspunkt {
    double p;          // bar, absolute
    double hFluessig;  // kJ/kg
    double hDampf;     // kJ/kg
};

struct Saettigungstabelle {
    std::span<const Saettigungspunkt> zeilen;
    // Saturation temperature of row 1 (°C) for the tables on a 0.5 K grid; none for R407C.
    std::optional<double> tAnfang;

    int anzahl() const { return static_cast<int>(zeilen.size()); }
    // Row k, counted from 1.
    const Saettigungspunkt& zeile(int k) const { return zeilen[static_cast<std::size_t>(k - 1)]; }
    // Saturation temperature of row k on the 0.5 K grid, °C.
    double tSaettigung(int k) const { return *tAnfang + 0.5 * (k - 1); }
};

extern const Saettigungstabelle saettigungstabelleNH3;
extern const Saettigungstabelle saettigungstabelleR134a;
extern const Saettigungstabelle saettigungstabelleR22;
extern const Saettigungstabelle saettigungstabelleR507;
extern const Saettigungstabelle saettigungstabelleR12;
extern const Saettigungstabelle saettigungstabelleR407C;

}  // namespace vemora
