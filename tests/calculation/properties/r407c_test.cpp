// The R407C operations of the cycle through the property library, as the calculation runs
// them: saturation at the diagram's anchor pressures, the state points and their edge cases,
// the overview form, and the failures that end the calculation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calculation/cycle/kreisprozess.hpp"
#include "calculation/properties/r407c.hpp"
#include "platform/forms/errors.hpp"
#include "tests/support/recording_window.hpp"

namespace fs = std::filesystem;
using namespace vemora;

namespace {

Programmzustand r407cZustand(const std::string& programmPfad = VEMORA_BIN_DIR "/") {
    Programmzustand z;
    z.kaeltemittelNr = 9;
    z.projekt.programmPfad = programmPfad;
    return z;
}

// The R407C state points in the order the cycle computes them.
void rechneKreis(Programmzustand& z, double t0, double tc, double dTh, double dTu) {
    z.kreis.verdampfungstemperatur = t0;
    z.kreis.sauggastemperatur = t0 + dTh;
    z.kreis.verfluessigungstemperatur = tc;
    z.kreis.unterkuehlung = dTu;
    berechneVerfluessigungsdruckR407C(z);
    berechneVerdampfungsdruckR407C(z);
    if (dTh > 0) berechneSaugzustandUeberhitztR407C(z);
    else berechneSaugzustandR407C(z);
    berechneVerdichtungsendeR407C(z);
    berechneFluessigkeitsenthalpieR407C(z);
    if (dTu > 0) berechneUnterkuehlungR407C(z);
    else z.kreis.unterkuehlungsEnthalpie = 0;
    berechneTaupunktenthalpienR407C(z);
}

// Rows of the R407C saturation table of the diagram: pressure, bubble and dew enthalpy.
// Up to 23 bar the library agrees within 1 kJ/kg; at 44 bar, close to the pseudo-critical
// point (46.3 bar), the table's values depart by several kJ/kg.
TEST(R407CSaettigung, AgreesWithTheDiagramTableAtItsAnchorRows) {
    struct Zeile {
        int nr;
        double p, hFluessig, hDampf, toleranz;
    };
    const Zeile zeilen[] = {
        {1, 0.75, 133.030445983862, 386.358, 1.0},
        {13, 1.01, 140.823602708841, 389.154218274608, 1.0},
        {101, 5.67, 199.937096530719, 411.652, 1.0},
        {204, 22.8, 279.214693546449, 425.68784851673, 1.0},
        {268, 44.09, 353.646662402541, 408.980181637997, 7.0},
    };
    Programmzustand z = r407cZustand();
    for (const auto& zeile : zeilen) {
        const R407CSaettigung s = berechneSaettigungR407C(z, zeile.p);
        EXPECT_NEAR(s.hFluessig, zeile.hFluessig, zeile.toleranz) << "row " << zeile.nr;
        EXPECT_NEAR(s.hDampf, zeile.hDampf, zeile.toleranz) << "row " << zeile.nr;
        RecordProperty("row" + std::to_string(zeile.nr),
                       std::to_string(s.hFluessig - zeile.hFluessig) + " " + std::to_string(s.hDampf - zeile.hDampf));
    }
}

TEST(R407CKreis, StatePointsFollowSuperheatAndSubcooling) {
    struct Fall {
        double t0, tc, dTh, dTu;
    };
    const Fall faelle[] = {{0, 40, 0, 0}, {0, 40, 10, 5}, {-30, 50, 0, 3}, {-20, 25, 20, 0}, {7.5, 55, 5, 10}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "t0 " << f.t0 << " tc " << f.tc << " dTh " << f.dTh << " dTu " << f.dTu);
        Programmzustand z = r407cZustand();
        rechneKreis(z, f.t0, f.tc, f.dTh, f.dTu);
        const auto& k = z.kreis;
        const auto& r = z.r407c;

        // Pressures are dew pressures; the bubble temperature at a dew pressure lies below
        // the dew temperature by the glide (4 to 7 K for R407C).
        EXPECT_GT(k.verfluessigungsdruck, k.verdampfungsdruck);
        EXPECT_GT(f.tc + 273.15 - r.siedetemperaturKond, 3.5);
        EXPECT_LT(f.tc + 273.15 - r.siedetemperaturKond, 8.0);
        EXPECT_GT(f.t0 + 273.15 - r.siedetemperaturVerd, 3.5);
        EXPECT_LT(f.t0 + 273.15 - r.siedetemperaturVerd, 8.0);

        // Suction: at the dew point itself without superheat, else to the right of it.
        if (f.dTh == 0) EXPECT_DOUBLE_EQ(k.enthalpie1, r.enthalpieA);
        else EXPECT_GT(k.enthalpie1, r.enthalpieA + 0.5 * f.dTh);
        // Discharge: superheated above the condensing dew point, work positive.
        EXPECT_GT(k.endtemperaturIsentrop, f.tc);
        EXPECT_GT(k.enthalpie2, r.enthalpieB);
        EXPECT_GT(k.enthalpie2, k.enthalpie1);
        EXPECT_LT(k.volumen2, k.volumen1);

        // Liquid: enthalpieC keeps the bubble point; the subcooling lowers only point 3.
        EXPECT_EQ(k.unterkuehlungsEnthalpie, 0);
        EXPECT_EQ(k.fluessigEnthalpieTc, k.enthalpie3);
        if (f.dTu == 0) EXPECT_DOUBLE_EQ(k.enthalpie3, r.enthalpieC);
        else EXPECT_NEAR(r.enthalpieC - k.enthalpie3, 1.5 * f.dTu, 0.4 * f.dTu);  // cp' of the liquid ≈ 1.5 kJ/(kg K)
        EXPECT_GT(r.enthalpieC, r.enthalpieD);
        EXPECT_GT(r.enthalpieB, r.enthalpieC + 100);
    }
}

// Every input the scroll bars allow for R407C (t0 −20 to 15 °C, tc 7.5 to 55 °C and at least
// t0 + 10 K, superheat to 60 K, subcooling to 6 K) gives a complete cycle.
TEST(R407CKreis, EveryInputOfTheScrollBarRangesComputes) {
    Programmzustand z = r407cZustand();
    int kreise = 0;
    for (double t0 = -20; t0 <= 15; t0 += 2.5)
        for (double tc = std::max(7.5, t0 + 10); tc <= 55; tc += 3.5)
            for (double dTh : {0.0, 0.5, 20.0, 60.0})
                for (double dTu : {0.0, 6.0}) {
                    SCOPED_TRACE(testing::Message() << "t0 " << t0 << " tc " << tc << " dTh " << dTh << " dTu " << dTu);
                    ASSERT_NO_THROW(rechneKreis(z, t0, tc, dTh, dTu));
                    const auto& k = z.kreis;
                    ASSERT_GT(k.endtemperaturIsentrop, std::max(tc, t0 + dTh));
                    ASSERT_GT(k.enthalpie1 - k.enthalpie3, 80);
                    ASSERT_GT(k.enthalpie2 - k.enthalpie1, 0);
                    ASSERT_GT(k.volumen1, k.volumen2);
                    ++kreise;
                }
    EXPECT_GT(kreise, 500);
}

TEST(R407CKreis, SubcoolingLeavesTheBubblePointAlone) {
    Programmzustand ohne = r407cZustand(), mit = r407cZustand();
    rechneKreis(ohne, -10, 45, 5, 0);
    rechneKreis(mit, -10, 45, 5, 8);
    EXPECT_EQ(mit.r407c.enthalpieC, ohne.r407c.enthalpieC);
    EXPECT_EQ(mit.r407c.siedetemperaturKond, ohne.r407c.siedetemperaturKond);
    EXPECT_LT(mit.kreis.enthalpie3, ohne.kreis.enthalpie3);
    EXPECT_EQ(mit.kreis.enthalpie1, ohne.kreis.enthalpie1);
    EXPECT_EQ(mit.kreis.enthalpie2, ohne.kreis.enthalpie2);
}

TEST(R407CUebersicht, FillsTheSixteenBoxesOfForm1) {
    Programmzustand z = r407cZustand();
    z.gebietsschema = forms::RegionalSettings::english();
    rechneKreis(z, -10, 40, 10, 5);
    test::RecordingWindow fenster;
    zeigeUebersichtR407C(z, fenster);

    EXPECT_EQ(fenster.texts.size(), 16u);
    auto zahl = [&](const char* name) { return std::stod(fenster.texts.at(std::string("Form1.") + name)); };
    EXPECT_EQ(fenster.texts.at("Form1.TempA"), "-10.00");
    EXPECT_EQ(fenster.texts.at("Form1.Temp1"), "0.00");
    EXPECT_EQ(fenster.texts.at("Form1.TempB"), "40.00");
    EXPECT_NEAR(zahl("TempC"), z.r407c.siedetemperaturKond - 273.15, 0.005);
    EXPECT_NEAR(zahl("TempC") - zahl("Temp3"), 5.0, 0.011);
    EXPECT_NEAR(zahl("TempD"), z.r407c.siedetemperaturVerd - 273.15, 0.005);
    struct Feld {
        const char* name;
        double wert;
    };
    for (const Feld& f : {Feld{"pc", z.kreis.verfluessigungsdruck}, Feld{"p0", z.kreis.verdampfungsdruck},
                          Feld{"Temp2", z.kreis.endtemperaturIsentrop}, Feld{"EnthD", z.r407c.enthalpieD},
                          Feld{"Enth3", z.kreis.enthalpie3}, Feld{"EnthC", z.r407c.enthalpieC},
                          Feld{"EnthA", z.r407c.enthalpieA}, Feld{"Enth1", z.kreis.enthalpie1},
                          Feld{"EnthB", z.r407c.enthalpieB}, Feld{"Enth2", z.kreis.enthalpie2}})
        EXPECT_NEAR(zahl(f.name), f.wert, 0.005) << f.name;
    // German settings write a decimal comma.
    z.gebietsschema = forms::RegionalSettings::german();
    zeigeUebersichtR407C(z, fenster);
    EXPECT_EQ(fenster.texts.at("Form1.TempB"), "40,00");
}

TEST(R407CBindung, AnEmptyProgramFolderMeansTheFolderOfTheRunningProgram) {
    Programmzustand z = r407cZustand("");
    z.kreis.verfluessigungstemperatur = 40;
    berechneVerfluessigungsdruckR407C(z);
    EXPECT_NEAR(z.kreis.verfluessigungsdruck, 15.41, 0.05);  // dew pressure at 40 °C
}

// A program folder without the library, or with a broken data folder, ends the calculation
// with a run-time error that names the fault and writes no value.
TEST(R407CBindung, MissingLibraryOrBrokenDataEndsTheCalculation) {
    const fs::path ordner = fs::temp_directory_path() / ("r407c_bindung_" + std::to_string(::getpid()));
    const fs::path ohneBibliothek = ordner / "leer", ohneDaten = ordner / "ohneDaten", kaputt = ordner / "kaputt";
    for (const auto& o : {ohneBibliothek, ohneDaten, kaputt / "REFLIBS"}) fs::create_directories(o);
    for (const auto& o : {ohneDaten, kaputt})
        fs::create_symlink(VEMORA_BIN_DIR "/libaserep32.so", o / r407cBibliotheksname);
    std::ofstream(kaputt / "REFLIBS" / "R407C.fld") << "fluid R407C\nmolar_mass 0.0862036\n";

    struct Fall {
        fs::path ordner;
        int nummer;
        const char* imText;
    };
    const Fall faelle[] = {
        {ohneBibliothek, fehlerR407CBibliothekFehlt, "libaserep32.so"},
        {ohneDaten, fehlerR407CStoffwert, "REFLIBS"},
        {kaputt, fehlerR407CStoffwert, "R407C.fld"},
    };
    for (const auto& f : faelle) {
        Programmzustand z = r407cZustand(f.ordner.string() + "/");
        z.kreis.verfluessigungstemperatur = 40;
        z.kreis.verfluessigungsdruck = -1;
        try {
            berechneVerfluessigungsdruckR407C(z);
            ADD_FAILURE() << f.ordner << ": no error";
        } catch (const forms::RuntimeError& e) {
            EXPECT_EQ(e.number(), f.nummer) << f.ordner;
            EXPECT_NE(std::string(e.what()).find(f.imText), std::string::npos) << e.what();
        }
        EXPECT_EQ(z.kreis.verfluessigungsdruck, -1) << f.ordner;
    }
    fs::remove_all(ordner);
}

// Through the main calculation: the overview is filled at the end, and a missing library ends
// the call with the error in the caller's hands.
TEST(R407CBindung, TheMainCalculationFillsTheOverviewOrPassesTheErrorOn) {
    auto fenster = [] {
        test::RecordingWindow f;
        f.values = {{"t0", -20}, {"tc", 80}, {"dTh", 20}, {"dTu", 6}, {"q10", 2}, {"q1", 0}, {"q00", 0}};
        return f;
    };
    Programmzustand z = r407cZustand();
    test::RecordingWindow gut = fenster();
    berechneKreisprozess(z, gut);
    EXPECT_EQ(gut.texts.at("Form1.TempA"), "-10,00");
    EXPECT_EQ(gut.texts.at("Form1.TempB"), "40,00");
    EXPECT_EQ(z.kreis.unterkuehlung, 3);
    EXPECT_LT(z.kreis.enthalpie3, z.r407c.enthalpieC);

    const fs::path leer = fs::temp_directory_path() / ("r407c_leer_" + std::to_string(::getpid()));
    fs::create_directories(leer);
    Programmzustand ohne = r407cZustand(leer.string() + "/");
    test::RecordingWindow f = fenster();
    try {
        berechneKreisprozess(ohne, f);
        ADD_FAILURE() << "no error";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), fehlerR407CBibliothekFehlt);
    }
    EXPECT_EQ(f.texts.count("Form1.pc"), 0u);
    fs::remove_all(leer);
}

TEST(R407CBindung, AStateOutsideTheRangeEndsTheCalculation) {
    Programmzustand z = r407cZustand();
    z.kreis.verfluessigungstemperatur = 90;  // above the pseudo-critical 86.2 °C
    EXPECT_THROW(berechneVerfluessigungsdruckR407C(z), forms::RuntimeError);
    z.kreis.verdampfungstemperatur = -80;  // below 200 K
    EXPECT_THROW(berechneVerdampfungsdruckR407C(z), forms::RuntimeError);
}

}  // namespace
