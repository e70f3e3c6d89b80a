// Whole calculations from the scroll-bar values to the compressor table: the cycle, the
// selection, the limits and the installation data, for every refrigerant and compressor line.
#include <gtest/gtest.h>

#include <string>

#include "calculation/cycle/kreisprozess.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

// Expected outcome of one calculation: erfolg means a compressor was chosen and shown;
// einsatzbereich means the point lies outside the application range and one message of style 16 is
// shown; leistungsbereich means one message of style 48 is shown, with the model numbers set to
// 18.
enum class Ausgang { erfolg,
                     einsatzbereich,
                     leistungsbereich };

// One operating point and what the calculation must give for it; typ and kaelteleistung are the
// expected texts without the five leading carriage returns.
struct Betriebspunkt {
    KaeltemittelAuswahl kaeltemittel;
    double t0, tc, ueberhitzung, unterkuehlung;
    // Duty in tenths of a kW, so that it splits exactly into the three duty scroll bars; 300 is
    // 30.0 kW.
    int sollZehntelKw;
    // paarVerdichterNr is 0 for a single unit and the model of each unit for a pair; both are 18
    // in the leistungsbereich rows, one past the last model row 17.
    int verdichterNr, paarVerdichterNr;
    const char* bauart;
    Ausgang ausgang;
    bool kuehlung;
    const char* typ;             // shown type name
    const char* kaelteleistung;  // shown compressor capacity
};
// Lets a failing row name itself by refrigerant, temperatures and duty in kW instead of by raw
// bytes.
void PrintTo(const Betriebspunkt& p, std::ostream* os) {
    *os << "refrigerant " << p.kaeltemittel << " at " << p.t0 << "/" << p.tc << " °C, " << p.sollZehntelKw / 10.0
        << " kW";
}

class Gesamtrechnung : public ::testing::TestWithParam<Betriebspunkt> {};

// Runs the whole calculation through a recording window, then checks the chosen models, the
// outcome branch and what the window was left showing.
TEST_P(Gesamtrechnung, ChosenModelOutcomeAndTexts) {
    const auto& p = GetParam();
    Programmzustand zustand;
    zustand.kaeltemittelNr = p.kaeltemittel;
    zustand.projekt.programmPfad = VEMORA_BIN_DIR "/";  // the R407C property library lies there
    test::RecordingWindow fenster;
    // The temperature bars hold half units and the duty bars one digit each, e.g. t0 −10 °C
    // becomes −20, and 1500 tenths become q10 15, q1 0, q00 0; every table value is a whole or
    // half degree, so int() loses nothing.
    fenster.values = {{"t0", int(p.t0 * 2)}, {"tc", int(p.tc * 2)}, {"dTh", int(p.ueberhitzung * 2)}, {"dTu", int(p.unterkuehlung * 2)}, {"q10", p.sollZehntelKw / 100}, {"q1", p.sollZehntelKw / 10 % 10}, {"q00", p.sollZehntelKw % 10}};
    berechneKreisprozess(zustand, fenster);

    const auto& v = zustand.verdichter;
    EXPECT_EQ(v.verdichterNr, p.verdichterNr);
    EXPECT_EQ(v.paarVerdichterNr, p.paarVerdichterNr);
    // Whatever the outcome, the pointer ends at the default 0.
    EXPECT_EQ(fenster.pointer(), 0);
    // Every compressor text starts with these five carriage returns.
    const std::string vor = "\r\r\r\r\r";
    // True only if all four menus are enabled; a single disabled menu fails the erfolg branch.
    const bool menues = fenster.enabled.at("mnuDrucken") && fenster.enabled.at("mnuBlatt") &&
                        fenster.enabled.at("mnuSpeiu") && fenster.enabled.at("mnuBild");
    switch (p.ausgang) {
        case Ausgang::erfolg: {
            EXPECT_TRUE(fenster.messages.empty());
            EXPECT_TRUE(menues);
            // A good calculation fills the result panel exactly once.
            EXPECT_EQ(fenster.resultPanelRefills, 1);
            EXPECT_EQ(v.bauart, p.bauart);
            EXPECT_EQ(fenster.text("Bezeichnung25"), vor + p.typ);
            EXPECT_EQ(fenster.text("Bezeichnung28"), vor + p.kaelteleistung);
            // Bezeichnung11 shows the number of units, 2 for a pair.
            EXPECT_EQ(fenster.text("Bezeichnung11"), vor + (p.paarVerdichterNr ? "2" : "1"));
            // The pair delivers at least the duty, a single unit too.
            EXPECT_GE((p.paarVerdichterNr ? 2 : 1) * v.verdichterKaelteleistung, zustand.kreis.sollKaelteleistung);
            // Selectors 5 to 8 and 10 are the semi-hermetic lines; 0 to 4 and 9 are open, as the
            // rows below are grouped.
            const bool halbhermetisch = p.kaeltemittel >= 5 && p.kaeltemittel != 9;
            // The pair note is shown only for a semi-hermetic pair, never for an open one.
            EXPECT_EQ(fenster.visible.at("Bezeichnung12"), halbhermetisch && p.paarVerdichterNr != 0);
            // The cylinder-head cooling flag also decides whether Bezeichnung17 is visible and
            // Zeit1 enabled, so all three must agree.
            EXPECT_EQ(v.zylinderkopfKuehlung, p.kuehlung);
            EXPECT_EQ(fenster.visible.at("Bezeichnung17"), p.kuehlung);
            EXPECT_EQ(fenster.enabled.at("Zeit1"), p.kuehlung);
            break;
        }
        case Ausgang::einsatzbereich:
            // The range verdict still leaves a design code, which may be VL for semi-hermetic
            // lines, and exactly one message of style 16.
            EXPECT_TRUE(v.ausserhalbEinsatzbereich);
            EXPECT_EQ(v.bauart, p.bauart);
            ASSERT_EQ(fenster.messages.size(), 1u);
            EXPECT_EQ(fenster.messages[0].style, 16);
            break;
        case Ausgang::leistungsbereich:
            // Here only the message is checked; the models were already compared with 18 above.
            ASSERT_EQ(fenster.messages.size(), 1u);
            EXPECT_EQ(fenster.messages[0].style, 48);
            break;
    }
    // The R407C overview is filled at the end of every R407C calculation, good or not.
    EXPECT_EQ(fenster.texts.contains("Form1.pc"), p.kaeltemittel >= 9);
    // After either failure the menus stay disabled, the panel is refilled once with the cycle, and
    // the type and Bezeichnung34 texts are emptied.
    if (p.ausgang != Ausgang::erfolg) {
        EXPECT_FALSE(fenster.enabled.at("mnuDrucken"));
        EXPECT_FALSE(fenster.enabled.at("mnuBlatt"));
        EXPECT_FALSE(fenster.enabled.at("mnuSpeiu"));
        EXPECT_FALSE(fenster.enabled.at("mnuBild"));
        EXPECT_EQ(fenster.resultPanelRefills, 1);  // with the cycle of these inputs
        EXPECT_EQ(fenster.texts.at("Bezeichnung25"), "");
        EXPECT_EQ(fenster.texts.at("Bezeichnung34"), "");
    }
}

// Superheat and subcooling in K, the duty in tenths of a kW.
INSTANTIATE_TEST_SUITE_P(Betriebspunkte, Gesamtrechnung, ::testing::Values(
                                                             // NH3: a single model, the largest, water-cooled heads, too hot, too large a duty
                                                             Betriebspunkt{0, -10, 35, 5, 0, 300, 15, 0, "Y", Ausgang::erfolg, false, "Y 690", "30,21 "}, Betriebspunkt{0, 0, 50, 10, 0, 600, 17, 0, "Y", Ausgang::erfolg, false, "Y 696", "68,62 "}, Betriebspunkt{0, -10, 45, 10, 0, 200, 14, 0, "Y", Ausgang::erfolg, true, "Y 677", "23,06 "}, Betriebspunkt{0, -30, 45, 10, 0, 50, 14, 0, "Y", Ausgang::einsatzbereich, false, "", ""}, Betriebspunkt{0, -10, 40, 10, 0, 2500, 18, 18, "", Ausgang::leistungsbereich, false, "", ""},
                                                             // R134a, open and semi-hermetic
                                                             Betriebspunkt{1, -10, 40, 10, 0, 100, 12, 0, "Y", Ausgang::erfolg, false, "Y 671", "10,65 "}, Betriebspunkt{1, 0, 60, 10, 0, 400, 15, 15, "Y", Ausgang::erfolg, false, "Y 690", "2 x 20,77 "}, Betriebspunkt{1, -40, 45, 10, 0, 50, 17, 17, "Y", Ausgang::einsatzbereich, false, "", ""}, Betriebspunkt{5, 5, 30, 10, 0, 1000, 16, 16, "VK", Ausgang::erfolg, false, "VK 693", "2 x 50,02 "}, Betriebspunkt{5, -40, 45, 10, 0, 50, 17, 17, "VL", Ausgang::einsatzbereich, false, "", ""},
                                                             // R22, open and semi-hermetic
                                                             Betriebspunkt{2, -10, 40, 10, 0, 100, 7, 0, "Y", Ausgang::erfolg, false, "Y 650", "11,18 "}, Betriebspunkt{2, -35, 45, 20, 0, 50, 13, 0, "Y", Ausgang::erfolg, true, "Y 674", "5,51 "}, Betriebspunkt{2, -30, 50, 10, 0, 50, 11, 0, "Y", Ausgang::einsatzbereich, false, "", ""}, Betriebspunkt{6, -10, 40, 10, 0, 100, 7, 0, "VK", Ausgang::erfolg, false, "VK 650", "11,18 "}, Betriebspunkt{6, 5, 40, 10, 5, 1500, 17, 17, "VK", Ausgang::erfolg, false, "VK 696", "2 x 90,79 "}, Betriebspunkt{6, -10, 35, 10, 0, 2000, 18, 18, "", Ausgang::leistungsbereich, false, "", ""},
                                                             // R507, open and semi-hermetic
                                                             Betriebspunkt{3, -10, 40, 10, 0, 100, 7, 0, "Y", Ausgang::erfolg, false, "Y 650", "10,98 "}, Betriebspunkt{3, -40, 50, 10, 0, 50, 16, 0, "Y", Ausgang::einsatzbereich, false, "", ""}, Betriebspunkt{7, -30, 30, 10, 0, 30, 5, 0, "VK", Ausgang::erfolg, false, "VK 633", "3,24 "}, Betriebspunkt{7, 0, 40, 5, 0, 1200, 17, 17, "VK", Ausgang::erfolg, false, "VK 696", "2 x 70,34 "},
                                                             // R12, open and semi-hermetic
                                                             Betriebspunkt{4, -10, 40, 10, 0, 100, 11, 0, "Y", Ausgang::erfolg, false, "Y 662", "10,30 "}, Betriebspunkt{4, -40, 55, 10, 0, 50, 16, 16, "Y", Ausgang::einsatzbereich, false, "", ""}, Betriebspunkt{8, -10, 40, 10, 0, 100, 11, 0, "VK", Ausgang::erfolg, false, "VK 662", "10,30 "}, Betriebspunkt{8, -40, 40, 10, 0, 10, 7, 0, "VL", Ausgang::erfolg, false, "VL 650", "1,20 "},
                                                             // R407C, open and semi-hermetic: the R22 lines, no discharge-temperature limit
                                                             Betriebspunkt{9, -10, 40, 10, 0, 100, 7, 0, "Y", Ausgang::erfolg, false, "Y 650", "10,06 "}, Betriebspunkt{9, -20, 45, 60, 0, 200, 16, 0, "Y", Ausgang::erfolg, true, "Y 693", "20,89 "}, Betriebspunkt{9, 5, 45, 10, 0, 1500, 17, 17, "Y", Ausgang::erfolg, false, "Y 696", "2 x 78,69 "}, Betriebspunkt{9, -20, 55, 60, 0, 30, 6, 0, "Y", Ausgang::einsatzbereich, false, "", ""}, Betriebspunkt{9, -10, 40, 10, 0, 2500, 18, 18, "", Ausgang::leistungsbereich, false, "", ""}, Betriebspunkt{10, -10, 40, 10, 0, 100, 7, 0, "VK", Ausgang::erfolg, false, "VK 650", "10,06 "}, Betriebspunkt{10, -20, 50, 10, 0, 50, 7, 0, "VL", Ausgang::erfolg, false, "VL 650", "5,01 "}, Betriebspunkt{10, 5, 45, 10, 0, 1500, 17, 17, "VK", Ausgang::erfolg, false, "VK 696", "2 x 78,69 "}, Betriebspunkt{10, -15, 55, 40, 0, 30, 4, 0, "VL", Ausgang::einsatzbereich, false, "", ""}));

// R134a semi-hermetic at 5/30 °C, 10 K superheat and 100 kW must end with a pair of model 16, and
// the note texts are compared literally, comma decimal included.
TEST(Gesamtrechnung, SemiHermeticPairNote) {
    Programmzustand zustand;
    zustand.kaeltemittelNr = 5;
    test::RecordingWindow fenster;
    // Half units: 10 is 5 °C, 60 is 30 °C, 20 is 10 K; q10 10 is 100 kW.
    fenster.values = {{"t0", 10}, {"tc", 60}, {"dTh", 20}, {"q10", 10}};
    berechneKreisprozess(zustand, fenster);
    ASSERT_EQ(zustand.verdichter.paarVerdichterNr, 16);
    EXPECT_EQ(fenster.text("Bezeichnung13"), " 2 x VK 693=");
    EXPECT_EQ(fenster.text("Bezeichnung15"), " 1 x DX 793");
    EXPECT_EQ(fenster.text("Bezeichnung27"), "\r\r\r\r\r100,00 ");
}

// Three calculations on one state and one window, R22 at −10/40 °C with 10 K superheat: 5 kW
// succeeds, 259 kW fails, 9 kW succeeds again, so leftovers of one run must not leak into the
// next.
TEST(Gesamtrechnung, FailureAfterSuccessRefillsTheResultPanelAndDisablesTheMenus) {
    Programmzustand zustand;
    zustand.kaeltemittelNr = 2;
    test::RecordingWindow fenster;
    fenster.values = {{"t0", -20}, {"tc", 80}, {"dTh", 20}, {"q1", 5}};
    berechneKreisprozess(zustand, fenster);
    // The first run must succeed, otherwise the later checks prove nothing.
    ASSERT_EQ(fenster.resultPanelRefills, 1);
    ASSERT_TRUE(fenster.enabled.at("mnuSpeiu"));
    // q10 25 and q1 9 give 250 + 9 = 259 kW.
    fenster.values["q10"] = 25;
    fenster.values["q1"] = 9;
    berechneKreisprozess(zustand, fenster);
    // 18 marks that no model row covers this duty.
    EXPECT_EQ(zustand.verdichter.verdichterNr, 18);
    EXPECT_EQ(fenster.resultPanelRefills, 2);  // the cycle of these inputs, without a compressor
    EXPECT_FALSE(fenster.enabled.at("mnuSpeiu"));
    // The capacity shown by the first run is cleared, not left standing.
    EXPECT_EQ(fenster.text("Bezeichnung28"), "");
    // The next good calculation enables them again.
    fenster.values["q10"] = 0;
    berechneKreisprozess(zustand, fenster);
    EXPECT_TRUE(fenster.enabled.at("mnuSpeiu"));
    // The counter keeps counting over the state's lifetime: one refill per run, good or failed.
    EXPECT_EQ(fenster.resultPanelRefills, 3);
}

}  // namespace
}  // namespace vemora
