// The desktop's programs for PDF documents: associations, Exec lines, package versions and a
// stub reader started with its argument vector.
#include "platform/desktop/anwendungen.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/pdfshell.hpp"

namespace vemora::desktop {
namespace {

// Each test gets its own temporary tree named by process id and test name, so runs and tests share
// no files; daten lists the user folder before the system folder.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        wurzel = fs::temp_directory_path() /
                 ("vemora desktop " + std::to_string(::getpid()) + " " + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run left behind if it ended before TearDown.
        fs::remove_all(wurzel);
        for (const char* o : {"config", "daten/applications", "system/applications", "programm"}) fs::create_directories(wurzel / o);
        orte.konfiguration = {wurzel / "config"};
        orte.daten = {wurzel / "daten", wurzel / "system"};
    }
    void TearDown() override { fs::remove_all(wurzel); }

    void schreibe(const fs::path& datei, const std::string& text) const {
        fs::create_directories(datei.parent_path());
        // The parent folder is made first; binary mode writes the text as given.
        std::ofstream(datei, std::ios::binary) << text;
    }
    // An application entry in the user's applications folder.
    void anwendung(const std::string& id, const std::string& exec, const std::string& mehr = "") const {
        // mehr goes after the Exec line, for keys such as Hidden or TryExec.
        schreibe(wurzel / "daten/applications" / id, "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n" + mehr);
    }
    std::string gewaehlt(std::string_view typ = "application/pdf") const {
        auto a = standardAnwendung(typ, orte);
        // Gives the chosen entry's file name, or "(keine)" when standardAnwendung finds none, so
        // each check compares one string.
        return a ? a->desktopDatei.filename().string() : "(keine)";
    }

    fs::path wurzel;
    XdgOrte orte;
};

TEST(Exec, LinesSplitAndExpandWithoutAShell) {
    // A space, "$(...)" and ";" in the path must reach the program as one unchanged argument,
    // which only holds when no shell takes part.
    const std::string dok = "/tmp/a b/$(rm x);DY610.fdf";
    Anwendung a;
    a.name = "Reader";
    a.icon = "reader-icon";
    a.desktopDatei = "/usr/share/applications/reader.desktop";
    struct Fall {
        std::string exec;
        std::vector<std::string> argv;
    };
    // %f, %U and %u become the document; quotes and backslash escapes are undone; %i gives
    // "--icon" and the icon, %c the name, %k the entry's path, %% a percent sign, and "" an empty
    // argument.
    const std::vector<Fall> faelle = {
        {"reader %f", {"reader", dok}},
        {"\"/opt/my reader/bin\"  --page=1 %U", {"/opt/my reader/bin", "--page=1", dok}},
        {"prog \"say \\\"hi\\\" \\$HOME \\\\ \\`x\\`\" %u", {"prog", "say \"hi\" $HOME \\ `x`", dok}},
        {"prog --file=%f %i %c %k %d 100%% \"\"", {"prog", "--file=" + dok, "--icon", "reader-icon", "Reader",
                                                  "/usr/share/applications/reader.desktop", "100%", ""}},
        {"prog --new-window", {"prog", "--new-window", dok}},  // no file code: the file goes last
    };
    for (const Fall& f : faelle) {
        auto teile = zerlegeExec(f.exec);
        ASSERT_TRUE(teile) << f.exec;
        a.exec = *teile;
        // befehlFuer expands the parts that zerlegeExec produced.
        EXPECT_EQ(befehlFuer(a, dok), f.argv) << f.exec;
    }
    // An unclosed quote makes zerlegeExec fail.
    EXPECT_FALSE(zerlegeExec("prog \"offen %f"));
}

TEST_F(Desktop, AssociationsInTheirOrderOfPrecedence) {
    anwendung("def.desktop", "def %f");
    anwendung("added.desktop", "added %f");
    anwendung("cache.desktop", "cache %f");
    anwendung("versteckt.desktop", "versteckt %f", "Hidden=true\n");
    anwendung("fehlt.desktop", "fehlt %f", "TryExec=kein-solches-programm-vemora\n");
    schreibe(wurzel / "system/applications/vendor/reader.desktop", "[Desktop Entry]\nType=Application\nExec=vendor %f\n");
    schreibe(wurzel / "system/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=cache.desktop;\n");
    // With only the cache naming it, cache.desktop is chosen, and a type nobody handles gives
    // none.
    EXPECT_EQ(gewaehlt(), "cache.desktop");
    EXPECT_EQ(gewaehlt("image/png"), "(keine)");

    schreibe(wurzel / "daten/applications/mimeapps.list", "[Added Associations]\napplication/pdf=versteckt.desktop;added.desktop;\n");
    // Added associations beat the cache; versteckt.desktop comes first but is skipped as Hidden.
    EXPECT_EQ(gewaehlt(), "added.desktop");

    // defaults come first; an entry that is gone, hidden or whose program is missing is passed over
    schreibe(wurzel / "config/mimeapps.list",
             "[Default Applications]\napplication/pdf=weg.desktop;fehlt.desktop;def.desktop\n");
    // weg.desktop has no file and fehlt.desktop names a TryExec program that is not found, so
    // def.desktop is the first usable default.
    EXPECT_EQ(gewaehlt(), "def.desktop");

    // the desktop's own list first, with an id whose "-" is a sub-folder
    orte.desktops = {"gnome"};
    schreibe(wurzel / "config/gnome-mimeapps.list", "[Default Applications]\napplication/pdf=vendor-reader.desktop\n");
    // The id vendor-reader.desktop resolves to vendor/reader.desktop in the system applications
    // folder.
    EXPECT_EQ(gewaehlt(), "reader.desktop");

    // removed associations take added and cached ones away, not defaults
    orte.desktops.clear();
    fs::remove(wurzel / "config/mimeapps.list");
    schreibe(wurzel / "config/mimeapps.list", "[Removed Associations]\napplication/pdf=added.desktop;cache.desktop;def.desktop;\n"
                                              "[Default Applications]\napplication/pdf=def.desktop\n");
    // Removal drops added.desktop and cache.desktop, but def.desktop stays chosen as a default.
    EXPECT_EQ(gewaehlt(), "def.desktop");
    fs::remove(wurzel / "daten/applications/def.desktop");
    // Once def.desktop's file is gone, nothing is left.
    EXPECT_EQ(gewaehlt(), "(keine)");
}

// A reader that writes its folder and arguments, one a line, into "gestartet.txt" beside it.
class Stubreader : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        // The space in the folder name checks that the path is passed as one argument.
        programm = wurzel / "bin dir" / "reader";
        // The stub writes to a .tmp file and renames it, so gestartet never reads a half-written
        // list.
        schreibe(programm, "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                               (wurzel / "gestartet.tmp").string() + "\"\nmv \"" + (wurzel / "gestartet.tmp").string() + "\" \"" +
                               (wurzel / "gestartet.txt").string() + "\"\n");
        ::chmod(programm.c_str(), 0755);
        handbuch = wurzel / "programm/Vemora.pdf";
        schreibe(handbuch, "%PDF-1.4\n");
    }
    // What the stub wrote, once it has run (nothing when it did not run within a minute).
    std::vector<std::string> gestartet() const {
        // 600 waits of 100 ms make the one-minute limit.
        for (int i = 0; i < 600 && !fs::exists(wurzel / "gestartet.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(wurzel / "gestartet.txt");
        std::vector<std::string> zeilen;
        for (std::string z; std::getline(in, z);) zeilen.push_back(z);
        return zeilen;
    }
    fs::path programm, handbuch;
};

TEST_F(Stubreader, FindsTheAssociatedReaderAndStartsItWithTheDocument) {
    Pdfshell shell(orte);
    // A missing file gives dateiFehlt before any lookup; an existing one with no association gives
    // keineZuordnung.
    EXPECT_EQ(shell.findeProgramm((wurzel / "programm/fehlt.pdf").string()).ergebnis, Pdfshell::dateiFehlt);
    EXPECT_EQ(shell.findeProgramm(handbuch.string()).ergebnis, Pdfshell::keineZuordnung);

    anwendung("reader.desktop", "\"" + programm.string() + "\" --seite 1 %f");
    schreibe(wurzel / "config/mimeapps.list", "[Default Applications]\napplication/pdf=reader.desktop\n");
    Pdfshell::Programm reader = shell.findeProgramm(handbuch.string());
    EXPECT_GE(reader.ergebnis, 32);
    EXPECT_EQ(reader.pfad, programm.string());

    const fs::path ordner = wurzel / "programm";
    // Opening a document that is not there yet gives dateiFehlt.
    EXPECT_EQ(shell.oeffne((ordner / "DY610.fdf").string(), ordner.string()), Pdfshell::dateiFehlt);
    const std::string dokument = (ordner / "DY610.fdf").string();
    schreibe(dokument, "%FDF-1.2\n");
    EXPECT_EQ(shell.oeffne(dokument, ordner.string()), Pdfshell::erfolg);
    // pwd shows the working folder is ordner; the document replaces %f after the entry's own
    // arguments.
    EXPECT_EQ(gestartet(), (std::vector<std::string>{ordner.string(), "--seite", "1", dokument}));

    // a program that is not there is no association
    anwendung("reader.desktop", "kein-solcher-reader-vemora %f");
    // Once the entry names a program that is not found, both lookup and opening give
    // keineZuordnung.
    EXPECT_EQ(shell.findeProgramm(handbuch.string()).ergebnis, Pdfshell::keineZuordnung);
    EXPECT_EQ(shell.oeffne(dokument, ordner.string()), Pdfshell::keineZuordnung);
}

TEST(Paketversion, LeadingDottedNumbers) {
    struct Fall {
        std::string text;
        Dateiversion version;
    };
    // An epoch before ":" is dropped, reading stops at the first part that is not a number, at
    // most four parts count, 70000 is capped at 65535, and text with no number gives zeros.
    const std::vector<Fall> faelle = {
        {"1:43.1-2+b1", {43, 1, 0, 0}},   {"22.12.3-1", {22, 12, 3, 0}},      {"1.21.1+ds2-1", {1, 21, 1, 0}},
        {"3.04+git20220601-1", {3, 4, 0, 0}}, {"10.0.0.0.5", {10, 0, 0, 0}}, {"115.5.0esr-1~deb12u1", {115, 5, 0, 0}},
        {"70000.2", {65535, 2, 0, 0}},     {"abc", {0, 0, 0, 0}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(versionAusPaketversion(f.text), f.version) << f.text;
}

TEST_F(Desktop, PackageVersionOfAnInstalledProgramAndOfAFileOfNoPackage) {
    const auto dpkg = programmPfad("dpkg-query");
    // Skipped where dpkg-query is not found; its own version must start at 1 or more, and a file
    // no package owns gives none.
    if (!dpkg) GTEST_SKIP() << "no package database";
    auto version = paketversion(*dpkg);
    ASSERT_TRUE(version);
    EXPECT_GE((*version)[0], 1);
    schreibe(wurzel / "eigenes", "#!/bin/sh\n");
    EXPECT_FALSE(paketversion(wurzel / "eigenes"));
}

}  // namespace
}  // namespace vemora::desktop
