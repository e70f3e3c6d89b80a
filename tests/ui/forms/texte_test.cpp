/*
 * Checks the text helpers that the forms build their captions and labels from. The project title
 * is derived from the file name, the project path and the window caption together. The capacity
 * digits give both the capacity number and its label texts, formatted with the German regional
 * settings. A refrigerant index selects its bar limits, its captions and the title prefix, and a
 * calendar date becomes the two-digit project date.
 */
#include "ui/forms/texte.hpp"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// The file name marks whether a project was ever named: an empty one gives the fixed unnamed text,
// a held one with an unnamed path takes the caption's end.
TEST(MinimierterTitel, ByProjectState) {
    struct Fall {
        const char* datei;
        const char* pfad;
        const char* titel;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"", "Unbenannt", "Offene Verdichter      Projekt: Unbenannt", "Unbenannt / no named "},
        // after Home the last file name is still held: the caption's end after ':'
        {"Kuehlhaus.NH3", "Unbenannt", "Offene Verdichter      Projekt: Unbenannt", " unbenannt"},
        {"Kuehlhaus.NH3", "/home/a/Projekte/Kuehlhaus.NH3", "Offene Verdichter      Projekt: /home/a/Projekte/Kuehlhaus.NH3",
         "kuehlhaus.nh3"},
        // no separator in the caption: the caption itself in lower case
        {"X.R22", "X.R22", "Projekt X.R22", "projekt x.r22"},
    };
    // The caption is streamed on failure, so the failing row can be told apart.
    for (const Fall& f : faelle) EXPECT_EQ(minimierterTitel(f.datei, f.pfad, f.titel), f.erwartet) << f.titel;
}

TEST(Kaelteleistung, DecadeDigitsGiveCapacityAndDigitTexts) {
    auto de = forms::RegionalSettings::german();
    // The digits are tens, units and tenths: 25 * 10 + 9 + 9 / 10 = 259.9, printed with a decimal
    // comma; text3 keeps its trailing comma.
    Kaelteleistungstexte oben = kaelteleistungstexte(25, 9, 9, de);
    EXPECT_DOUBLE_EQ(oben.sollKaelteleistung, 259.9);
    EXPECT_EQ(oben.textq0, "259,9");
    EXPECT_EQ(oben.text1, "25");
    EXPECT_EQ(oben.text3, "9 ,");
    EXPECT_EQ(oben.text4, "9");
    Kaelteleistungstexte start = kaelteleistungstexte(0, 5, 0, de);
    EXPECT_EQ(start.textq0, "5,0");
    EXPECT_EQ(kaelteleistungstexte(0, 0, 0, de).textq0, "0,0");
}

TEST(Kaeltemittel, LimitsCaptionsAndLines) {
    EXPECT_EQ(grenzenFuer(0).dThRechts, 50);
    EXPECT_EQ(grenzenFuer(0).dThStart, 20);
    EXPECT_EQ(grenzenFuer(7).t0Oben, 10);     // R507: to at most 5 °C
    EXPECT_EQ(grenzenFuer(10).t0Unten, -40);  // R407C: to at least -20 °C
    EXPECT_EQ(grenzenFuer(5).tcOben, 140);
    EXPECT_EQ(mediumText(6, "english"), " Refrigerant: R22");
    EXPECT_EQ(mediumText(9, ""), " Kältemittel: R407C");
    EXPECT_EQ(titelPraefix(9, "deutsch"), "Offene Verdichter      Projekt: ");
    EXPECT_EQ(titelPraefix(10, "english"), "Semi-hermetic compressors Project: ");
}

TEST(ProjektDatum, TwoDigitYear) {
    using namespace std::chrono;
    // Day, month and the year's last two digits, each zero-padded: 3 September 2009 gives
    // "03.09.09".
    EXPECT_EQ(projektDatum(year_month_day{year{2009}, month{9}, day{3}}), "03.09.09");
    EXPECT_EQ(projektDatum(year_month_day{year{2026}, month{12}, day{17}}), "17.12.26");
    EXPECT_EQ(heutigesProjektDatum().size(), 8u);
}

}  // namespace
}  // namespace vemora
