// Every row of the temperature-indexed saturation tables that is not a fixed row agrees with
// the saturation state the property routines give at its temperature.
#include <gtest/gtest.h>

#include <cmath>

#include "diagram/saettigungstabellen.hpp"
#include "diagram/werkzeug/saettigungsregel.hpp"

namespace vemora {
namespace {

// One column's bound; `signifikant` compares on the last of that many significant digits.
struct Schranke {
    double wert;
    int signifikant = 0;
    bool haelt(double gespeichert, double regel) const {
        const double grenze =
            signifikant ? 0.5 * std::pow(10.0, std::floor(std::log10(regel)) - (signifikant - 1)) : wert;
        return std::fabs(gespeichert - regel) <= grenze * (1 + 1e-9);
    }
};

TEST(Saettigungsregel, RuleRowsAgreeWithThePropertyRoutines) {
    struct Regelfall {
        const char* name;
        const Saettigungstabelle& t;
        const Stoffroutinen& stoff;
        int letzteRegelzeile;
        Schranke p, hFluessig, hDampf;
    };
    const Regelfall faelle[] = {
        {"NH3", saettigungstabelleNH3, stoffNH3, 341, {0.005}, {0.01}, {0.01}},
        {"R134a", saettigungstabelleR134a, stoffR134a, 283, {0, 7}, {0.009}, {0.006}},
        {"R22", saettigungstabelleR22, stoffR22, 303, {0.0005}, {0.07}, {0.011}},
        {"R507", saettigungstabelleR507, stoffR507, 252, {0.005}, {0.01}, {0.005}},
        {"R12", saettigungstabelleR12, stoffR12, 304, {0.001}, {0.01}, {0.005}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        for (int k = 1; k <= f.letzteRegelzeile; ++k) {
            const auto regel = saettigungsregel(f.stoff, f.t.tSaettigung(k));
            const auto& z = f.t.zeile(k);
            EXPECT_TRUE(f.p.haelt(z.p, regel.p)) << "row " << k << ": p " << z.p << " rule " << regel.p;
            EXPECT_TRUE(f.hFluessig.haelt(z.hFluessig, regel.hFluessig))
                << "row " << k << ": h' " << z.hFluessig << " rule " << regel.hFluessig;
            EXPECT_TRUE(f.hDampf.haelt(z.hDampf, regel.hDampf))
                << "row " << k << ": h'' " << z.hDampf << " rule " << regel.hDampf;
        }
    }
    // The row at 130 °C still follows the rule; the fixed rows after it do not.
    const auto regel130 = saettigungsregel(stoffNH3, 130);
    EXPECT_NEAR(regel130.p, 109.01, 0.005);
    EXPECT_NEAR(regel130.hFluessig, 969.6, 0.01);
    EXPECT_NEAR(regel130.hDampf, 1188.49, 0.01);
}

}  // namespace
}  // namespace vemora
