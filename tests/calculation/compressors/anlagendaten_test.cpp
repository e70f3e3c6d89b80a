// Power chain, discharge temperature, outcomes and the table of compressor and installation
// data, on a cycle state set by hand.
#include <gtest/gtest.h>

#include <string>

#include "calculation/compressors/anlagendaten.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

using test::RecordingWindow;

// Every table field's text begins with these five carriage returns; zahl strips exactly that many
// characters before parsing.
const std::string fuenfZeilen = "\r\r\r\r\r";

TEST(Antriebswirkungsgrad, BoundariesOfTheCurve) {
    struct Fall {
        double p, eta;
    };
    for (auto [p, eta] : {Fall{0, 0.78}, Fall{2.5, 0.78}, Fall{2.6, 0.81 + 0.13 * 0.4 / 27.8},
                          Fall{2.5000001, 0.8114029}, Fall{23.3999999, 0.9091367}, Fall{23.4, 0.9},
                          Fall{100, 0.9}}) {
        EXPECT_NEAR(antriebsWirkungsgrad(p), eta, 1e-7) << p;
    }
}

// A discharge temperature equal to the limit is still allowed; 0.001 above it is too hot.
// Refrigerants 9 and 10 have no limit, as even 1000 passes.
TEST(Endtemperatur, LimitsByRefrigerantEqualityIsInside) {
    struct Fall {
        KaeltemittelAuswahl nr;
        double grenze;
    };
    for (auto [nr, grenze] : {Fall{0, 185}, Fall{2, 195}, Fall{6, 195}, Fall{3, 165}, Fall{7, 165},
                              Fall{1, 220}, Fall{4, 220}, Fall{5, 220}, Fall{8, 220}}) {
        EXPECT_FALSE(endtemperaturZuHoch(nr, grenze)) << nr;
        EXPECT_TRUE(endtemperaturZuHoch(nr, grenze + 0.001)) << nr;
    }
    EXPECT_FALSE(endtemperaturZuHoch(9, 1000));
    EXPECT_FALSE(endtemperaturZuHoch(10, 1000));
}

// Thresholds are probed on both sides where the cases allow. Refrigerant 0 needs cooling from 165
// inclusive, and refrigerant 1 switches between 129.99 and 129.991. Refrigerants 5 to 8 and 10
// need none even at 200.
TEST(Zylinderkopfkuehlung, ThresholdsOfTheOpenLines) {
    struct Fall {
        KaeltemittelAuswahl nr;
        double th;
        bool noetig;
    };
    for (auto [nr, th, noetig] : {Fall{0, 165, true}, Fall{0, 164.999, false}, Fall{0, 180, true},
                                  Fall{1, 129.99, false}, Fall{1, 129.991, true}, Fall{4, 130, true},
                                  Fall{2, 129.99, false}, Fall{3, 140, true}, Fall{9, 130, true},
                                  Fall{5, 200, false}, Fall{6, 200, false}, Fall{7, 200, false},
                                  Fall{8, 200, false}, Fall{10, 200, false}}) {
        EXPECT_EQ(brauchtZylinderkopfKuehlung(nr, th), noetig) << nr << " at " << th;
    }
}

// Turns a displayed number back into a double. For the prefix followed by "2 x 59,50 " it drops
// both prefixes and changes the comma to a point; stod stops at the trailing space, giving 59.5.
double zahl(std::string text) {
    text = text.substr(fuenfZeilen.size());
    if (text.rfind("2 x ", 0) == 0) text = text.substr(4);
    for (auto& c : text)
        if (c == ',') c = '.';
    return std::stod(text);
}

// An R22 cycle at −10/40 °C, set by hand: π = 4.4, qov = 2500 kJ/m³.
class Anlagendaten : public ::testing::Test {
protected:
    Programmzustand zustand;
    RecordingWindow fenster;

    // With pressures 15.4 and 3.5 the ratio is 4.4. The isentropic COP of 2, specific work of 35
    // and discharge temperature of 70 reappear in the expectations below.
    void SetUp() override {
        zustand.kaeltemittelNr = 2;
        auto& k = zustand.kreis;
        k.verdampfungstemperatur = -10;
        k.verfluessigungstemperatur = 40;
        k.verdampfungsdruck = 3.5;
        k.verfluessigungsdruck = 15.4;
        k.volKaelteleistung = 2500;
        k.volumen1 = 65;
        k.leistungszahlIsentrop = 2;
        k.spezArbeitIsentrop = 35;
        k.endtemperaturIsentrop = 70;
        k.sollKaelteleistung = 6;
        // The table's symbol line is expected in this colour (see the Vg check), while the units
        // stay colour 0.
        fenster.bildfeld("Werte").setForeColor(0xFF0000);
    }
    void rechne() { berechneAnlagendaten(zustand, fenster); }
};

TEST_F(Anlagendaten, SuccessWritesTheTableAndRefillsTheResultPanel) {
    rechne();
    const auto& v = zustand.verdichter;
    ASSERT_EQ(v.verdichterNr, 4);
    EXPECT_FALSE(v.ausserhalbEinsatzbereich);
    EXPECT_EQ(v.bauart, "Y");
    // 11.6 is model 4's value shown in Bezeichnung26; λ is read back from the result, so only the
    // formula is checked.
    EXPECT_NEAR(v.massenstrom, 1000 * v.liefergrad * 11.6 / 65, 1e-9);
    // Shaft power is the capacity divided by the isentropic COP of 2 and by guetegrad.
    const double welle = v.verdichterKaelteleistung / 2 / v.guetegrad;
    // Above 2.5 the rising branch of the efficiency curve applies, which the next line's formula
    // assumes.
    ASSERT_GT(welle, 2.5);
    EXPECT_NEAR(v.antriebsWirkungsgrad, 0.81 + 0.13 * (welle - 2.2) / 27.8, 1e-12);
    EXPECT_NEAR(v.leistungsaufnahme, welle / v.antriebsWirkungsgrad, 1e-12);
    EXPECT_NEAR(v.endtemperatur, 70 / v.innererGuetegrad, 1e-12);

    EXPECT_EQ(fenster.text("Bezeichnung11"), fuenfZeilen + "1");
    EXPECT_EQ(fenster.text("Bezeichnung25"), fuenfZeilen + "Y 630");
    EXPECT_EQ(fenster.text("Bezeichnung26"), fuenfZeilen + "11,60 ");
    EXPECT_EQ(fenster.text("Bezeichnung27"), fuenfZeilen + "6,00 ");
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung28")), v.verdichterKaelteleistung, 0.005);
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung29")), v.endtemperatur, 0.005);
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung30")), v.massenstrom, 0.005);
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung31")), v.leistungsaufnahme, 0.005);
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung32")), 1000 * v.antriebsWirkungsgrad * v.leistungsaufnahme / 380, 0.005);
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung33")), v.verdichterKaelteleistung / v.leistungsaufnahme, 0.005);
    // For this open line the condenser load is capacity plus mass flow times the specific work 35
    // over 3600·ηi, with no motor loss added.
    EXPECT_NEAR(zahl(fenster.text("Bezeichnung34")),
                v.verdichterKaelteleistung + v.massenstrom * 35 / (3600 * v.innererGuetegrad), 0.005);
    EXPECT_EQ(fenster.resultPanelRefills, 1);
    EXPECT_TRUE(fenster.messages.empty());
    EXPECT_EQ(fenster.pointer(), 0);
    EXPECT_FALSE(fenster.enabled.contains("mnuDrucken"));  // left as the cycle enabled it
    EXPECT_FALSE(fenster.enabled.contains("Zeit1"));
    // A single unit leaves the pair-note field hidden.
    EXPECT_FALSE(fenster.visible.at("Bezeichnung12"));
}

TEST_F(Anlagendaten, TableHeadersInTheirLanguageAndColours) {
    rechne();
    const auto& texte = fenster.pictureBoxes.at("n").texts;
    auto finde = [&](const std::string& text, double x) -> const test::RecordingSurface::Text* {
        for (const auto& t : texte)
            if (t.text == text && t.x == x) return &t;
        return nullptr;
    };
    const auto* st = finde(" St.", 0);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->y, 280);
    EXPECT_FALSE(st->font.bold);
    ASSERT_NE(finde("Kälteleistung", 2320), nullptr);
    EXPECT_EQ(finde("Kälteleistung", 2320)->y, 280 + 150);  // second text line
    ASSERT_NE(finde("Typ", 495), nullptr);
    const auto* vg = finde("Vg", 1550);
    ASSERT_NE(vg, nullptr);
    EXPECT_EQ(vg->y, 730);
    EXPECT_EQ(vg->colour, 0xFF0000u);
    const auto* einheit = finde("m ³/h", 1480);
    ASSERT_NE(einheit, nullptr);
    EXPECT_EQ(einheit->y, 730 + 150);
    EXPECT_EQ(einheit->colour, 0u);
    EXPECT_EQ(texte.size(), 11u + 9u + 9u + 9u);  // the two header lines, symbols, units

    // A fresh window for the second run, so the English texts are indexed from the start of its
    // own list.
    RecordingWindow englisch;
    zustand.sprache = "english";
    berechneAnlagendaten(zustand, englisch);
    const auto& e = englisch.pictureBoxes.at("n").texts;
    EXPECT_EQ(e.front().text, " Pcs");
    EXPECT_EQ(e[11].text, "Typ");
    EXPECT_EQ(e[12].text, "stroke volume");
    EXPECT_EQ(e[18].text, "cosumpt.");
}

// Refrigerant 6 at a duty of 60 takes a pair of model 15. Per-unit values such as mass flow are
// for one unit, and "2 x " follows right after the five-character prefix.
TEST_F(Anlagendaten, PairOfASemiHermeticLine) {
    zustand.kaeltemittelNr = 6;
    zustand.kreis.sollKaelteleistung = 60;
    rechne();
    const auto& v = zustand.verdichter;
    ASSERT_EQ(v.paarVerdichterNr, 15);
    ASSERT_EQ(v.bauart, "VK");
    EXPECT_NEAR(v.massenstrom, 1000 * v.liefergrad * 59.5 / 65, 1e-9);  // one unit of model 15
    EXPECT_EQ(fenster.text("Bezeichnung11"), fuenfZeilen + "2");
    EXPECT_EQ(fenster.text("Bezeichnung25"), fuenfZeilen + "VK 690");
    EXPECT_EQ(fenster.text("Bezeichnung26"), fuenfZeilen + "2 x 59,50 ");
    for (auto feld : {"Bezeichnung28", "Bezeichnung30", "Bezeichnung31", "Bezeichnung32", "Bezeichnung34"})
        EXPECT_EQ(fenster.text(feld).substr(5, 4), "2 x ") << feld;
    EXPECT_EQ(fenster.text("Bezeichnung27"), fuenfZeilen + "60,00 ");
    // Discharge temperature and the capacity-to-power ratio are the same for one unit as for the
    // pair, so their fields carry no "2 x ".
    for (auto feld : {"Bezeichnung29", "Bezeichnung33"}) EXPECT_NE(fenster.text(feld).find("2 x"), 0u) << feld;
    EXPECT_EQ(fenster.text("Bezeichnung29").find('x'), std::string::npos);
    EXPECT_EQ(fenster.text("Bezeichnung33").find('x'), std::string::npos);
    for (auto feld : {"Bezeichnung12", "Bezeichnung13", "Bezeichnung15"}) EXPECT_TRUE(fenster.visible.at(feld)) << feld;
    EXPECT_EQ(fenster.text("Bezeichnung13"), " 2 x VK 690=");
    EXPECT_EQ(fenster.text("Bezeichnung15"), " 1 x DX 790");
}

// A larger volumen1 lowers the mass flow enough to select VL; its note has a space before '=' that
// the VK note lacks.
TEST_F(Anlagendaten, PairNoteOfTheVLVariantAndNoNoteOnOpenLines) {
    zustand.kaeltemittelNr = 6;
    zustand.kreis.sollKaelteleistung = 60;
    zustand.kreis.volumen1 = 400;  // small mass flow: below the design-code line
    zustand.kreis.verfluessigungstemperatur = 30;
    rechne();
    ASSERT_EQ(zustand.verdichter.bauart, "VL");
    ASSERT_FALSE(zustand.verdichter.ausserhalbEinsatzbereich);
    EXPECT_EQ(fenster.text("Bezeichnung13"), " 2 x VL 690 =");

    // The same inputs on refrigerant 2 still give two units, but the open line hides the pair-note
    // fields.
    RecordingWindow offen;
    zustand.kaeltemittelNr = 2;
    berechneAnlagendaten(zustand, offen);
    ASSERT_EQ(zustand.verdichter.verdichterAnzahl, 2);
    for (auto feld : {"Bezeichnung12", "Bezeichnung13", "Bezeichnung15"}) EXPECT_FALSE(offen.visible.at(feld)) << feld;
}

TEST_F(Anlagendaten, CondenserTakesTheMotorLossOfVKOnly) {
    // Semi-hermetic R22, small models at −30/25 °C are VL whatever the mass flow; at −29.5 °C
    // the same model with the same numbers is VK.
    zustand.kaeltemittelNr = 6;
    zustand.kreis.verfluessigungstemperatur = 25;
    zustand.kreis.sollKaelteleistung = 1;
    zustand.kreis.verdampfungstemperatur = -30;
    rechne();
    ASSERT_EQ(zustand.verdichter.bauart, "VL");
    const double vl = zahl(fenster.text("Bezeichnung34"));
    zustand.kreis.verdampfungstemperatur = -29.5;
    rechne();
    const auto& v = zustand.verdichter;
    ASSERT_EQ(v.bauart, "VK");
    const double vk = zahl(fenster.text("Bezeichnung34"));
    // VK's condenser load exceeds the capacity by the VL excess divided by the drive efficiency,
    // so the motor loss goes to the condenser.
    EXPECT_NEAR(vk - v.verdichterKaelteleistung, (vl - v.verdichterKaelteleistung) / v.antriebsWirkungsgrad, 0.01);
    EXPECT_GT(vk, vl);
}

TEST_F(Anlagendaten, AmmoniaBetweenCoolingAndLimitNeedsWaterCooledHeads) {
    zustand.kaeltemittelNr = 0;
    // This first run only supplies ηi, so the next can aim at a real discharge of 175, between the
    // cooling threshold 165 and the limit 185.
    rechne();
    const double eta = zustand.verdichter.innererGuetegrad;
    zustand.kreis.endtemperaturIsentrop = 175 * eta;  // about 175 °C real
    RecordingWindow f2;
    berechneAnlagendaten(zustand, f2);
    EXPECT_TRUE(zustand.verdichter.zylinderkopfKuehlung);
    EXPECT_FALSE(zustand.verdichter.ausserhalbEinsatzbereich);
    // An enabled Zeit1 and a visible Bezeichnung17 are how the cooling need shows in the window.
    EXPECT_TRUE(f2.enabled.at("Zeit1"));
    EXPECT_TRUE(f2.visible.at("Bezeichnung17"));
    EXPECT_EQ(f2.resultPanelRefills, 1);
}

TEST_F(Anlagendaten, SemiHermeticNeverNeedsTheCoolingNote) {
    zustand.kaeltemittelNr = 6;
    zustand.kreis.endtemperaturIsentrop = 120;
    rechne();
    ASSERT_FALSE(zustand.verdichter.ausserhalbEinsatzbereich);
    // Above 130, where refrigerants 1 and 4 would need cooling, yet refrigerant 6 needs none.
    EXPECT_GT(zustand.verdichter.endtemperatur, 130);
    EXPECT_FALSE(zustand.verdichter.zylinderkopfKuehlung);
    EXPECT_FALSE(fenster.enabled.contains("Zeit1"));
}

TEST_F(Anlagendaten, DischargeTooHotIsOutOfRange) {
    // A first run on the fixture window, then a second with the raised target, so f2 records only
    // the out-of-range run.
    rechne();
    zustand.kreis.endtemperaturIsentrop = 200;  // far above 195 °C after division by ηi
    RecordingWindow f2;
    berechneAnlagendaten(zustand, f2);
    EXPECT_TRUE(zustand.verdichter.ausserhalbEinsatzbereich);
    ASSERT_EQ(f2.messages.size(), 1u);
    EXPECT_EQ(f2.messages[0].text,
              "Außerhalb des Einsatzbereichs. \r\nBitte andere Werte eingeben, \r\n"
              "bzw. Hersteller konsultieren (siehe Hot Line).");
    // Style 16 marks the out-of-range message and 48 the capacity one, which is how the later
    // tests tell them apart.
    EXPECT_EQ(f2.messages[0].style, 16);
    EXPECT_EQ(f2.messages[0].title, "Hinweis");
    for (auto menue : {"mnuBild", "mnuSpeiu", "mnuBlatt", "mnuDrucken"}) EXPECT_FALSE(f2.enabled.at(menue)) << menue;
    for (auto feld : {"Bezeichnung11", "Bezeichnung25", "Bezeichnung30", "Bezeichnung34"})
        EXPECT_EQ(f2.texts.at(feld), "") << feld;
    EXPECT_EQ(f2.resultPanelRefills, 1);  // the cycle, computed for these inputs
    // No table is drawn at all when out of range.
    EXPECT_FALSE(f2.pictureBoxes.contains("n"));
    EXPECT_EQ(f2.pointer(), 0);
}

TEST_F(Anlagendaten, OutOfRangeMessageInEnglish) {
    zustand.sprache = "english";
    zustand.kreis.endtemperaturIsentrop = 200;
    rechne();
    ASSERT_EQ(fenster.messages.size(), 1u);
    EXPECT_EQ(fenster.messages[0].text,
              "Out of the application range. \r\nPlease enter other values, \r\n"
              "or consult the manufacturer (see Hot Line).");
    EXPECT_EQ(fenster.messages[0].title, "Comment");
}

// Refrigerant 6 first yields a VK selection whose mass flow, design code and type names the
// impossible duty of 1000 must leave in place.
TEST_F(Anlagendaten, OutOfCapacityKeepsTheLastSelectionsDesignCodeAndMassFlow) {
    zustand.kaeltemittelNr = 6;
    rechne();
    const auto vorher = zustand.verdichter;
    ASSERT_EQ(vorher.bauart, "VK");

    zustand.kreis.sollKaelteleistung = 1000;
    RecordingWindow f2;
    berechneAnlagendaten(zustand, f2);
    const auto& v = zustand.verdichter;
    EXPECT_EQ(v.verdichterNr, 18);
    EXPECT_EQ(v.massenstrom, vorher.massenstrom);
    EXPECT_EQ(v.bauart, vorher.bauart);
    EXPECT_EQ(v.modelle[4].typenbezeichnung, vorher.modelle[4].typenbezeichnung);
    ASSERT_EQ(f2.messages.size(), 1u);
    EXPECT_EQ(f2.messages[0].style, 48);
    EXPECT_EQ(f2.texts.at("Bezeichnung28"), "");
    EXPECT_EQ(f2.resultPanelRefills, 1);  // the cycle, computed for these inputs
    EXPECT_EQ(f2.pointer(), 0);
}

// The out-of-range flag from the earlier run is cleared, so a normal discharge temperature adds no
// second message.
TEST_F(Anlagendaten, OutOfCapacityAfterOutOfRangeShowsOnlyTheCapacityMessage) {
    zustand.kreis.endtemperaturIsentrop = 200;
    rechne();
    ASSERT_TRUE(zustand.verdichter.ausserhalbEinsatzbereich);
    zustand.kreis.endtemperaturIsentrop = 70;
    zustand.kreis.sollKaelteleistung = 1000;
    RecordingWindow f2;
    berechneAnlagendaten(zustand, f2);
    EXPECT_FALSE(zustand.verdichter.ausserhalbEinsatzbereich);
    ASSERT_EQ(f2.messages.size(), 1u);
    EXPECT_EQ(f2.messages[0].style, 48);
}

// With both conditions, the capacity message comes first and the range message second.
TEST_F(Anlagendaten, OutOfCapacityAndTooHotShowsBothMessages) {
    zustand.kreis.endtemperaturIsentrop = 200;
    zustand.kreis.sollKaelteleistung = 1000;
    rechne();
    ASSERT_EQ(fenster.messages.size(), 2u);
    EXPECT_EQ(fenster.messages[0].style, 48);
    EXPECT_EQ(fenster.messages[1].style, 16);
}

}  // namespace
}  // namespace vemora
