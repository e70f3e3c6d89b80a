/*
 * Checks the result panel: zeichneErgebnisse writes one line per ticked display row into four
 * recording surfaces held by Ergebnisspalten, for names, symbols, values and units, and the tests
 * read back the recorded texts, fonts and positions. nurAngehakt builds a state with exactly the
 * given rows ticked, so each test picks its own rows.
 */
#include "ui/forms/ergebnisgroessen.hpp"

#include <gtest/gtest.h>

#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

using test::RecordingSurface;

// The four surfaces are declared before spalten because members are built in declaration order and
// spalten takes references to them.
struct Panel {
    RecordingSurface daten, werte, dt, gr;
    Ergebnisspalten spalten{daten, werte, dt, gr};
};

// Every tick is cleared first, so only the listed rows show; each index must lie inside
// anzeigeAuswahl, as operator[] does not check it.
Programmzustand nurAngehakt(std::initializer_list<int> zeilen) {
    Programmzustand z;
    z.projekt.anzeige.anzeigeAuswahl.fill(0);
    for (int i : zeilen) z.projekt.anzeige.anzeigeAuswahl[static_cast<std::size_t>(i)] = 1;
    return z;
}

TEST(Ergebnispanel, TickedRowsOnlyOneLineEachAlignedAcrossColumns) {
    Programmzustand z = nurAngehakt({0, 2, 13});
    z.kreis.verfluessigungsdruck = 12.5;
    z.kreis.verdampfungsdruck = 2.5;
    z.kreis.kondensatorleistungTheor = 1234.5;
    Panel p;
    zeichneErgebnisse(z, p.spalten);
    ASSERT_EQ(p.daten.texts.size(), 3u);
    ASSERT_EQ(p.dt.texts.size(), 3u);
    EXPECT_EQ(p.daten.texts[1].text, " Druckverhältnis");
    EXPECT_EQ(p.werte.texts[2].text, " Qc");
    EXPECT_EQ(p.gr.texts[0].text, " bar");
    EXPECT_EQ(p.dt.texts[0].text, "12,50");
    // Row 2 is the pressure ratio: 12.5 / 2.5 = 5, written with two decimals and a comma.
    EXPECT_EQ(p.dt.texts[1].text, "5,00");
    EXPECT_EQ(p.dt.texts[2].text, "1234,50");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.daten.texts[i].y, p.dt.texts[i].y);
        EXPECT_EQ(p.werte.texts[i].y, p.gr.texts[i].y);
        // right edge of every value at 620 twips
        EXPECT_DOUBLE_EQ(p.dt.texts[i].x + p.dt.textWidth(p.dt.texts[i].text), 620);
    }
    z.sprache = "english";
    zeichneErgebnisse(z, p.spalten);
    EXPECT_EQ(p.daten.texts.size(), 3u);  // cleared before redrawing
    EXPECT_EQ(p.daten.texts[2].text, " theor. condenser capacity");
}

TEST(Ergebnispanel, EpsilonRowInTheSymbolFontAndBack) {
    Programmzustand z = nurAngehakt({4, 5});
    Panel p;
    zeichneErgebnisse(z, p.spalten);
    ASSERT_EQ(p.werte.texts.size(), 2u);
    // Row 4's symbol is a plain e drawn in the symbol font, and row 5 must be back in the normal
    // font.
    EXPECT_EQ(p.werte.texts[0].text, " e");
    EXPECT_EQ(p.werte.texts[0].font.name, "symbol");
    EXPECT_EQ(p.werte.texts[1].font.name, "MS Sans Serif");
}

TEST(Ergebnispanel, PressureRatioWithoutPressuresShowsNoNumber) {
    struct Fall {
        double pc, p0;
        const char* text;
    };
    // Both pressures zero, p0 zero, p0 negative and a quotient that overflows to infinity all give
    // an empty text; only 10 / 4 gives a number.
    const Fall faelle[] = {{0, 0, ""}, {12, 0, ""}, {12, -1, ""}, {1e308, 1e-308, ""}, {10, 4, "2,50"}};
    for (const Fall& f : faelle) {
        Programmzustand z = nurAngehakt({2});
        z.kreis.verfluessigungsdruck = f.pc;
        z.kreis.verdampfungsdruck = f.p0;
        Panel p;
        zeichneErgebnisse(z, p.spalten);
        ASSERT_EQ(p.dt.texts.size(), 1u);
        EXPECT_EQ(p.dt.texts[0].text, f.text);
    }
}

TEST(Ergebnispanel, ValueFormats) {
    struct Fall {
        double wert;
        const char* text;
    };
    const Fall faelle[] = {{1234.5, "1234,50"}, {-5, "-5,00"}, {0.004, "0,00"}};
    for (const Fall& f : faelle) {
        RecordingSurface dt;
        schreibeAnzeigeWert(f.wert, dt, forms::RegionalSettings::german());
        EXPECT_EQ(dt.texts.at(0).text, f.text);
        // After one value the cursor stands one line lower, so the next value goes below it.
        EXPECT_EQ(dt.currentY(), dt.lineHeight);
    }
}

TEST(Ergebnispanel, NoTickClearsAndDrawsNothing) {
    Programmzustand z = nurAngehakt({});
    Panel p;
    zeichneErgebnisse(z, p.spalten);
    EXPECT_TRUE(p.daten.texts.empty());
    EXPECT_EQ(p.dt.clsCount, 1);
    EXPECT_EQ(anzahlAngehakt(z.projekt.anzeige), 0);
    EXPECT_EQ(ergebnisHoehe(anzahlAngehakt(Anzeigeeinstellungen{})), 3000);
}

}  // namespace
}  // namespace vemora
