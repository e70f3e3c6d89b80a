// Volumetric, effective and internal efficiency of single models at fixed pressure ratios.
#include <gtest/gtest.h>

#include "calculation/compressors/kennwerte.hpp"
#include "calculation/compressors/modelle.hpp"

namespace vemora {
namespace {

// Builds a fresh state with the model table filled before the characteristic values are computed
// for one model, pressure ratio, refrigerant selector and evaporating temperature; t0 defaults to
// −10 °C, where the low-temperature factor is 1.
Verdichterzustand modellBei(int verdichterNr, double pi, KaeltemittelAuswahl kaeltemittelNr, double t0 = -10) {
    Verdichterzustand v;
    setzeVerdichterdaten(v);
    v.verdichterNr = verdichterNr;
    v.druckverhaeltnis = pi;
    berechneVerdichterkennwerte(v, kaeltemittelNr, t0);
    return v;
}

// For NH3 the volumetric efficiency is the clearance part less the deduction, 0.9000072 −
// 0.1414359 = 0.7585713, and the internal efficiency equals the effective one.
TEST(Verdichterkennwerte, AmmoniaUsesTheBaseModelForAllThree) {
    auto v = modellBei(9, 4, 0, -10);
    EXPECT_NEAR(v.schadraumLiefergrad, 0.9000072, 1e-7);
    EXPECT_NEAR(v.liefergradAbzug, 0.1414359, 1e-7);
    EXPECT_NEAR(v.guetegradFaktor, 1.0650435, 1e-7);
    EXPECT_NEAR(v.liefergrad, 0.7585713, 1e-7);
    EXPECT_NEAR(v.guetegrad, 0.8079115, 1e-7);
    EXPECT_EQ(v.innererGuetegrad, v.guetegrad);
}

TEST(Verdichterkennwerte, HalocarbonsUseLinePolynomialAndClearanceLine) {
    auto v = modellBei(1, 4, 2);
    // The R22 line of model 1 runs straight from 0.87 at π = 1 to 0.43 at π = 14; at π = 4 that
    // gives 0.43 + 0.44 · 10/13 ≈ 0.7685.
    EXPECT_NEAR(v.liefergrad, 0.43 + (0.44 / 13) * 10, 1e-12);
    EXPECT_NEAR(v.guetegrad, 0.7912760, 1e-7);
    EXPECT_NEAR(v.schadraumLiefergrad, 0.8316087, 1e-7);
    EXPECT_NEAR(v.innererGuetegrad, 0.7609514, 1e-7);
}

// The factor is 1 down to −24.5 °C and at 10 °C, then falls: about 0.9956 at −25 °C and 0.9574 at
// −30 °C, and it scales the whole difference.
TEST(Verdichterkennwerte, LowEvaporatingTemperatureFactor) {
    struct Fall {
        double t0, f;
    };
    for (auto [t0, f] : {Fall{-24.5, 1}, Fall{-25, 0.99563640125}, Fall{-30, 0.9574061591}, Fall{10, 1}}) {
        auto v = modellBei(9, 4, 0, t0);
        EXPECT_NEAR(v.tieftemperaturFaktor, f, 1e-10) << t0;
        EXPECT_NEAR(v.liefergrad, f * (v.schadraumLiefergrad - v.liefergradAbzug), 1e-15) << t0;
    }
}

// Model 1 at π = 15 and −30 °C yields about −0.0532; the value is returned below zero, not raised
// to zero.
TEST(Verdichterkennwerte, SmallAmmoniaModelsCanHaveNegativeVolumetricEfficiency) {
    EXPECT_NEAR(modellBei(1, 15, 0, -30).liefergrad, -0.0532, 5e-5);
}

// Each line is checked at its end points, π = 1 and π = 14 (18.39 for two rows), to 1e-12.
TEST(Verdichterkennwerte, LinesMeetTheirEndValues) {
    struct Fall {
        KaeltemittelAuswahl kaeltemittel;
        int nr;
        double pi, lambda;
    };
    const Fall faelle[] = {
        {1, 1, 1, 0.9},
        {4, 1, 14, 0.445},
        {5, 17, 1, 0.87},
        {8, 12, 14, 0.58},
        {3, 3, 1, 0.735},
        {7, 4, 14, 0.55},
        {2, 3, 14, 0.41},
        {6, 1, 1, 0.87},
        {2, 4, 18.39, 0.395},
        {6, 17, 1, 0.906},
        {9, 14, 18.39, 0.443},
        {10, 10, 1, 0.9119},
    };
    for (const auto& f : faelle) {
        EXPECT_NEAR(modellBei(f.nr, f.pi, f.kaeltemittel).liefergrad, f.lambda, 1e-12)
            << f.kaeltemittel << " model " << f.nr << " pi " << f.pi;
    }
}

// Each row samples one refrigerant's efficiency polynomial for one model at one ratio, to 1e-9.
TEST(Verdichterkennwerte, EffectiveEfficiencyPolynomials) {
    struct Fall {
        KaeltemittelAuswahl kaeltemittel;
        int nr;
        double pi, eta;
    };
    const Fall faelle[] = {
        {3, 3, 6, 0.7286226760},  // the one row with a sixth power
        {7, 17, 10, 0.8914291000},
        {1, 14, 5, 0.6939593270},
        {5, 1, 2, 0.6721201070},
        {4, 17, 8, 0.7208553870},
        {8, 1, 12, 0.4796628480},
        {6, 15, 3, 0.7605924140},
    };
    for (const auto& f : faelle) {
        EXPECT_NEAR(modellBei(f.nr, f.pi, f.kaeltemittel).guetegrad, f.eta, 1e-9)
            << f.kaeltemittel << " model " << f.nr;
    }
}

// Equal effective efficiency but different volumetric efficiency shows the two models share only
// the polynomial.
TEST(Verdichterkennwerte, R22ModelsSevenAndNineShareTheirPolynomialOnly) {
    auto m7 = modellBei(7, 5.5, 2), m9 = modellBei(9, 5.5, 2);
    EXPECT_EQ(m7.guetegrad, m9.guetegrad);
    EXPECT_NE(m7.liefergrad, m9.liefergrad);
}

// Semi-hermetic R407C (10) must equal semi-hermetic R22 (6) bit for bit for all 17 models at three
// ratios, and its table row holds the model's own value.
TEST(Verdichterkennwerte, R407CGivesTheNumbersOfR22) {
    for (int nr = 1; nr <= 17; ++nr) {
        for (double pi : {2.0, 6.3, 16.0}) {
            auto r22 = modellBei(nr, pi, 6), r407c = modellBei(nr, pi, 10);
            EXPECT_EQ(r22.liefergrad, r407c.liefergrad) << nr;
            EXPECT_EQ(r22.guetegrad, r407c.guetegrad) << nr;
            EXPECT_EQ(r22.innererGuetegrad, r407c.innererGuetegrad) << nr;
            EXPECT_EQ(r407c.liefergradTabelleR407C[nr], r407c.liefergrad);
        }
    }
}

TEST(Verdichterkennwerte, InternalEfficiencyFloorForHalocarbonsOnly) {
    auto tief = modellBei(1, 12, 2);  // clearance part below 0.5599
    ASSERT_LT(tief.schadraumLiefergrad, 0.5599);
    EXPECT_EQ(tief.innererGuetegrad, 0.58);
    auto darueber = modellBei(1, 10, 2);
    EXPECT_NEAR(darueber.innererGuetegrad, 0.64 + 0.666 * (darueber.schadraumLiefergrad - 0.65), 1e-15);
    EXPECT_GT(darueber.innererGuetegrad, 0.58);
    EXPECT_LT(modellBei(1, 12, 0).innererGuetegrad, 0.58);
}

// One evaluation of model 5 fills all 17 R507 rows, each above 0.5 at π = 7, and row 5 is the
// model's result.
TEST(Verdichterkennwerte, LineRoutineFillsTheWholeTable) {
    auto v = modellBei(5, 7, 3);
    for (int nr = 1; nr <= 17; ++nr) EXPECT_GT(v.liefergradTabelleR507[nr], 0.5) << nr;
    EXPECT_EQ(v.liefergradTabelleR507[5], v.liefergrad);
}

// One state evaluated at a second pressure ratio (as when the user changes an input) holds the
// lines at that ratio, for every refrigerant with a table.
TEST(Verdichterkennwerte, TableFollowsThePressureRatio) {
    // Re-evaluating a used state must overwrite every table, so it matches a fresh state at the
    // new ratio.
    for (KaeltemittelAuswahl kaeltemittelNr : {1, 2, 3, 4, 10}) {
        auto v = modellBei(5, 7, kaeltemittelNr);
        v.verdichterNr = 6;
        v.druckverhaeltnis = 3.5;
        berechneVerdichterkennwerte(v, kaeltemittelNr, -10);
        const auto frisch = modellBei(6, 3.5, kaeltemittelNr);
        EXPECT_EQ(v.liefergrad, frisch.liefergrad) << kaeltemittelNr;
        EXPECT_EQ(v.liefergradTabelleR22, frisch.liefergradTabelleR22) << kaeltemittelNr;
        EXPECT_EQ(v.liefergradTabelleR507, frisch.liefergradTabelleR507) << kaeltemittelNr;
        EXPECT_EQ(v.liefergradTabelleR134aR12, frisch.liefergradTabelleR134aR12) << kaeltemittelNr;
        EXPECT_EQ(v.liefergradTabelleR407C, frisch.liefergradTabelleR407C) << kaeltemittelNr;
    }
}

}  // namespace
}  // namespace vemora
