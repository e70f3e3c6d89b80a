// The selected model's documents: their names, the reader check, the hand-off to a stub
// reader and the reader's window, in scripted sessions of the selection program.
#include "ui/documents/dokumente.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "calculation/compressors/modelle.hpp"
#include "ui/forms/programm.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;

// Each case sets the design's type names, then picks a model number and a count; the two expected
// names show how they are built. Y model 1 alone gives DY610 and BY611. A VK pair adds a T, as in
// DVKT610. A single VL sheet takes the VK code (DVK633) while its drawing keeps VL (BVL631). A
// count of 0 or 3, or model 18, gives neither name.
TEST(Dokumentname, EveryDesignCodeAndNumberOfUnits) {
    struct Fall {
        std::string bauart;
        int verdichterNr;  // 1: model 610, 5: 633, 17: 696
        int anzahl;
        std::optional<std::string> datenblatt, zeichnung;
    };
    const std::vector<Fall> faelle = {
        {"Y", 1, 1, "DY610", "BY611"}, {"Y", 5, 2, "DY633", "BY631"}, {"VK", 1, 1, "DVK610", "BVK611"}, {"VK", 1, 2, "DVKT610", "BVKT611"}, {"VL", 5, 1, "DVK633", "BVL631"}, {"VL", 17, 2, "DVKT696", "BVKT691"}, {"VK", 5, 0, std::nullopt, std::nullopt}, {"VL", 5, 3, std::nullopt, std::nullopt}, {"VK", 18, 1, std::nullopt, std::nullopt},  // no model
    };
    for (const Fall& f : faelle) {
        Verdichterzustand v;
        v.bauart = f.bauart;
        setzeTypenbezeichnungen(v);
        v.verdichterNr = f.verdichterNr;
        v.verdichterAnzahl = f.anzahl;
        EXPECT_EQ(dokumentname(v, Dokumentart::datenblatt), f.datenblatt) << f.bauart << f.verdichterNr << " x" << f.anzahl;
        EXPECT_EQ(dokumentname(v, Dokumentart::zeichnung), f.zeichnung) << f.bauart << f.verdichterNr << " x" << f.anzahl;
    }
}

// Type names are set directly here, bypassing setzeTypenbezeichnungen. Every one fails at least
// one shown condition: a path, a slash, four digits, two blanks, another design's code, a letter
// among the digits, or design X or an empty design.
TEST(Dokumentname, OnlyATypeNameOfItsOwnDesignAndThreeDigitsGivesOne) {
    for (const auto& [bauart, typ] : std::vector<std::pair<std::string, std::string>>{
             {"VK", "VK ../../etc/passwd"}, {"VK", "VK 61/"}, {"VK", "VK 6100"}, {"VK", "VK  61"}, {"VK", "Y 610"}, {"Y", "Y 6a0"}, {"X", "X 610"}, {"", " 610"}}) {
        Verdichterzustand v;
        v.bauart = bauart;
        v.verdichterNr = 1;
        v.modelle[1].typenbezeichnung = typ;
        EXPECT_FALSE(dokumentname(v, Dokumentart::datenblatt)) << typ;
        EXPECT_FALSE(dokumentname(v, Dokumentart::zeichnung)) << typ;
    }
}

// The version floor of 4 holds only for the readers that count on its scale; the Linux
// viewers' package versions (mupdf 1.21, zathura 0.5, xpdf 3.04, qpdfview 0.5) are no such
// versions, and an unknown version refuses nobody.
TEST(Readerpruefung, VersionFloorOnlyForTheNamedReaders) {
    // haupt is the reader's major version; nullopt stands for a version the shell could not read.
    struct Fall {
        std::string name;
        std::optional<int> haupt;
        Readerurteil urteil;
    };
    const std::vector<Fall> faelle = {
        {"AcroRd32.exe", 3, Readerurteil::veraltetMitHinweis},
        {"ACROEX32.EXE", 3, Readerurteil::veraltetMitHinweis},
        {"acroread", 3, Readerurteil::veraltetMitHinweis},
        {"AcroRd32.exe", 2, Readerurteil::ungeeignet},
        {"acroread", 2, Readerurteil::ungeeignet},
        {"acrord32.exe", 10, Readerurteil::geeignet},
        {"acroread", 9, Readerurteil::geeignet},
        {"acroread", std::nullopt, Readerurteil::geeignet},
        {"mupdf", 1, Readerurteil::geeignet},
        {"zathura", 0, Readerurteil::geeignet},
        {"xpdf", 3, Readerurteil::geeignet},
        {"qpdfview", 0, Readerurteil::geeignet},
        {"evince", 43, Readerurteil::geeignet},
        {"reader", std::nullopt, Readerurteil::geeignet},
    };
    // The checks compare names without regard to case: AcroRd32.exe, ACROEX32.EXE and acrord32.exe
    // all reach the Acrobat rule.
    for (const Fall& f : faelle) EXPECT_EQ(pruefeReader(f.name, f.haupt), f.urteil) << f.name;
}

// The desktop's shell with a version that the test gives; everything else is real.
class Testshell : public desktop::Pdfshell {
public:
    using Pdfshell::Pdfshell;
    // The version every lookup returns; setting it to nullopt makes the reader's version unknown.
    std::optional<desktop::FileVersion> version;
    // Each program path whose version was asked for, in order, so a test can check the shell asked
    // once and about the stub itself.
    std::vector<std::string> versionGefragt;
    std::optional<desktop::FileVersion> fileVersion(const std::string& programm) override {
        versionGefragt.push_back(programm);
        return version;
    }
};

// Top-level windows by title; titles may be given or changed by the test between ticks.
class Fensterliste : public WindowService {
public:
    // Handle to title; the map's key order fixes which handle findWindow returns when two windows
    // share a title.
    std::map<Handle, std::string> fenster;
    std::vector<Handle> minimiert, geschlossen;
    // Counts findWindow calls, so a test can see how many lookups the timer ticks made.
    int suchen = 0;
    std::optional<Handle> findWindow(std::string_view titel) override {
        ++suchen;
        for (auto& [h, t] : fenster)
            if (t == titel) return h;
        return std::nullopt;
    }
    std::optional<std::string> title(Handle h) override {
        auto it = fenster.find(h);
        return it == fenster.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void minimizeWindow(Handle h) override { minimiert.push_back(h); }
    // Erasing the window as well means later title and findWindow calls no longer see a closed
    // window.
    void closeWindow(Handle h) override {
        geschlossen.push_back(h);
        fenster.erase(h);
    }
};

class Dokumente : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs of separate processes and tests out of each
        // other's folders; remove_all clears anything left by an aborted run.
        wurzel = fs::temp_directory_path() /
                 ("vemora dokumente " + std::to_string(::getpid()) + " " + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(wurzel);
        // The blank, dollar sign and semicolon in the folder name let the argument checks show the
        // path reaches the reader literally, with no shell expansion.
        programmordner = wurzel / "Programm $HOME;x";
        for (const fs::path& o : {programmordner, wurzel / "config", wurzel / "daten/applications", wurzel / "bin"}) fs::create_directories(o);
        ::setenv("XDG_CONFIG_HOME", (wurzel / "config").c_str(), 1);  // the display settings
        orte.config = {wurzel / "config"};
        orte.data = {wurzel / "daten"};
        shell = std::make_unique<Testshell>(orte);
        // Version 10 is above the floor of 4, so the default reader is suitable.
        shell->version = desktop::FileVersion{10, 0, 0, 0};
        schreibe(programmordner / "Vemora.pdf", "%PDF-1.4\n");
        // These two names match the first selection the welcome steps below lead to (type Y 617).
        // Only the header is written, since the stub never reads the file.
        for (const char* d : {"DY617.fdf", "BY611.fdf"}) schreibe(programmordner / d, "%FDF-1.2\n");
        richteReaderEin("reader");

        // Fresh values on each SetUp, because some tests call TearDown and SetUp again inside one
        // test, which leaves the previous scripted dialogs and windows in place.
        dialoge = forms::ScriptedDialogs{};
        fenster = Fensterliste{};
        app = std::make_unique<forms::Application>();
        app->setPath(programmordner.string());
        app->setDialogs(&dialoge);
        Programmdienste dienste;
        setzeDokumentdienste(dienste, *shell);
        programm = std::make_unique<Auswahlprogramm>(*app, std::move(dienste), &fenster);
        programm->starte();
        auto& logo = programm->logo;
        // German, the welcome form's next step, then the refrigerant, then on to the main window.
        tue([&] { logo.option11.userClick(); });
        tue([&] { logo.befehl2.userClick(); });
        tue([&] { logo.kaltemitt[0].userClick(); });  // NH3, open type
        tue([&] { logo.weiter.userClick(); });
    }
    void TearDown() override {
        // The program is built on *app, so it goes before the application does.
        programm.reset();
        app.reset();
        fs::remove_all(wurzel);
    }

    void schreibe(const fs::path& datei, const std::string& text) const { std::ofstream(datei, std::ios::binary) << text; }
    // A stub reader under the given file name, associated with PDF documents; it writes its
    // arguments, one a line, into "gestartet.txt".
    void richteReaderEin(const std::string& name) {
        // Each call overwrites the script, the .desktop entry and the association, so a test can
        // swap in a reader under another name after SetUp.
        stub = wurzel / "bin" / name;
        const fs::path tmp = wurzel / "gestartet.tmp";
        // The script writes to a temporary file and then renames it, so gestartet() never reads a
        // half-written list.
        schreibe(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + tmp.string() + "\"\nmv \"" + tmp.string() +
                           "\" \"" + (wurzel / "gestartet.txt").string() + "\"\n");
        ::chmod(stub.c_str(), 0755);
        // The %f field code makes the launcher pass the document as one local file path.
        schreibe(wurzel / "daten/applications/reader.desktop",
                 "[Desktop Entry]\nType=Application\nName=Reader\nExec=\"" + stub.string() + "\" %f\n");
        schreibe(wurzel / "config/mimeapps.list", "[Default Applications]\napplication/pdf=reader.desktop\n");
    }
    std::vector<std::string> gestartet() const {
        // Polls for up to 600 × 100 ms = 60 s, because the reader starts as a separate process;
        // after the timeout, reading a missing file gives an empty list.
        for (int i = 0; i < 600 && !fs::exists(wurzel / "gestartet.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(wurzel / "gestartet.txt");
        std::vector<std::string> zeilen;
        for (std::string z; std::getline(in, z);) zeilen.push_back(z);
        // Removing the list makes the next call wait for the next start, not read this one again.
        fs::remove(wurzel / "gestartet.txt");
        return zeilen;
    }
    bool tue(const std::function<void()>& aktion) { return app->handle(aktion); }
    HauptForm& f() { return programm->f; }

    fs::path wurzel, programmordner, stub;
    desktop::XdgFolders orte;
    std::unique_ptr<Testshell> shell;
    forms::ScriptedDialogs dialoge;
    Fensterliste fenster;
    std::unique_ptr<forms::Application> app;
    std::unique_ptr<Auswahlprogramm> programm;
};

// Both document menu entries start enabled for the model chosen during SetUp.
TEST_F(Dokumente, MenuEntriesFollowTheCalculation) {
    ASSERT_EQ(programm->zustand.verdichter.bauart, "Y");
    EXPECT_TRUE(f().mnuBlatt.props().enabled);
    EXPECT_TRUE(f().mnuBild.props().enabled);
    // a duty that even a pair cannot cover: no compressor, no documents
    tue([&] { f().q10.userStep(25); });
    tue([&] { f().t0.userStep(-80); });
    // befehl1 recalculates; the message box reports that no model covers the duty.
    tue([&] { f().befehl1.userClick(); });
    EXPECT_FALSE(dialoge.messages.empty());
    EXPECT_FALSE(f().mnuBlatt.props().enabled);
    EXPECT_FALSE(f().mnuBild.props().enabled);
    // a duty that one model covers again
    tue([&] { f().t0.userStep(-20); });
    tue([&] { f().q10.userStep(0); });
    tue([&] { f().befehl1.userClick(); });
    EXPECT_TRUE(f().mnuBlatt.props().enabled);
    EXPECT_TRUE(f().mnuBild.props().enabled);
}

// The type is Y 617, so the data sheet is DY617 and the drawing BY611; both files were written
// during SetUp.
TEST_F(Dokumente, DataSheetAndDrawingHandedToTheReaderThenItsWindowMinimised) {
    const auto& typ = programm->zustand.verdichter.modelle[programm->zustand.verdichter.verdichterNr].typenbezeichnung;
    ASSERT_EQ(typ, "Y 617");
    tue([&] { f().mnuBlatt.userClick(); });
    EXPECT_TRUE(dialoge.messages.empty());
    EXPECT_EQ(programm->zustand.dokumente.browserOk, 1);
    EXPECT_EQ(programm->zustand.dokumente.browserPfad, stub.string());
    // The FileVersion {10, 0, 0, 0} is kept as dotted text.
    EXPECT_EQ(programm->zustand.dokumente.dateiVersion, "10.0.0.0");
    EXPECT_EQ(shell->versionGefragt, std::vector<std::string>{stub.string()});
    EXPECT_EQ(gestartet(), std::vector<std::string>{(programmordner / "DY617.fdf").string()});
    EXPECT_TRUE(f().timer1.props().enabled);

    // the reader's window comes up with the second title after two ticks
    tue([&] { f().timer1.tick(); });
    tue([&] { f().timer1.tick(); });
    // No window has either title yet, so no handle is stored and the timer keeps running.
    EXPECT_EQ(fenster.suchen, 4);
    EXPECT_EQ(programm->zustand.projekt.readerFenster, 0u);
    EXPECT_TRUE(f().timer1.props().enabled);
    // The unrelated window 7 is never touched; only 8, under the second title, is minimised.
    fenster.fenster = {{7, "Editor"}, {8, "Adobe Acrobat - [Vemora]"}};
    tue([&] { f().timer1.tick(); });
    EXPECT_EQ(fenster.minimiert, std::vector<WindowService::Handle>{8});
    EXPECT_EQ(programm->zustand.projekt.readerFenster, 8u);
    EXPECT_FALSE(f().timer1.props().enabled);

    // the drawing, with the first title found at once
    tue([&] { f().mnuBild.userClick(); });
    EXPECT_EQ(gestartet(), std::vector<std::string>{(programmordner / "BY611.fdf").string()});
    // Window 8 still exists; the new window 9 replaces it as readerFenster, and 8 is not minimised
    // again.
    fenster.fenster[9] = "Acrobat Reader - [Vemora]";
    tue([&] { f().timer1.tick(); });
    EXPECT_EQ(fenster.minimiert, (std::vector<WindowService::Handle>{8, 9}));
    EXPECT_EQ(programm->zustand.projekt.readerFenster, 9u);
    EXPECT_FALSE(f().timer1.props().enabled);
}

// Each case edits the fresh fixture before the click and lists the expected boxes. A missing
// manual or a missing association shows the hint and starts nothing, as does an Acrobat reader
// below 4. mupdf, any reader of unknown version and ACROEX32 at 4.0 open the sheet.
TEST_F(Dokumente, NoReaderAnOldReaderAndOneWithoutVersion) {
    struct Fall {
        std::string was;
        std::function<void()> vorher;
        std::vector<std::string> meldungen;  // texts, in order
        bool geoeffnet;
    };
    const std::string hinweis = readerHinweis("deutsch");
    const std::vector<Fall> faelle = {
        {"no manual", [&] { fs::remove(programmordner / "Vemora.pdf"); }, {hinweis}, false},
        {"no association", [&] { fs::remove(wurzel / "config/mimeapps.list"); }, {hinweis}, false},
        {"AcroRd32.exe 3.0.1.0", [&] { richteReaderEin("AcroRd32.exe"); shell->version = desktop::FileVersion{3, 0, 1, 0}; }, {hinweis}, false},
        {"acroread 3.0", [&] { richteReaderEin("acroread"); shell->version = desktop::FileVersion{3, 0, 0, 0}; }, {hinweis}, false},
        {"mupdf 1.21", [&] { richteReaderEin("mupdf"); shell->version = desktop::FileVersion{1, 21, 1, 0}; }, {}, true},
        {"no version", [&] { shell->version.reset(); }, {}, true},
        {"acroread, no version", [&] { richteReaderEin("acroread"); shell->version.reset(); }, {}, true},
        {"ACROEX32.EXE 4.0", [&] { richteReaderEin("ACROEX32.EXE"); shell->version = desktop::FileVersion{4, 0, 0, 0}; }, {}, true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        // Rebuilding the fixture undoes the previous case's removals and reader swaps.
        TearDown();
        SetUp();
        fall.vorher();
        // Drops boxes the welcome steps may have left, so only the click's boxes are compared.
        dialoge.messages.clear();
        tue([&] { f().mnuBlatt.userClick(); });
        std::vector<std::string> texte;
        for (const auto& m : dialoge.messages) {
            texte.push_back(m.text);
            EXPECT_EQ(m.title, "Brelmar Verdichter 9-2009");
            // The hint box is shown with style 64 and every other box with 0, always under the
            // program's fixed title.
            EXPECT_EQ(m.style, m.text == hinweis ? 64 : 0);
        }
        EXPECT_EQ(texte, fall.meldungen);
        EXPECT_EQ(programm->zustand.dokumente.browserOk, fall.geoeffnet ? 1 : 0);
        EXPECT_EQ(f().timer1.props().enabled, fall.geoeffnet);
        if (fall.geoeffnet) EXPECT_EQ(gestartet(), std::vector<std::string>{(programmordner / "DY617.fdf").string()});
        else EXPECT_FALSE(fs::exists(wurzel / "gestartet.txt"));
    }
}

// The reader check passes, but the document is missing. The user gets one box with style 48, the
// timer stays off and the reader is never started.
TEST_F(Dokumente, AReaderRemovedAfterASuccessfulCheckAndAMissingDocument) {
    fs::remove(programmordner / "DY617.fdf");
    tue([&] { f().mnuBlatt.userClick(); });
    // the user is told which document is missing, and no reader window is looked for
    ASSERT_EQ(dialoge.messages.size(), 1u);
    EXPECT_EQ(dialoge.messages[0].text, dokumentFehlerText("deutsch", "DY617.fdf", desktop::Pdfshell::fileMissing));
    EXPECT_EQ(dialoge.messages[0].style, 48);
    EXPECT_FALSE(f().timer1.props().enabled);
    EXPECT_FALSE(fs::exists(wurzel / "gestartet.txt"));
    dialoge.messages.clear();

    // The association is left in mimeapps.list but the .desktop entry it names is gone, so the
    // next request finds no reader.
    fs::remove(wurzel / "daten/applications/reader.desktop");
    tue([&] { f().mnuBild.userClick(); });
    ASSERT_EQ(dialoge.messages.size(), 1u);
    EXPECT_EQ(programm->zustand.dokumente.browserOk, 0);
    EXPECT_FALSE(fs::exists(wurzel / "gestartet.txt"));
}

// The hint text is pinned exactly in each language, including its line break and leading blanks.
TEST(Readerhinweis, BothLanguages) {
    EXPECT_EQ(readerHinweis("english"),
              "ACROBAT READER 4.0x or higher is not installed. Please install it to view the drawings and technical data.\n"
              "              Internet-Download-Address for Acrobat Reader: https://get.adobe.com/reader/");
    EXPECT_EQ(readerHinweis("deutsch"),
              "Um Zeichnungen bzw. technische Daten darstellen zu können, müssen Sie zuerst ACROBAT READER 4.0x oder höher "
              "installieren. \n             Internet-Download-Adresse für Acrobat Reader: https://get.adobe.com/reader/");
}

TEST_F(Dokumente, TheEndClosesTheMinimisedReaderWindowOnlyWhileItKeepsItsTitle) {
    // The first pass leaves the title as found; the second changes it after the window was
    // recorded.
    for (bool titelGeaendert : {false, true}) {
        SCOPED_TRACE(titelGeaendert);
        TearDown();
        SetUp();
        tue([&] { f().mnuBlatt.userClick(); });
        // Waits until the stub has run, so its start cannot land in a later pass's folder.
        gestartet();
        fenster.fenster = {{5, "Acrobat Reader - [Vemora]"}};
        tue([&] { f().timer1.tick(); });
        ASSERT_EQ(programm->zustand.projekt.readerFenster, 5u);
        if (titelGeaendert) fenster.fenster[5] = "Acrobat Reader - [Anderes]";
        // Answers the end dialog by clicking befehl1, which lets the program end.
        dialoge.modal.push_back([](forms::Form& form) { static_cast<AbschlussForm&>(form).befehl1.userClick(); });
        tue([&] { f().mnuEnde.userClick(); });
        EXPECT_TRUE(app->ended());
        // The recorded handle 5 is closed only when its title still matches. A renamed window is
        // left open.
        EXPECT_EQ(fenster.geschlossen, titelGeaendert ? std::vector<WindowService::Handle>{} : std::vector<WindowService::Handle>{5});
    }
}

}  // namespace
}  // namespace vemora
