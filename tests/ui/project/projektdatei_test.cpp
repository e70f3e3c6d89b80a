// The project file on its own: the bytes written, what is read back, the read failures and
// the range check, and the texts that depend on the refrigerant.
#include "ui/project/projektdatei.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/forms/errors.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Gives each test its own temporary folder, named after the process id and the test name, so tests
// never share files; the constructor creates it and the destructor removes it with everything in
// it.
struct Projektdatei : ::testing::Test {
    fs::path ordner = fs::temp_directory_path() /
                      ("vemora_projekt_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Projektdatei() { fs::create_directories(ordner); }
    ~Projektdatei() override { fs::remove_all(ordner); }
    // Reads in binary so that "\r\n" comes back unchanged for the byte-for-byte comparison.
    std::string inhalt(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string datei(const std::string& name, const std::string& text) const {
        // Writes in binary and returns the path as a string, so malformed files can be built
        // inside the case tables.
        std::ofstream(ordner / name, std::ios::binary) << text;
        return (ordner / name).string();
    }
};

// Returns the number of a forms::RuntimeError thrown by f, or 0 when f returns normally; any other
// exception type propagates and fails the test.
int fehlerNummer(const std::function<void()>& f) {
    try {
        f();
    } catch (const forms::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST_F(Projektdatei, TheExampleProjectIsWrittenByteForByteAndReadBack) {
    const Datumstexte datum = datumstexte(2026y / December / 14d);
    EXPECT_EQ(datum.projektDatum, "14.12.26");
    // The fields are, in order: refrigerant number, t0, tc, dTh, dTu, q10, q1, q00, then day,
    // month and year.
    Projektdatensatz satz{0, -10, 80, 20, 0, 0, 5, 0, datum.tag, datum.monat, datum.jahr};
    const fs::path pfad = ordner / "Kuehlhaus.NH3";
    schreibeProjektdatei(pfad.string(), satz);

    // items at the zone starts 1, 15, 29, ... 99, a number with its sign place and a blank after it
    const std::string zeile1 = " 0            -10            80            20            0             0             5             0 ";
    const std::string zeile2 = "14            12            26";
    // Checking the lengths first makes a miscounted literal fail here rather than as a mismatch of
    // the whole file: 7 zones of 14 plus sign, digit and blank give 101, and date items at 1, 15
    // and 29 give 30.
    ASSERT_EQ(zeile1.size(), 101u);
    ASSERT_EQ(zeile2.size(), 30u);
    EXPECT_EQ(inhalt(pfad), zeile1 + "\r\n" + zeile2 + "\r\n");
    // The record must survive the round trip unchanged, and gelesenesProjektDatum rebuilds the
    // date text from the record's fields.
    EXPECT_EQ(leseProjektdatei(pfad.string()), satz);
    EXPECT_EQ(gelesenesProjektDatum(satz), "14.12.26");
}

TEST_F(Projektdatei, DayAndMonatComeBackAsNumbersAndTheDateKeepsTwoDigits) {
    const Datumstexte datum = datumstexte(2026y / March / 5d);
    EXPECT_EQ((std::vector<std::string>{datum.tag, datum.monat, datum.jahr, datum.projektDatum}),
              (std::vector<std::string>{"05", "03", "26", "05.03.26"}));
    Projektdatensatz satz{10, -40, 110, 120, 12, 25, 9, 9, datum.tag, datum.monat, datum.jahr};
    const std::string pfad = (ordner / "a.407").string();
    schreibeProjektdatei(pfad, satz);
    Projektdatensatz gelesen = leseProjektdatei(pfad);
    // Reading drops the leading zeros ("05" comes back as "5"), but the rebuilt date pads them
    // again to "05.03.26".
    EXPECT_EQ(gelesen.datumTag, "5");
    EXPECT_EQ(gelesen.datumMonat, "3");
    EXPECT_EQ(gelesenesProjektDatum(gelesen), "05.03.26");
    // Restoring the padded texts shows that every other field came back unchanged.
    gelesen.datumTag = "05";
    gelesen.datumMonat = "03";
    EXPECT_EQ(gelesen, satz);
    // Commas and single blanks separate fields as well as the zones do.
    EXPECT_EQ(leseProjekttext("6,-20, 90 ,40,0,1,2,3\r\n1,2,2027\r\n").q00, 3);
}

TEST_F(Projektdatei, ReadFailuresCarryTheirNumbers) {
    // A folder carrying a project extension, so that a read is attempted on something that is not
    // a file.
    fs::create_directories(ordner / "ordner.NH3");
    struct Fall {
        const char* was;
        std::string pfad;
        int nummer;
    };
    const Fall faelle[] = {
        {"missing file", (ordner / "fehlt.NH3").string(), 53},
        {"missing folder", (ordner / "fehlt" / "a.NH3").string(), 76},
        {"a folder", (ordner / "ordner.NH3").string(), 75},
        {"empty file", datei("leer.NH3", ""), 62},
        {"first line only", datei("kurz.NH3", " 0  -10  80  20  0  0  5  0 \r\n"), 62},
        {"no date year", datei("jahr.NH3", " 0  -10  80  20  0  0  5  0 \r\n14  12\r\n"), 62},
        {"text for a number", datei("text.NH3", " 0  -10  achtzig  20  0  0  5  0 \r\n14  12  26\r\n"), 13},
        {"decimal number", datei("komma.NH3", " 0  -10.5  80  20  0  0  5  0 \r\n14  12  26\r\n"), 13},
        {"huge number", datei("gross.NH3", " 0  -10  99999999999999999999999  20  0  0  5  0 \r\n14  12  26\r\n"), 13},
    };
    // The was text names the failing case in the output.
    for (const Fall& f : faelle) EXPECT_EQ(fehlerNummer([&] { leseProjektdatei(f.pfad); }), f.nummer) << f.was;
}

TEST(Projektwerte, OnlySelectorsAndBarValuesInsideTheirRangesPass) {
    struct Fall {
        Projektdatensatz satz;
        int nummer;
    };
    // Defaults of dTu 0, q10 0, q1 5, q00 0 and the date 1.1.26 let each case change only the
    // value under test. 0 means the record passes, and 380 is expected for every value out of
    // range.
    auto satz = [](long nr, long t0, long tc, long dTh, long dTu = 0, long q10 = 0, long q1 = 5, long q00 = 0) {
        return Projektdatensatz{nr, t0, tc, dTh, dTu, q10, q1, q00, "1", "1", "26"};
    };
    // The cases fix these bounds: dTu 0 to 12, q10 up to 25, q1 up to 9, q00 from 0, refrigerant
    // numbers 0 to 10. Temperature limits depend on the refrigerant, as t0 -40 passes for 9 while
    // -41 fails for 10.
    const Fall faelle[] = {
        {satz(0, -60, 120, 50), 0},    // NH3 at its ends
        {satz(0, 30, 15, 0), 0},       // the 10 K rule is the window's, not the file's
        {satz(0, -10, 80, 51), 380},   // NH3 superheat ends at 25 K
        {satz(1, -10, 140, 120), 0},   // R134a
        {satz(0, -10, 140, 20), 380},  // NH3 tc ends at 60 °C
        {satz(7, 10, 104, 40), 0},     // R507 semi-hermetic top ends
        {satz(3, 11, 104, 40), 380},
        {satz(9, -40, 110, 40), 0},  // R407C
        {satz(10, -41, 110, 40), 380},
        {satz(6, -90, 14, 40), 380},  // tc below 7.5 °C
        {satz(2, -10, 80, 40, 13), 380},
        {satz(2, -10, 80, 40, -1), 380},
        {satz(2, -10, 80, 40, 0, 25, 9, 9), 0},
        {satz(2, -10, 80, 40, 0, 26), 380},
        {satz(2, -10, 80, 40, 0, 0, 10), 380},
        {satz(2, -10, 80, 40, 0, 0, 0, -1), 380},
        {satz(-1, -10, 80, 40), 380},
        {satz(11, -10, 80, 40), 380},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(fehlerNummer([&] { pruefeProjektwerte(f.satz); }), f.nummer)
            << f.satz.kaeltemittelNr << " " << f.satz.t0 << " " << f.satz.tc << " " << f.satz.dTh;
}

TEST(Projekttexte, EndingsAreCheckedByRefrigerantAndCase) {
    struct Fall {
        int nr;
        const char* pfad;
        const char* sprache;
        const char* meldung;
    };
    // Empty means the extension fits. NH3 accepts only ".NH3" or ".nh3", and a lower-case ".frx"
    // gets the extension text. An upper-case ".FRX" gets the general invalid-name text for any
    // refrigerant, and a path without an extension gets the extension text.
    const Fall faelle[] = {
        {0, "/p/a.NH3", "deutsch", ""},
        {0, "/p/a.nh3", "deutsch", ""},
        {0, "/p/a.Nh3", "english", "File name extension must be ´.NH3´ or ´.nh3´"},
        {0, "/p/a.Nh3", "deutsch", "Dateiname muß mit ´.NH3´ oder ´.nh3´abschließen"},
        {0, "/p/a.FRX", "english", "invalid file name"},
        {5, "/p/a.FRX", "deutsch", "Dateiname ungültig"},
        {0, "/p/a.frx", "english", "File name extension must be ´.NH3´ or ´.nh3´"},
        {1, "/p/Kuehlhaus", "english", "File name extension must be ´.134´"},
        {5, "/p/a.134", "english", ""},
        {1, "ab", "deutsch", "Dateiname muß mit ´.134´ abschließen"},
        {6, "/p/a.r22", "english", ""},
        {2, "/p/a.R12", "english", "File name extension must be ´.R22´ or ´.r22´"},
        {8, "/p/a.r12", "deutsch", ""},
        {4, "/p/a.R22", "deutsch", "Dateiname muß mit ´.R12´ oder ´.r12´abschließen"},
        {3, "/p/a.507", "english", ""},
        {7, "/p/a.407", "english", "File name extension must be ´.507´"},
        {9, "/p/a.407", "english", ""},
        {10, "/p/a.507", "deutsch", "Dateiname muß mit ´.407´ abschließen"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(endungsFehler(f.pfad, f.nr, f.sprache), f.meldung) << f.nr << " " << f.pfad;
}

TEST(Projekttexte, FiltersFollowTheRefrigerant) {
    // Numbers 1 and 5, 2 and 6, 3 and 7, 4 and 8, and 9 and 10 share a dialog index and filter,
    // and 0 alone has index 1.
    const int index[] = {1, 2, 4, 5, 3, 2, 4, 5, 3, 6, 6};
    const char* filter[] = {"Ammoniak (*.NH3)|*.NH3", "Kältemittel R134a (*.134)|*.134", "Kälemittel R22 (*.R22)|*.R22",
                            "Kältemittel R507 (*.507)|*.507", "Kältemittel R12 (*.R12)|*.R12",
                            "Kältemittel R134a (*.134)|*.134", "Kälemittel R22 (*.R22)|*.R22",
                            "Kältemittel R507 (*.507)|*.507", "Kältemittel R12 (*.R12)|*.R12",
                            "Kältemittel R407C (*.407)|*.407", "Kältemittel R407C (*.407)|*.407"};
    // Covers all eleven numbers 0 to 10, the length of both arrays.
    for (int nr = 0; nr <= 10; ++nr) {
        EXPECT_EQ(oeffnenFilterIndex(nr), index[nr]) << nr;
        EXPECT_EQ(speichernFilter(nr), filter[nr]) << nr;
    }
}

}  // namespace
}  // namespace vemora
