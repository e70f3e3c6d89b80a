// The saturation tables: sizes, the rows that stand as given and the shape of the R407C table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "diagram/saettigungstabellen.hpp"

namespace vemora {
namespace {

struct Tabellenfall {
    const char* name;
    const Saettigungstabelle& tabelle;
    int anzahl;
    double tAnfang;  // NaN for the pressure-indexed R407C table
};

const Tabellenfall tabellen[] = {
    {"NH3", saettigungstabelleNH3, 346, -40},
    {"R134a", saettigungstabelleR134a, 283, -40},
    {"R22", saettigungstabelleR22, 303, -55},
    {"R507", saettigungstabelleR507, 252, -55},
    {"R12", saettigungstabelleR12, 305, -40},
    {"R407C", saettigungstabelleR407C, 274, NAN},
};

TEST(Saettigungstabellen, RowCountGridAndRisingPressure) {
    for (const auto& t : tabellen) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.tabelle.anzahl(), t.anzahl);
        EXPECT_EQ(t.tabelle.tAnfang.has_value(), !std::isnan(t.tAnfang));
        if (t.tabelle.tAnfang) {
            EXPECT_EQ(*t.tabelle.tAnfang, t.tAnfang);
        }
        EXPECT_GT(t.tabelle.zeile(1).p, 0);
        for (int k = 2; k <= t.anzahl; ++k) ASSERT_GT(t.tabelle.zeile(k).p, t.tabelle.zeile(k - 1).p) << "row " << k;
    }
    EXPECT_EQ(saettigungstabelleNH3.tSaettigung(346), 132.5);
    EXPECT_EQ(saettigungstabelleR134a.tSaettigung(283), 101);
    EXPECT_EQ(saettigungstabelleR22.tSaettigung(303), 96);
    EXPECT_EQ(saettigungstabelleR507.tSaettigung(252), 70.5);
    EXPECT_EQ(saettigungstabelleR12.tSaettigung(305), 112);
}

TEST(Saettigungstabellen, AnchorAndFixedRowsStandAsGiven) {
    struct Anker {
        const Saettigungstabelle& t;
        int zeile;
        double p, hFluessig, hDampf;
    };
    const Anker anker[] = {
        // row 1, the 0 °C row and the last row of each table
        {saettigungstabelleNH3, 1, 0.72, 15.78, 1405.73},
        {saettigungstabelleNH3, 81, 4.3, 200, 1457.22},
        {saettigungstabelleR134a, 1, 0.5163737, 149.34, 372.775},
        {saettigungstabelleR134a, 81, 2.929105, 200, 397.555},
        {saettigungstabelleR134a, 283, 40.52007, 384.56, 403.255},
        {saettigungstabelleR22, 1, 0.497, 137.87, 380.605},
        {saettigungstabelleR22, 111, 4.98, 199.99, 404.935},
        {saettigungstabelleR22, 303, 49.731, 357.08, 374.765},
        {saettigungstabelleR507, 1, 0.66, 123.47, 330.035},
        {saettigungstabelleR507, 111, 6.29, 200, 359.935},
        {saettigungstabelleR507, 252, 37.74, 338.15, 321.335},  // liquid above vapour: the curves cross
        {saettigungstabelleR12, 1, 0.642, 163.85, 334.075},
        {saettigungstabelleR12, 81, 3.088992, 200, 352.545},
        // the fixed rows at the critical end
        {saettigungstabelleNH3, 342, 110, 971.46, 1100},
        {saettigungstabelleNH3, 343, 110.95, 975.67, 1050},
        {saettigungstabelleNH3, 344, 111.94, 979.32, 1035},
        {saettigungstabelleNH3, 345, 112.93, 1000.45, 1025},
        {saettigungstabelleNH3, 346, 113.43, 1010.59, 1017},
        {saettigungstabelleR12, 305, 41.576, 351.715, 351.715},
        // R407C
        {saettigungstabelleR407C, 1, 0.75, 133.030445983862, 386.358},
        {saettigungstabelleR407C, 13, 1.01, 140.823602708841, 389.154218274608},
        {saettigungstabelleR407C, 101, 5.67, 199.937096530719, 411.652},
        {saettigungstabelleR407C, 204, 22.8, 279.214693546449, 425.68784851673},
        {saettigungstabelleR407C, 268, 44.09, 353.646662402541, 408.980181637997},
        {saettigungstabelleR407C, 269, 44.51, 355.386154402952, 405.883588558684},
        {saettigungstabelleR407C, 274, 46.64, 369.186154402952, 380.883588558684},
    };
    for (const auto& a : anker) {
        SCOPED_TRACE("row " + std::to_string(a.zeile));
        const auto& z = a.t.zeile(a.zeile);
        EXPECT_DOUBLE_EQ(z.p, a.p);
        EXPECT_DOUBLE_EQ(z.hFluessig, a.hFluessig);
        EXPECT_DOUBLE_EQ(z.hDampf, a.hDampf);
    }
}

TEST(Saettigungstabellen, R407CRampPeakAndEnd) {
    const auto& t = saettigungstabelleR407C;
    // A straight dew-line ramp in rows 1 to 12 that meets row 13; the bubble line rises.
    for (int k = 1; k <= 12; ++k) EXPECT_NEAR(t.zeile(k).hDampf, 386.358 + 0.233 * (k - 1), 1e-9) << k;
    EXPECT_NEAR(t.zeile(13).hDampf - t.zeile(12).hDampf, 0.233, 0.001);
    for (int k = 2; k <= 13; ++k) EXPECT_GT(t.zeile(k).hFluessig, t.zeile(k - 1).hFluessig) << k;
    // Pressure steps of about 0.02 bar at the low end, widening to 0.43 bar at the top.
    EXPECT_NEAR(t.zeile(2).p - t.zeile(1).p, 0.02, 0.005);
    for (int k = 2; k <= 274; ++k) EXPECT_LE(t.zeile(k).p - t.zeile(k - 1).p, 0.43 + 1e-9) << k;
    // The dew line peaks at row 204 (22.8 bar). The library's dew line is flat there: its own
    // rows next to it may lie up to a hundredth of a kJ/kg higher.
    for (int k = 1; k <= 274; ++k) EXPECT_LT(t.zeile(k).hDampf, t.zeile(204).hDampf + 0.01) << k;
    EXPECT_LT(t.zeile(190).hDampf, t.zeile(204).hDampf);
    EXPECT_LT(t.zeile(220).hDampf, t.zeile(204).hDampf);
    // Rows 270 to 274 close the dome by fixed steps from row 269.
    const double pSchluss[] = {44.93, 45.35, 45.78, 46.21, 46.64};
    const double hoch[] = {1.8, 3.8, 6.8, 9.8, 13.8}, tief[] = {2, 5, 10, 15, 25};
    const auto& z269 = t.zeile(269);
    for (int i = 0; i < 5; ++i) {
        const auto& z = t.zeile(270 + i);
        EXPECT_DOUBLE_EQ(z.p, pSchluss[i]);
        EXPECT_DOUBLE_EQ(z.hFluessig, z269.hFluessig + hoch[i]);
        EXPECT_DOUBLE_EQ(z.hDampf, z269.hDampf - tief[i]);
    }
}

}  // namespace
}  // namespace vemora
