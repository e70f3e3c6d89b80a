/*
 * Covers the display settings saved as one line in prot.pro: fifteen tick fields, each padded to a
 * 14-character print zone, then True or False and CRLF. The line is formatted, written into a
 * settings folder and read back; short or malformed content is read leniently. Further tests cover
 * finding and creating that folder from XDG_CONFIG_HOME or HOME, and the helper that appends a
 * path separator. The fixture gives each test a fresh temporary folder and reads or writes
 * prot.pro in it directly.
 */
#include "ui/project/anzeigeeinstellungen.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vemora {
namespace {

namespace fs = std::filesystem;

class Anzeigedatei : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name in the folder name keep concurrent runs and separate
        // tests from sharing a file.
        ordner = fs::temp_directory_path() / ("vemora_prot_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears whatever an aborted earlier run left behind, so each test starts
        // from an empty folder.
        fs::remove_all(ordner);
        fs::create_directories(ordner);
        // The path ends in a separator so that "prot.pro" can be appended directly.
        pfad = mitTrennzeichen(ordner.string());
    }
    void TearDown() override { fs::remove_all(ordner); }

    std::string inhalt() const {
        std::ifstream datei(pfad + "prot.pro", std::ios::binary);
        std::ostringstream s;
        s << datei.rdbuf();
        return s.str();
    }
    void schreibe(const std::string& text) const { std::ofstream(pfad + "prot.pro", std::ios::binary) << text; }

    fs::path ordner;
    std::string pfad;
};

// Pads a field with spaces to the 14-character zone; callers pass fields of at most 14 characters.
std::string zone(const std::string& feld) { return feld + std::string(14 - feld.size(), ' '); }

TEST(Anzeigezeile, PrintZonesOfFourteenThenTheDisplayFlag) {
    Anzeigeeinstellungen e;
    e.anzeigeAuswahl = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string erwartet;
    for (int i = 0; i < 6; ++i) erwartet += zone(" 1 ");
    for (int i = 0; i < 9; ++i) erwartet += zone(" 0 ");
    EXPECT_EQ(formatiereAnzeigezeile(e), erwartet + "False\r\n");
    e.anzeigeAus = true;
    std::string zeile = formatiereAnzeigezeile(e);
    // Fifteen zones of 14 characters fill 210 characters, so the flag starts at offset 210, and
    // "True\r\n" brings the line to 216.
    EXPECT_EQ(zeile.substr(210), "True\r\n");
    EXPECT_EQ(zeile.size(), 216u);
}

TEST_F(Anzeigedatei, WrittenFileReadsBackToTheSameSelection) {
    Anzeigeeinstellungen alle;
    Anzeigeeinstellungen keine;
    keine.anzeigeAuswahl.fill(0);
    keine.anzeigeAus = true;
    Anzeigeeinstellungen wechselnd;
    // Even indexes are ticked and odd ones not, giving 1, 0, 1, 0 and so on, which catches any
    // shift between fields.
    for (std::size_t i = 0; i < wechselnd.anzeigeAuswahl.size(); ++i) wechselnd.anzeigeAuswahl[i] = i % 2 == 0;
    for (const Anzeigeeinstellungen& e : {alle, keine, wechselnd}) {
        ASSERT_TRUE(schreibeAnzeigedatei(pfad, e));
        EXPECT_EQ(inhalt(), formatiereAnzeigezeile(e));
        GeleseneAnzeige g = leseAnzeigedatei(pfad);
        EXPECT_EQ(g.anzeigeAuswahl, e.anzeigeAuswahl);
        // A written anzeigeAus of true must read back as aus, and false as an.
        EXPECT_EQ(g.anzeige, e.anzeigeAus ? GeleseneAnzeige::Zustand::aus : GeleseneAnzeige::Zustand::an);
        // Written again from what was read: byte for byte the same file.
        Anzeigeeinstellungen wieder{g.anzeigeAuswahl, g.anzeige == GeleseneAnzeige::Zustand::aus};
        std::string vorher = inhalt();
        ASSERT_TRUE(schreibeAnzeigedatei(pfad, wieder));
        EXPECT_EQ(inhalt(), vorher);
    }
}

TEST_F(Anzeigedatei, MissingFileGivesThePresets) {
    GeleseneAnzeige g = leseAnzeigedatei(pfad);
    // The presets tick the first six rows and leave the panel shown.
    EXPECT_EQ(g.anzeigeAuswahl, (std::array<int, 15>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.anzeige, GeleseneAnzeige::Zustand::an);
}

TEST(Anzeigezeile, ShortAndMalformedLines) {
    using Z = GeleseneAnzeige::Zustand;
    struct Fall {
        const char* zeile;
        std::array<int, 15> haken;
        Z anzeige;
    };
    const Fall faelle[] = {
        // short: the missing fields keep their presets
        {"", {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Z::an},
        {" 0  0  1\r\n", {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Z::an},
        // another number than 1, text or an empty field unticks its row
        {"2,-1,1.0,x,,1,1,1,1,1,1,1,1,1,01,True", {0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, Z::aus},
        // the display flag: "False" or empty shows the panel, anything else leaves it
        {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 False", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, Z::an},
        {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, Z::an},
        {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 true", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, Z::unveraendert},
        // fields may run over several lines; a seventeenth is never read
        {"1 1 1 1 1\r\n0 0 0 0 0\n1 1 1 1 1\nTrue False", {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, Z::aus},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        GeleseneAnzeige g = werteAnzeigezeileAus(f.zeile);
        EXPECT_EQ(g.anzeigeAuswahl, f.haken);
        EXPECT_EQ(g.anzeige, f.anzeige);
    }
}

TEST_F(Anzeigedatei, ShortFileOnDisk) {
    // Only two whitespace-separated fields are present, 1 and 0, so the first two rows take them
    // and the other thirteen keep their presets.
    schreibe(" 1             0    ");
    GeleseneAnzeige g = leseAnzeigedatei(pfad);
    EXPECT_EQ(g.anzeigeAuswahl, (std::array<int, 15>{1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Anzeigedatei, UnwritableFolderIsReportedNotThrown) {
    // A missing subfolder and an empty path both give false rather than an exception.
    EXPECT_FALSE(schreibeAnzeigedatei(pfad + "fehlt/", Anzeigeeinstellungen{}));
    EXPECT_FALSE(schreibeAnzeigedatei("", Anzeigeeinstellungen{}));
}

TEST_F(Anzeigedatei, SettingsFolderFollowsXdgAndIsCreated) {
    const char* altXdg = std::getenv("XDG_CONFIG_HOME");
    const char* altHome = std::getenv("HOME");
    // The values are copied because the later setenv and unsetenv calls may invalidate the
    // pointers that getenv returned.
    std::string sicherXdg = altXdg ? altXdg : "", sicherHome = altHome ? altHome : "";

    Projektzustand p;
    ::setenv("XDG_CONFIG_HOME", ordner.c_str(), 1);
    holeWindowsVerzeichnis(p);
    // An absolute XDG_CONFIG_HOME is used as the base, with "Vemora/" appended, and the folder is
    // created.
    EXPECT_EQ(p.windowsPfad, ordner.string() + "/Vemora/");
    EXPECT_TRUE(fs::is_directory(ordner / "Vemora"));

    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", ordner.c_str(), 1);
    // Without XDG_CONFIG_HOME, the lookup falls back to HOME followed by ".config".
    holeWindowsVerzeichnis(p);
    EXPECT_EQ(p.windowsPfad, ordner.string() + "/.config/Vemora/");
    EXPECT_TRUE(fs::is_directory(ordner / ".config" / "Vemora"));

    // A relative XDG_CONFIG_HOME is ignored, as the base-directory rules ask.
    ::setenv("XDG_CONFIG_HOME", "relativ", 1);
    holeWindowsVerzeichnis(p);
    EXPECT_EQ(p.windowsPfad, ordner.string() + "/.config/Vemora/");

    // Restores both variables, or unsets them, so that later tests see the environment as it was.
    if (altXdg) ::setenv("XDG_CONFIG_HOME", sicherXdg.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    if (altHome) ::setenv("HOME", sicherHome.c_str(), 1);
    else ::unsetenv("HOME");
}

TEST(Trennzeichen, AppendedOnlyWhenMissing) {
    EXPECT_EQ(mitTrennzeichen("/home/a/.config/Vemora"), "/home/a/.config/Vemora/");
    EXPECT_EQ(mitTrennzeichen("/home/a/.config/Vemora/"), "/home/a/.config/Vemora/");
    // The root already ends in a separator and gets no second one.
    EXPECT_EQ(mitTrennzeichen("/"), "/");
}

}  // namespace
}  // namespace vemora
