// Choosing the smallest sufficient model, a pair of one of the three largest, or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calculation/compressors/auswahl.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

constexpr double unendlich = std::numeric_limits<double>::infinity();

// R22 at π = 4 with qov = 3600 kJ/m³, so a unit's capacity in kW is Vg · λ.
class Verdichterauswahl : public ::testing::Test {
protected:
    Programmzustand zustand;
    test::RecordingWindow fenster;

    void SetUp() override {
        zustand.kaeltemittelNr = 2;
        zustand.kreis.verdampfungstemperatur = -10;
        zustand.kreis.verdampfungsdruck = 2.5;
        zustand.kreis.verfluessigungsdruck = 10;
        zustand.kreis.volKaelteleistung = 3600;
    }
    // Returns a reference into zustand, so a later call overwrites what an earlier result shows.
    const Verdichterzustand& waehle(double soll) {
        zustand.kreis.sollKaelteleistung = soll;
        waehleVerdichter(zustand, fenster);
        return zustand.verdichter;
    }
    // Capacity of one unit of each model at this operating point, as the selection computes it.
    double kaelteleistung(int nr) {
        // Works on a copy so the fixture's state and window stay untouched. With an infinite duty
        // nothing suffices, and the pair candidates for models 15 to 17 are filled and read at
        // index nr − 15.
        Programmzustand kopie = zustand;
        test::RecordingWindow still;
        kopie.kreis.sollKaelteleistung = unendlich;
        waehleVerdichter(kopie, still);
        if (nr >= 15) return kopie.verdichter.paarKandidaten[nr - 15].kaelteleistung;
        // Reach model nr by asking for a hair more than the one below it can give.
        kopie.kreis.sollKaelteleistung = 0;
        // From duty 0 (model 1), each step asks for the next representable value above the current
        // capacity and so reaches the next model up. nr steps reach model nr unless a model is
        // passed over, which ends in the failure below.
        for (int i = 1; i <= nr; ++i) {
            waehleVerdichter(kopie, still);
            if (kopie.verdichter.verdichterNr == nr) return kopie.verdichter.verdichterKaelteleistung;
            kopie.kreis.sollKaelteleistung = std::nextafter(kopie.verdichter.verdichterKaelteleistung, unendlich);
        }
        ADD_FAILURE() << "model " << nr << " not reached";
        return 0;
    }
};

TEST_F(Verdichterauswahl, SmallestModelThatReachesTheDuty) {
    const auto& v = waehle(0);
    EXPECT_EQ(v.verdichterNr, 1);
    EXPECT_EQ(v.druckverhaeltnis, 4);
    // Model 1 gives 6·(0.43 + 0.44/13·10) ≈ 4.611 kW at π = 4.
    EXPECT_NEAR(v.verdichterKaelteleistung, 6 * (0.43 + 0.44 / 13 * 10), 1e-12);
    EXPECT_EQ(v.verdichterAnzahl, 1);
    EXPECT_EQ(v.paarVerdichterNr, 0);
    EXPECT_EQ(v.anzahlText, "");
    EXPECT_TRUE(fenster.messages.empty());
}

TEST_F(Verdichterauswahl, EqualCapacityIsEnoughAHairMoreIsNot) {
    const double q5 = kaelteleistung(5);
    EXPECT_EQ(waehle(q5).verdichterNr, 5);
    EXPECT_EQ(waehle(std::nextafter(q5, unendlich)).verdichterNr, 6);
    // Efficiencies are those of the selected model.
    EXPECT_NEAR(waehle(q5).liefergrad, 0.395 + 0.465 / 17.39 * 14.39, 1e-12);
}

TEST_F(Verdichterauswahl, PairOfModel15IsTriedFirst) {
    // The duty is just above model 17's single capacity but not above twice model 15's. The pair
    // of 15 therefore wins over a single 17, and the result reports one unit's capacity.
    const double q15 = kaelteleistung(15), q17 = kaelteleistung(17);
    ASSERT_GT(2 * q15, q17);
    const auto& v = waehle(std::nextafter(q17, unendlich));
    EXPECT_EQ(v.verdichterNr, 15);
    EXPECT_EQ(v.paarVerdichterNr, 15);
    EXPECT_EQ(v.verdichterAnzahl, 2);
    EXPECT_EQ(v.anzahlText, "2 x ");
    EXPECT_EQ(v.verdichterKaelteleistung, q15);
    EXPECT_NEAR(v.liefergrad, 0.435 + 0.48 / 17.39 * 14.39, 1e-12);  // model 15's, not 17's
    EXPECT_TRUE(fenster.messages.empty());
}

TEST_F(Verdichterauswahl, PairNeedsTwiceTheCapacityStrictlyAbove) {
    const double q15 = kaelteleistung(15), q16 = kaelteleistung(16);
    // Exactly twice q15 is not enough for the pair, so the pair of 16 follows; twice q16 likewise
    // moves to 17.
    const auto& v = waehle(2 * q15);
    EXPECT_EQ(v.paarVerdichterNr, 16);
    EXPECT_EQ(v.verdichterNr, 16);
    EXPECT_EQ(v.verdichterKaelteleistung, q16);
    EXPECT_NEAR(v.liefergrad, 0.4245 + 0.475 / 17.39 * 14.39, 1e-12);
    EXPECT_EQ(waehle(2 * q16).paarVerdichterNr, 17);
}

TEST_F(Verdichterauswahl, NothingCoversTheDuty) {
    const double q17 = kaelteleistung(17);
    // Twice q17 exceeds every option: verdichterNr and paarVerdichterNr become 18, while capacity
    // and λ stay model 17's.
    const auto& v = waehle(2 * q17);
    EXPECT_EQ(v.verdichterNr, 18);
    EXPECT_EQ(v.paarVerdichterNr, 18);
    EXPECT_EQ(v.verdichterAnzahl, 1);
    EXPECT_EQ(v.anzahlText, "");
    EXPECT_EQ(v.verdichterKaelteleistung, q17);
    EXPECT_NEAR(v.liefergrad, 0.43 + 0.476 / 17.39 * 14.39, 1e-12);
    ASSERT_EQ(fenster.messages.size(), 1u);
    EXPECT_EQ(fenster.messages[0].text,
              "Außerhalb des Leistungsbereichs. Bitte andere Werte eingeben, bzw. Hersteller konsultieren (siehe Hot Line).");
    EXPECT_EQ(fenster.messages[0].style, 48);
    EXPECT_EQ(fenster.messages[0].title, "Hinweis");
    for (auto menue : {"mnuDrucken", "mnuBlatt", "mnuBild", "mnuSpeiu"}) EXPECT_FALSE(fenster.enabled.at(menue)) << menue;
}

TEST_F(Verdichterauswahl, CapacityMessageFollowsTheLanguage) {
    zustand.sprache = "english";
    waehle(1e6);
    ASSERT_EQ(fenster.messages.size(), 1u);
    EXPECT_EQ(fenster.messages[0].text,
              "Out of the capacity range. Please enter other values or consult the manufacturer (Hot Line).");
    EXPECT_EQ(fenster.messages[0].title, "Comment");
    // Only the exact lowercase "english" switches language; "English" falls back to the German
    // title.
    zustand.sprache = "English";
    waehle(1e6);
    EXPECT_EQ(fenster.messages[1].title, "Hinweis");
}

TEST_F(Verdichterauswahl, NegativeCapacityNeverCountsAsEnough) {
    zustand.kaeltemittelNr = 0;  // NH3 at π = 15 and −30 °C: the smallest model has λ < 0
    zustand.kreis.verdampfungstemperatur = -30;
    zustand.kreis.verfluessigungsdruck = 37.5;
    // At duty 0, model 1's negative capacity must still be passed over.
    const auto& v = waehle(0);
    EXPECT_GT(v.verdichterNr, 1);
    EXPECT_GE(v.verdichterKaelteleistung, 0);
}

TEST_F(Verdichterauswahl, EveryRunStartsAfresh) {
    // An out-of-capacity run comes first, to show that no pair or value of 18 carries over.
    waehle(1e6);
    const auto& v = waehle(0);
    EXPECT_EQ(v.verdichterNr, 1);
    EXPECT_EQ(v.paarVerdichterNr, 0);
}

}  // namespace
}  // namespace vemora
