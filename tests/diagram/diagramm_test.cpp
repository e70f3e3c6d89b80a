// The diagram background as the recording window sees it: what is drawn for every refrigerant
// selector, where labels and pictures go, and the special rows of the domes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/state.hpp"
#include "diagram/diagramm.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

using test::RecordingSurface;
using test::RecordingWindow;

// German settings use the decimal comma, so the half-bar label reads "0,5" unless a test passes
// other settings.
const forms::RegionalSettings deutsch = forms::RegionalSettings::german();

// Draws a diagram onto a fresh recording window and returns it, so one test can compare two
// independent drawings.
RecordingWindow gezeichnet(int nr, const forms::RegionalSettings& gs = deutsch) {
    RecordingWindow f;
    zeichneDiagramm(nr, f, gs);
    return f;
}

// Compares with exact ==, not a tolerance, because an identical drawing must reproduce every
// coordinate bit for bit.
bool gleich(const RecordingSurface::Line& a, const RecordingSurface::Line& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.colour == b.colour;
}

// Collects the printed texts in print order: pressure labels first, then enthalpy labels.
std::vector<std::string> beschriftungen(const RecordingWindow& f) {
    std::vector<std::string> t;
    for (const auto& text : f.surface.texts) t.push_back(text.text);
    return t;
}

// domLinien is twice the number of drawn rows. It equals 2 × zeilen for every table except NH3,
// where 690 = 2 × 345 leaves out the last row.
struct Fall {
    int nr;
    const Saettigungstabelle* tabelle;
    int zeilen;        // rows in the table
    int domLinien;     // dome segments drawn (two per drawn row)
    int schlussZeile;  // row of the closing line
    double pSchluss;   // its pressure
    double anzeig1Links;
    // The halogen value 3950 is 4100 + 150 − 300, so hBildAbstand is 300 there; NH3 gives 3890, so
    // it is 360.
    double anzeig1Oben;  // 4100 + line height 150 − hBildAbstand
    std::vector<std::string> texte;
};

// There are 9 pressure labels and 7 enthalpy labels, one per tick. Each number after "0,5" carries
// a leading blank.
const std::vector<std::string> halogenTexte = {
    "0,5", " 1", " 2", " 5", " 10", " 20", " 30", " 40", " 50",
    " 150", " 200", " 250", " 300", " 350", " 400", " 450"};
// NH3 has 11 pressure labels for its 14 pressure ticks, so three ticks stay unlabelled. Its 10
// enthalpy labels run from 0 to 1800 in steps of 200.
const std::vector<std::string> nh3Texte = {
    "0,5", " 1", " 2", " 5", " 10", " 20", " 30", " 40", " 50", " 70", " 100",
    " 0", " 200", " 400", " 600", " 800", " 1000", " 1200", " 1400", " 1600", " 1800"};

// The static local is built on the first call and shared by later calls.
const std::vector<Fall>& faelle() {
    static const std::vector<Fall> f = {
        {0, &saettigungstabelleNH3, 346, 690, 344, 111.94, 4450, 3890, nh3Texte},
        {1, &saettigungstabelleR134a, 283, 566, 283, 40.52007, 4200, 3950, halogenTexte},
        {2, &saettigungstabelleR22, 303, 606, 303, 49.731, 4200, 3950, halogenTexte},
        {3, &saettigungstabelleR507, 252, 504, 252, 37.74, 4200, 3950, halogenTexte},
        {4, &saettigungstabelleR12, 305, 610, 305, 41.576, 4200, 3950, halogenTexte},
        {9, &saettigungstabelleR407C, 274, 548, 274, 46.64, 4200, 3950, halogenTexte},
    };
    return f;
}

TEST(ZeichneDiagramm, DrawsAxesScalesPicturesAndDomeOfEveryRefrigerant) {
    for (const Fall& fall : faelle()) {
        SCOPED_TRACE("kaeltemittelNr " + std::to_string(fall.nr));
        RecordingWindow f;
        // A non-black fore colour is set before drawing. The checks on line colour and on
        // foreColor() then show that the routine draws in black and leaves black set.
        f.surface.setForeColor(0x0000FF);
        zeichneDiagramm(fall.nr, f, deutsch);
        const auto& linien = f.surface.lines;
        const bool nh3 = fall.nr == 0;
        const auto& rahmen = nh3 ? rahmenNH3 : rahmenHalogen;
        const int pStriche = nh3 ? 14 : 9, hStriche = nh3 ? 10 : 7;

        EXPECT_EQ(f.surface.clsCount, 1);
        // Lines are drawn in a fixed order: two axes, the pressure ticks, the enthalpy ticks, the
        // dome segments, then one closing line. For R134a that is 2 + 9 + 7 + 566 + 1 = 585.
        ASSERT_EQ(linien.size(), std::size_t(2 + pStriche + hStriche + fall.domLinien + 1));
        for (const auto& l : linien) EXPECT_EQ(l.colour, 0u);
        EXPECT_EQ(f.surface.foreColor(), 0u);

        // The two axes meet at (450, 4000).
        EXPECT_TRUE(gleich(linien[0], {450, 4000, nh3 ? 4300.0 : 4000.0, 4000, 0}));
        // The pressure axis runs from its top down to the crossing point. NH3 starts it at 300 and
        // the halogens at 600.
        EXPECT_TRUE(gleich(linien[1], {450, nh3 ? 300.0 : 600.0, 450, 4000, 0}));
        // Pressure ticks start at 440 on their pressure's y; the 0.5 bar tick is shorter.
        for (int i = 0; i < pStriche; ++i) {
            const auto& l = linien[2 + i];
            EXPECT_EQ(l.x1, 440);
            // Tick 0 is the 0.5 bar mark and ends at 470 rather than 480.
            EXPECT_EQ(l.x2, i == 0 ? 470 : 480);
            EXPECT_DOUBLE_EQ(l.y1, diagrammY(rahmen, rahmen.pMarken[i].druck));
            EXPECT_EQ(l.y1, l.y2);
        }
        // Enthalpy ticks cross the axis from 4020 to 3980.
        for (int i = 0; i < hStriche; ++i) {
            const auto& l = linien[2 + pStriche + i];
            EXPECT_DOUBLE_EQ(l.x1, diagrammX(rahmen, rahmen.hMarkeErste + i * rahmen.hMarkeSchritt));
            EXPECT_EQ(l.x1, l.x2);
            EXPECT_EQ(l.y1, 4020);
            EXPECT_EQ(l.y2, 3980);
        }
        EXPECT_EQ(beschriftungen(f), fall.texte);

        // The dome: a dew and a bubble segment per row, each from the previous row's point.
        const auto& t = *fall.tabelle;
        ASSERT_EQ(t.anzahl(), fall.zeilen);
        const std::size_t dom = 2 + pStriche + hStriche;
        // Dew and bubble segments alternate for each row. Row 1 uses itself as the previous row,
        // so its two segments have zero length.
        for (int k = 1; k <= fall.domLinien / 2; ++k) {
            const auto& jetzt = t.zeile(k);
            const auto& vorher = t.zeile(k == 1 ? 1 : k - 1);
            const auto& tau = linien[dom + 2 * (k - 1)];
            const auto& siede = linien[dom + 2 * (k - 1) + 1];
            ASSERT_TRUE(gleich(tau, {diagrammX(rahmen, vorher.hDampf), diagrammY(rahmen, vorher.p),
                                     diagrammX(rahmen, jetzt.hDampf), diagrammY(rahmen, jetzt.p), 0}))
                << "row " << k;
            ASSERT_TRUE(gleich(siede, {diagrammX(rahmen, vorher.hFluessig), diagrammY(rahmen, vorher.p),
                                       diagrammX(rahmen, jetzt.hFluessig), diagrammY(rahmen, jetzt.p), 0}))
                << "row " << k;
        }
        // Row 1 draws a single point on each curve.
        EXPECT_EQ(linien[dom].x1, linien[dom].x2);
        EXPECT_EQ(linien[dom].y1, linien[dom].y2);
        EXPECT_EQ(linien[dom + 1].x1, linien[dom + 1].x2);

        // The closing line: horizontal, from the dew point to the bubble point of its row.
        const auto& schluss = linien.back();
        // For halogens, pSchluss equals the last row's pressure; for NH3 it is row 344's, one
        // below the last drawn row.
        EXPECT_DOUBLE_EQ(schluss.y1, diagrammY(rahmen, fall.pSchluss));
        EXPECT_EQ(schluss.y1, schluss.y2);
        EXPECT_DOUBLE_EQ(schluss.x1, diagrammX(rahmen, t.zeile(fall.schlussZeile).hDampf));
        EXPECT_DOUBLE_EQ(schluss.x2, diagrammX(rahmen, t.zeile(fall.schlussZeile).hFluessig));

        // Pictures: the pressure-axis title at the left edge above the last pressure label, the
        // enthalpy-axis title one step beyond the last enthalpy tick.
        const auto& letzteMarke = rahmen.pMarken.back();
        // The top of Anzeige2 is the last pressure label's y, minus its textAbstand, plus one line
        // height of 150, minus 700.
        const auto anzeige2 = f.places.at("Anzeige2");
        EXPECT_EQ(*anzeige2.left, 0.0f);
        EXPECT_FLOAT_EQ(*anzeige2.top,
                        static_cast<float>(diagrammY(rahmen, letzteMarke.druck) - letzteMarke.textAbstand + 150 - 700));
        const auto anzeig1 = f.places.at("Anzeig1");
        EXPECT_EQ(*anzeig1.left, fall.anzeig1Links);
        EXPECT_EQ(*anzeig1.top, fall.anzeig1Oben);
        // The routine places the pictures but never sizes them, and it touches no other named
        // place.
        EXPECT_FALSE(anzeige2.width || anzeige2.height || anzeig1.width || anzeig1.height);
        EXPECT_EQ(f.places.size(), 2u);
    }
}

TEST(ZeichneDiagramm, SemiHermeticLineEqualsTheOpenLineOfTheSameRefrigerant) {
    // Each pair is an open selector and its semi-hermetic twin. The twins must yield identical
    // lines, texts and picture positions.
    for (auto [offen, halbhermetisch] : {std::pair{1, 5}, {2, 6}, {3, 7}, {4, 8}, {9, 10}}) {
        SCOPED_TRACE(halbhermetisch);
        const auto a = gezeichnet(offen), b = gezeichnet(halbhermetisch);
        ASSERT_EQ(a.surface.lines.size(), b.surface.lines.size());
        for (std::size_t i = 0; i < a.surface.lines.size(); ++i)
            ASSERT_TRUE(gleich(a.surface.lines[i], b.surface.lines[i])) << i;
        ASSERT_EQ(a.surface.texts.size(), b.surface.texts.size());
        for (std::size_t i = 0; i < a.surface.texts.size(); ++i) {
            EXPECT_EQ(a.surface.texts[i].text, b.surface.texts[i].text);
            EXPECT_EQ(a.surface.texts[i].x, b.surface.texts[i].x);
            EXPECT_EQ(a.surface.texts[i].y, b.surface.texts[i].y);
        }
        EXPECT_EQ(a.places.at("Anzeige2").top, b.places.at("Anzeige2").top);
        EXPECT_EQ(a.places.at("Anzeig1").left, b.places.at("Anzeig1").left);
    }
}

// An unknown value returns before clearing. Only the earlier line and text remain, and the fore
// colour is unchanged. currentX is 183 = 123 + 60, the width of "x" printed without a line break.
TEST(ZeichneDiagramm, UnknownValueLeavesSurfaceAndPicturesAlone) {
    for (int nr : {-1, 11, 255}) {
        RecordingWindow f;
        f.surface.setForeColor(0x00FF00);
        f.surface.line(1, 2, 3, 4);
        f.surface.setCurrentX(123);
        f.surface.print("x", false);
        zeichneDiagramm(nr, f, deutsch);
        EXPECT_EQ(f.surface.clsCount, 0);
        EXPECT_EQ(f.surface.lines.size(), 1u);
        EXPECT_EQ(f.surface.texts.size(), 1u);
        EXPECT_EQ(f.surface.foreColor(), 0x00FF00u);
        EXPECT_EQ(f.surface.currentX(), 183);
        EXPECT_TRUE(f.places.empty());
    }
}

// The second call clears the surface (clsCount 2) and redraws exactly what a fresh window would
// get. The line control set through setzeLinie between the calls keeps its coordinates.
TEST(ZeichneDiagramm, SecondCallShowsOnlyTheNewDiagramAndLeavesTheLineControls) {
    RecordingWindow f;
    zeichneDiagramm(1, f, deutsch);
    f.setzeLinie("Linie1", {100, 200, 300, 400});
    zeichneDiagramm(0, f, deutsch);
    const auto frisch = gezeichnet(0);
    EXPECT_EQ(f.surface.clsCount, 2);
    ASSERT_EQ(f.surface.lines.size(), frisch.surface.lines.size());
    for (std::size_t i = 0; i < f.surface.lines.size(); ++i)
        ASSERT_TRUE(gleich(f.surface.lines[i], frisch.surface.lines[i])) << i;
    EXPECT_EQ(beschriftungen(f), beschriftungen(frisch));
    EXPECT_EQ(f.lines.at("Linie1").x1, 100.0f);
    EXPECT_EQ(f.lines.at("Linie1").y2, 400.0f);
}

TEST(ZeichneDiagramm, LabelsSitAtTheirTicks) {
    // Fixed metric of the recording surface: 60 twips a character, 150 a line.
    struct Beschriftungsfall {
        int nr;
        std::size_t index;
        std::string text;
        double x, y;
    };
    // Pressures map to y as 3500 − k·ln p, with k = 700 for halogens and 600 for NH3. The 0.5 bar
    // tick lies at about 3985.2 for halogens and 3915.9 for NH3.
    const double y05Halogen = 3500 - 700 * std::log(0.5), y05NH3 = 3500 - 600 * std::log(0.5);
    // Pressure labels end at x 250 ("0,5") or 300, shifted left by 60 per digit. Enthalpy labels
    // are centred on their tick by half the digits' width, with the blank not counted. For "
    // 1800", that is 4050 − 4 × 60 / 2 = 3930.
    const Beschriftungsfall faelle[] = {
        {1, 0, "0,5", 250 - 180, y05Halogen - 70},                   // digits end at 250, no blank
        {1, 1, " 1", 300 - 60, 3500 - 70},                           // blank before, digits end at 300
        {1, 8, " 50", 300 - 120, 3500 - 700 * std::log(50.0) - 70},  // about 691.6
        {1, 9, " 150", 700 - 90, 4100},                              // centred on the tick at x 700
        {1, 15, " 450", 3700 - 90, 4100},
        {0, 0, "0,5", 250 - 180, y05NH3 - 70},
        {0, 10, " 100", 300 - 180, 3500 - 600 * std::log(100.0) - 60},
        {0, 11, " 0", 450 - 30, 4100},
        {0, 20, " 1800", 4050 - 120, 4100},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const auto f = gezeichnet(fall.nr);
        const auto& t = f.surface.texts.at(fall.index);
        EXPECT_EQ(t.text, fall.text);
        EXPECT_DOUBLE_EQ(t.x, fall.x);
        EXPECT_DOUBLE_EQ(t.y, fall.y);
    }
    // The print position ends after the last enthalpy label's line.
    const auto f = gezeichnet(4);
    EXPECT_EQ(f.surface.currentX(), 0);
    EXPECT_EQ(f.surface.currentY(), 4250);
}

TEST(ZeichneDiagramm, HalfBarLabelFollowsTheDecimalSeparator) {
    for (int nr : {0, 2}) {
        const auto englisch = gezeichnet(nr, forms::RegionalSettings::english());
        EXPECT_EQ(englisch.surface.texts.front().text, "0.5");
        // The x position stays 70 with a point as well, since "0.5" is as wide as "0,5".
        EXPECT_EQ(englisch.surface.texts.front().x, 70);
        EXPECT_EQ(gezeichnet(nr).surface.texts.front().text, "0,5");
    }
}

// The routine prints with whatever font the surface already has, and it leaves that font set.
TEST(ZeichneDiagramm, FontIsTheWindowsFont) {
    RecordingWindow f;
    const forms::Font klein{"Arial", 6, false, false};
    f.surface.setFont(klein);
    zeichneDiagramm(3, f, deutsch);
    for (const auto& t : f.surface.texts) EXPECT_EQ(t.font, klein);
    EXPECT_EQ(f.surface.font(), klein);
}

// Row 346's pressure appears on no line: the dew curve stops at row 345, and the closing line is
// drawn at row 344, one row lower.
TEST(ZeichneDiagramm, NH3DomeEndsBeforeTheLastRowAndClosesOneRowLower) {
    const auto f = gezeichnet(0);
    const auto& t = saettigungstabelleNH3;
    const double y346 = diagrammY(rahmenNH3, t.zeile(346).p);
    for (const auto& l : f.surface.lines) {
        EXPECT_NE(l.y1, y346);
        EXPECT_NE(l.y2, y346);
    }
    const auto& linien = f.surface.lines;
    // The last three lines are the final dew segment, the final bubble segment and the closing
    // line.
    const auto& letzterTau = linien[linien.size() - 3];
    EXPECT_DOUBLE_EQ(letzterTau.x2, diagrammX(rahmenNH3, 1025));  // row 345 (132 °C)
    EXPECT_DOUBLE_EQ(letzterTau.y2, diagrammY(rahmenNH3, 112.93));
    const auto& schluss = linien.back();  // row 344 (131.5 °C)
    EXPECT_DOUBLE_EQ(schluss.x1, diagrammX(rahmenNH3, 1035));
    EXPECT_DOUBLE_EQ(schluss.x2, diagrammX(rahmenNH3, 979.32));
    EXPECT_DOUBLE_EQ(schluss.y1, diagrammY(rahmenNH3, 111.94));
}

// R12's last row has equal liquid and vapour enthalpy (351.715). Both curves end at one point, and
// the closing line has zero length.
TEST(ZeichneDiagramm, R12CurvesMeetWithoutAClosingLine) {
    const auto f = gezeichnet(4);
    const auto& schluss = f.surface.lines.back();
    EXPECT_EQ(schluss.x1, schluss.x2);
    EXPECT_DOUBLE_EQ(schluss.x1, diagrammX(rahmenHalogen, 351.715));
    const auto& letzterTau = f.surface.lines[f.surface.lines.size() - 3];
    const auto& letzterSiede = f.surface.lines[f.surface.lines.size() - 2];
    EXPECT_EQ(letzterTau.x2, letzterSiede.x2);
    EXPECT_EQ(letzterTau.y2, letzterSiede.y2);
}

TEST(ZeichneDiagramm, R507BubbleLineStartsLeftOfThePressureAxis) {
    const auto f = gezeichnet(3);
    const std::size_t dom = 2 + 9 + 7;
    // Index dom + 2(k − 1) + 1 is row k's bubble segment. Rows 1 to 3 end up to 15.3 twips left of
    // the pressure axis at x 450; row 4 is back at or right of it.
    for (int k = 1; k <= 3; ++k) {
        const double x = f.surface.lines[dom + 2 * (k - 1) + 1].x2;
        EXPECT_LT(x, 450) << "row " << k;
        EXPECT_GE(x, 450 - 15.3 - 1e-9) << "row " << k;
    }
    EXPECT_GE(f.surface.lines[dom + 2 * 3 + 1].x2, 450);
}

TEST(ZeichneDiagramm, StateOverloadTakesRefrigerantAndRegionalSettings) {
    Programmzustand z;
    // Selector 6 is R22 on the semi-hermetic line, so it draws as many lines as selector 2. The
    // English settings in the state give "0.5".
    z.kaeltemittelNr = 6;
    z.gebietsschema = forms::RegionalSettings::english();
    RecordingWindow f;
    zeichneDiagramm(z, f);
    EXPECT_EQ(f.surface.texts.front().text, "0.5");
    EXPECT_EQ(f.surface.lines.size(), gezeichnet(2).surface.lines.size());
}

}  // namespace
}  // namespace vemora
