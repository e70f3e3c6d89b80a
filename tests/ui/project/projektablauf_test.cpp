// Scripted sessions that save projects from the main window and open them again, from its
// menu and from the welcome form, with the dialogs answered by a script.
#include "ui/project/projektablauf.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/kleines_dateisystem.hpp"
#include "tests/support/programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class Projekt : public ::testing::Test, public test::Programmsitzung {
protected:
    void SetUp() override {
        testOrdner = std::make_unique<test::TestOrdner>("vemora_projektablauf");
        ordner = testOrdner->pfad();
        starte(mitProjektdatei({}, [] { return 2026y / December / 14d; }));
    }
    void TearDown() override {
        programm.reset();
        testOrdner.reset();
    }

    void datei(std::string pfad) { dialoge.files.push_back(forms::FileAnswer{std::move(pfad), 1}); }
    void abbrechen() { dialoge.files.push_back(std::nullopt); }
    void speichern() {
        tue([&] { f().mnuSpeiu.userClick(); });
    }
    void oeffnen() {
        tue([&] { f().mnuOeff.userClick(); });
    }
    std::string pfad(const std::string& name) const { return (ordner / name).string(); }
    std::string inhalt(const std::string& p) const {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void schreibe(const std::string& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }
    std::vector<std::string> meldungen() const {
        std::vector<std::string> m;
        for (const auto& x : dialoge.messages) m.push_back(x.text);
        return m;
    }
    HauptForm& f() { return programm->f; }
    Projektzustand& projekt() { return programm->zustand.projekt; }
    std::vector<int> balken() {
        HauptForm& h = f();
        return {h.t0.props().value, h.tc.props().value, h.dTh.props().value, h.dTu.props().value,
                h.q10.props().value, h.q1.props().value, h.q00.props().value};
    }
    // The user moves a bar (its Change runs).
    void stelle(forms::ScrollBar& b, int wert) {
        tue([&] { b.userStep(wert); });
    }

    std::unique_ptr<test::TestOrdner> testOrdner;
    fs::path ordner;
};

TEST_F(Projekt, SavingTheNh3StartValuesWritesTheExampleFile) {
    waehle(false, 0);
    const std::string p = pfad("Kuehlhaus.NH3");
    datei(p);
    speichern();

    EXPECT_EQ(inhalt(p),
              " 0            -10            80            20            0             0             5             0 \r\n"
              "14            12            26\r\n");
    ASSERT_EQ(dialoge.fileRequests.size(), 1u);
    const forms::FileRequest& r = dialoge.fileRequests[0];
    EXPECT_EQ(r.kind, forms::FileRequest::Save);
    EXPECT_EQ(r.flags, 6);
    EXPECT_EQ(r.filter, "Ammoniak (*.NH3)|*.NH3");
    EXPECT_TRUE(dialoge.messages.empty());
    EXPECT_EQ(projekt().projektPfad, p);
    EXPECT_EQ(projekt().projektDateiname, "Kuehlhaus.NH3");
    EXPECT_EQ(projekt().projektDatum, "14.12.26");
    EXPECT_EQ(f().mnuDatum.props().caption, "Erstellt am: 14.12.26");
    EXPECT_EQ(f().props().caption, "Offene Verdichter      Projekt: " + p);
    EXPECT_EQ(projekt().fensterTitel, f().props().caption);
}

// Each refrigerant's project is saved from its window and opened again from the window of
// another refrigerant: the window switches over and shows the saved inputs, computed.
TEST_F(Projekt, EveryRefrigerantIsSavedAndOpenedBack) {
    struct Fall {
        int nr;
        const char* name;
        int t0, tc, dTh, dTu;
        const char* medium;
        const char* bild;
        const char* praefix;
        const char* typ;
    };  // typ: the first letter of the type name
    const Fall faelle[] = {
        {0, "a.nh3", -30, 70, 30, 4, " Refrigerant: NH3", "NH3.bmp", "Open type compressors  Project: ", "Y"},
        {5, "b.134", 0, 100, 10, 6, " Refrigerant: R134a", "R134a.bmp", "Semi-hermetic compressor Project: ", "V"},
        {2, "c.R22", -70, 60, 50, 2, " Refrigerant: R22", "R22.bmp", "Open type compressors  Project: ", "Y"},
        {7, "d.507", 10, 104, 120, 12, " Refrigerant: R507", "R507.bmp", "Semi-hermetic compressor Project: ", "V"},
        {4, "e.r12", -20, 40, 0, 0, " Refrigerant: R12", "R12.bmp", "Open type compressors  Project: ", "Y"},
        {10, "f.407", -20, 90, 20, 8, " Refrigerant: R407C", "R407C.bmp", "Semi-hermetic compressor Project: ", "V"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        waehle(true, fall.nr);
        stelle(f().tc, fall.tc);
        stelle(f().t0, fall.t0);
        stelle(f().dTh, fall.dTh);
        stelle(f().dTu, fall.dTu);
        stelle(f().q10, 1);
        stelle(f().q1, 2);
        stelle(f().q00, 4);
        const std::vector<int> gespeichert = balken();
        ASSERT_EQ(gespeichert, (std::vector<int>{fall.t0, fall.tc, fall.dTh, fall.dTu, 1, 2, 4}));
        datei(pfad(fall.name));
        speichern();
        ASSERT_TRUE(fs::exists(pfad(fall.name)));

        // Home, the window of another refrigerant, and the project opened from its menu.
        tue([&] { f().mnuHaupt.userClick(); });
        waehle(true, fall.nr == 0 ? 8 : 0);
        const auto diagrammVorher = f().canvasRaw().ops().size();
        datei(pfad(fall.name));
        oeffnen();

        const forms::FileRequest& r = dialoge.fileRequests.back();
        EXPECT_EQ(r.kind, forms::FileRequest::Open);
        EXPECT_EQ(r.flags, 4);
        EXPECT_EQ(r.filterIndex, fall.nr == 0 ? 3 : 1);
        EXPECT_EQ(programm->zustand.kaeltemittelNr, fall.nr);
        EXPECT_EQ(balken(), gespeichert);
        EXPECT_EQ(f().medium.props().text, fall.medium);
        EXPECT_EQ(fs::path(f().props().icon).filename(), fall.bild);
        EXPECT_EQ(f().props().caption, fall.praefix + pfad(fall.name));
        EXPECT_EQ(f().mnuDatum.props().caption, "created: 14.12.26");
        EXPECT_EQ(f().tc.props().min, grenzenFuer(fall.nr).tcOben);
        EXPECT_EQ(f().t0.props().max, grenzenFuer(fall.nr).t0Unten);
        EXPECT_EQ(f().dTh.props().max, grenzenFuer(fall.nr).dThRechts);
        // the displays followed the bars, the diagram is the new refrigerant's, the cycle computed
        EXPECT_EQ(f().textTc.props().text, forms::formatNumber(fall.tc * 0.5, "##0.0", {}));
        EXPECT_EQ(f().textq0.props().text, "12,4");
        EXPECT_NE(f().canvasRaw().ops().size(), diagrammVorher);
        EXPECT_NE(f().werteZeile[0]->props().text.find(fall.typ), std::string::npos) << f().werteZeile[0]->props().text;
        EXPECT_DOUBLE_EQ(programm->zustand.kreis.verdampfungstemperatur, fall.t0 * 0.5);
        EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;
        tue([&] { f().mnuHaupt.userClick(); });
        dialoge.messages.clear();
    }
}

TEST_F(Projekt, RefusedEndingsOfferTheDialogAgainAndCancelKeepsEverything) {
    waehle(false, 0);
    const std::string titel = f().props().caption, datum = f().mnuDatum.props().caption;
    datei(pfad("a.Nh3"));
    datei(pfad("a.FRX"));
    abbrechen();
    speichern();
    EXPECT_EQ(meldungen(), (std::vector<std::string>{"Dateiname muß mit ´.NH3´ oder ´.nh3´abschließen", "Dateiname ungültig"}));
    EXPECT_EQ(dialoge.messages[0].style, 16);
    EXPECT_EQ(dialoge.messages[0].title, "Hinweis");
    EXPECT_EQ(dialoge.fileRequests.size(), 3u);
    EXPECT_EQ(dialoge.fileRequests[1].fileName, pfad("a.Nh3"));  // the dialog starts from the refused name
    EXPECT_EQ(f().props().caption, titel);
    EXPECT_EQ(f().mnuDatum.props().caption, datum);
    EXPECT_EQ(projekt().projektPfad, "Unbenannt");
    EXPECT_FALSE(fs::exists(pfad("a.Nh3")));
    EXPECT_FALSE(fs::exists(pfad("a.FRX")));

    // English R134a: a name without extension, then a name that is accepted.
    tue([&] { f().mnuHaupt.userClick(); });
    waehle(true, 1);
    datei(pfad("Kuehlhaus"));
    datei(pfad("Kuehlhaus.134"));
    speichern();
    ASSERT_EQ(dialoge.messages.size(), 3u);
    EXPECT_EQ(dialoge.messages[2].text, "File name extension must be ´.134´");
    EXPECT_EQ(dialoge.messages[2].title, "Note");
    EXPECT_EQ(f().props().caption, "Open type compressors  Project: " + pfad("Kuehlhaus.134"));
    EXPECT_EQ(f().mnuDatum.props().caption, "created: 14.12.26");
}

TEST_F(Projekt, SaveFailuresReportTheirNumberOrAdvise) {
    waehle(false, 6);
    fs::create_directories(ordner / "ordner.R22");
    datei(pfad("fehlt/a.R22"));  // a folder that does not exist: 76, the dialog again
    datei("");                   // the dialog returned no name: quietly again
    datei(pfad("ordner.R22"));   // a place that cannot be written: the advice, and the end
    speichern();
    ASSERT_EQ(dialoge.messages.size(), 2u);
    EXPECT_EQ(dialoge.messages[0].text, "76Pfad nicht gefunden");
    EXPECT_EQ(dialoge.messages[0].style, 48);
    EXPECT_EQ(dialoge.messages[0].title, "Hinweis");
    EXPECT_EQ(dialoge.messages[1].text.rfind("Möglicherweise versuchen Sie auf einen nicht beschreibbaren\r\n", 0), 0u);
    EXPECT_EQ(dialoge.messages[1].style, 48);
    ASSERT_EQ(dialoge.fileRequests.size(), 3u);
    EXPECT_EQ(dialoge.fileRequests[1].fileName, "");  // cleared after the failure
    EXPECT_EQ(projekt().projektPfad, "Unbenannt");
    EXPECT_EQ(f().props().caption, "Halbhermetik-Verdichter   Projekt: Unbenannt");
}

// A name that leads to no file is reported and the dialog is offered again; a file that is
// there but is no project (ends early, holds text, values out of range, an unknown
// refrigerant, a named pipe or a device) is reported at once and ends the operation: nothing
// of it reaches the window, and no dialog follows.
TEST_F(Projekt, FaultyFilesAreReportedAndEndTheOperation) {
    waehle(false, 0);
    schreibe(pfad("kurz.R22"), " 2            -10            80 \r\n");
    schreibe(pfad("text.R22"), " 2  -10  achtzig  40  0  0  5  0 \r\n14  12  26\r\n");
    schreibe(pfad("bereich.507"), " 3  20  80  40  0  0  5  0 \r\n14  12  26\r\n");    // to 10 °C above R507's end
    schreibe(pfad("auswahl.NH3"), " 11  -10  80  40  0  0  5  0 \r\n14  12  26\r\n");  // no such refrigerant
    ASSERT_EQ(::mkfifo(pfad("rohr.NH3").c_str(), 0644), 0);                            // would wait for a writer
    fs::create_symlink("/dev/zero", pfad("null.NH3"));                                 // would never end
    const std::vector<int> vorher = balken();
    const std::string titel = f().props().caption;

    struct Fall {
        const char* name;
        std::string meldung;
    };
    for (const Fall& fall : {Fall{"kurz.R22", "62Einlesen hinter Dateiende"}, Fall{"text.R22", "13Typen unverträglich"},
                             Fall{"bereich.507", "380Unzulässiger Eigenschaftswert"},
                             Fall{"auswahl.NH3", "380Unzulässiger Eigenschaftswert"},
                             Fall{"rohr.NH3", "75Fehler beim Zugriff auf Pfad/Datei"},
                             Fall{"null.NH3", "75Fehler beim Zugriff auf Pfad/Datei"}}) {
        SCOPED_TRACE(fall.name);
        dialoge.messages.clear();
        dialoge.fileRequests.clear();
        datei(pfad(fall.name));
        oeffnen();
        EXPECT_EQ(meldungen(), std::vector<std::string>{fall.meldung});
        EXPECT_EQ(dialoge.fileRequests.size(), 1u);
        EXPECT_TRUE(dialoge.files.empty());
        dialoge.files.clear();
        for (const auto& m : dialoge.messages) EXPECT_EQ(std::make_pair(m.style, m.title), std::make_pair(48, std::string("Hinweis")));
        EXPECT_EQ(programm->zustand.kaeltemittelNr, 0);
        EXPECT_EQ(balken(), vorher);
        EXPECT_EQ(f().medium.props().text, " Kältemittel: NH3");
        EXPECT_EQ(f().props().caption, titel);
        EXPECT_EQ(projekt().projektPfad, "Unbenannt");
        EXPECT_EQ(projekt().projektDateiname, "");
    }

    // A missing file: the message and the dialog again, without the failed name.
    dialoge.messages.clear();
    dialoge.fileRequests.clear();
    datei(pfad("fehlt.NH3"));
    abbrechen();
    oeffnen();
    EXPECT_EQ(meldungen(), std::vector<std::string>{"53Datei nicht gefunden"});
    ASSERT_EQ(dialoge.fileRequests.size(), 2u);
    EXPECT_EQ(dialoge.fileRequests[1].fileName, "");
    EXPECT_EQ(projekt().projektPfad, "Unbenannt");
    EXPECT_EQ(projekt().projektDateiname, "fehlt.NH3");  // the name last taken from the dialog
}

std::set<std::string> namenIn(const fs::path& ordner) {
    std::set<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner)) namen.insert(e.path().filename().string());
    return namen;
}

// A project that a text editor of the desktop has saved starts with the UTF-8 byte order
// mark: it opens as any other.
TEST_F(Projekt, AProjectWithAByteOrderMarkOpens) {
    waehle(false, 0);
    schreibe(pfad("Editor.R22"), "\xEF\xBB\xBF 2            -20            80 40 0 1 2 3 \r\n05            03            26\r\n");
    datei(pfad("Editor.R22"));
    oeffnen();
    EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;
    EXPECT_EQ(programm->zustand.kaeltemittelNr, 2);
    EXPECT_EQ(balken(), (std::vector<int>{-20, 80, 40, 0, 1, 2, 3}));
    EXPECT_EQ(projekt().projektDatum, "05.03.26");
}

// Overwriting a project on a full disk fails with the general message and the dialog again;
// into a write-protected folder with the advice. Either way the old project stays byte for
// byte, and no new or temporary file is left behind. Where no file system can be mounted, a
// file size limit of the process makes the write fail instead.
TEST_F(Projekt, AFailedSaveKeepsTheOldProject) {
    const std::string alt =
        " 0            -20            60            20            0             1             2             3 \r\n"
        "01            02            25\r\n";
    waehle(false, 0);
    const std::string titel = f().props().caption;
    for (const bool schreibgeschuetzt : {false, true}) {
        SCOPED_TRACE(schreibgeschuetzt ? "write-protected" : "full");
        const fs::path ort = ordner / (schreibgeschuetzt ? "cd" : "voll");
        test::KleinesDateisystem platte(ort);
        if (!platte.bereit() && schreibgeschuetzt) GTEST_SKIP() << "no right to mount a file system here";
        const std::string p = (ort / "Kuehlhaus.NH3").string();
        schreibe(p, alt);
        if (schreibgeschuetzt) ASSERT_TRUE(platte.schreibschutz());
        else if (platte.bereit()) platte.voll();
        const std::set<std::string> vorher = namenIn(ort);

        dialoge.messages.clear();
        dialoge.fileRequests.clear();
        if (!schreibgeschuetzt) datei((ort / "neu.NH3").string());  // a new project first
        datei(p);
        abbrechen();
        if (platte.bereit()) {
            speichern();
        } else {
            rlimit alteGrenze{};
            ::getrlimit(RLIMIT_FSIZE, &alteGrenze);
            rlimit grenze = alteGrenze;
            grenze.rlim_cur = 16;
            const auto alterSignalweg = std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &grenze);
            speichern();
            ::setrlimit(RLIMIT_FSIZE, &alteGrenze);
            std::signal(SIGXFSZ, alterSignalweg);
        }

        if (schreibgeschuetzt) {
            ASSERT_EQ(dialoge.messages.size(), 1u);
            EXPECT_EQ(dialoge.messages[0].text.rfind("Möglicherweise versuchen Sie auf einen nicht beschreibbaren", 0), 0u);
            EXPECT_EQ(dialoge.fileRequests.size(), 1u);  // the advice ends the operation
        } else {
            const std::string voll = platte.bereit() ? "61Datenträger voll" : "57Geräte-E/A-Fehler";
            EXPECT_EQ(meldungen(), (std::vector<std::string>{voll, voll}));
            EXPECT_EQ(dialoge.fileRequests.size(), 3u);  // the dialog again after each
        }
        for (const auto& m : dialoge.messages) EXPECT_EQ(m.style, 48);
        EXPECT_EQ(inhalt(p), alt);
        EXPECT_EQ(namenIn(ort), vorher);
        EXPECT_EQ(projekt().projektPfad, "Unbenannt");
        EXPECT_EQ(f().props().caption, titel);
    }
}

TEST_F(Projekt, ASemiHermeticR22ProjectInAnNh3FileOpensAsItsSelectorSays) {
    waehle(false, 0);
    // saved on 05.03.2026, to 10 °C lies above the NH3 window's tc - 10 K: tc must be set first
    schreibe(pfad("Halle.NH3"),
             " 6            20             100            40             4              1              2             3 \r\n"
             "05            03            26\r\n");
    stelle(f().tc, 30);
    datei(pfad("Halle.NH3"));
    oeffnen();
    EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;  // no 10 K warning
    EXPECT_EQ(programm->zustand.kaeltemittelNr, 6);
    EXPECT_EQ(balken(), (std::vector<int>{20, 100, 40, 4, 1, 2, 3}));
    EXPECT_EQ(f().tc.props().min, 110);
    EXPECT_EQ(f().t0.props().max, -90);
    EXPECT_EQ(f().medium.props().text, " Kältemittel: R22");
    EXPECT_EQ(f().props().caption, "Halbhermetik-Verdichter  Projekt: " + pfad("Halle.NH3"));
    EXPECT_EQ(f().mnuDatum.props().caption, "Erstellt am: 05.03.26");
    EXPECT_EQ(projekt().projektDatum, "05.03.26");
    EXPECT_EQ(f().textT0.props().foreColor, f().textTc.props().foreColor);  // to above 0 °C: dark red

    // The other way round: to far below the present tc - 10 K is set before tc; to 0 °C is light blue.
    schreibe(pfad("Kalt.NH3"), " 0  0  20  50  0  0  5  0 \r\n14  12  26\r\n");
    datei(pfad("Kalt.NH3"));
    oeffnen();
    EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;
    EXPECT_EQ(balken(), (std::vector<int>{0, 20, 50, 0, 0, 5, 0}));  // NH3 keeps the file's superheat
    EXPECT_EQ(f().textT0.props().foreColor, forms::rgb(0, 0, 255));
}

TEST_F(Projekt, OpeningFromTheWelcomeForm) {
    // cancelled: the main window stays loaded and hidden, the welcome form open, OK disabled
    abbrechen();
    waehleOeffnen(false);
    auto& logo = programm->logo;
    EXPECT_TRUE(logo.isLoaded());
    EXPECT_TRUE(f().isLoaded());
    EXPECT_FALSE(f().props().visible);
    EXPECT_FALSE(logo.weiter.props().enabled);
    EXPECT_FALSE(logo.option1.props().value);
    EXPECT_EQ(projekt().oeffnenVomStart, 1);
    EXPECT_EQ(dialoge.fileRequests.back().filterIndex, 1);

    // chosen: the window is shown for the project's refrigerant and the welcome form is gone
    schreibe(pfad("p.407"), " 9  -20  70  30  2  2  0  5 \r\n14  12  26\r\n");
    datei(pfad("p.407"));
    tue([&] { logo.option1.userClick(); });
    EXPECT_FALSE(logo.isLoaded());
    EXPECT_TRUE(f().props().visible);
    EXPECT_EQ(projekt().oeffnenVomStart, 0);
    EXPECT_EQ(programm->zustand.kaeltemittelNr, 9);
    EXPECT_EQ(balken(), (std::vector<int>{-20, 70, 30, 2, 2, 0, 5}));
    EXPECT_EQ(f().props().caption, "Offene Verdichter      Projekt: " + pfad("p.407"));
    EXPECT_DOUBLE_EQ(programm->zustand.kreis.sollKaelteleistung, 20.5);
    EXPECT_EQ(app.mousePointer(), 0);
    EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;
}

// A project whose cycle is computed but for which no compressor fits (NH3 open-type at
// -30/+35 °C and 150 kW: beyond every model and pair), opened after a calculation at +40 °C:
// the result panel lists the cycle of the opened inputs, as the sketch beside it does, and
// none of the values of the calculation before. Saving, printing and the documents stay off.
TEST_F(Projekt, AProjectNoCompressorFitsShowsItsOwnCycleInTheResultPanel) {
    auto werte = [&] {
        std::vector<std::string> t;
        for (const auto& op : f().dt.canvasRaw().ops())
            if (op.kind == forms::Canvas::Op::Text) t.push_back(op.text.text);
        return t;
    };
    waehle(false, 0);
    const std::vector<std::string> vorher = werte();
    ASSERT_EQ(vorher.size(), 6u);
    ASSERT_EQ(vorher[0], "15,57");  // pc at +40 °C

    schreibe(pfad("gross.NH3"), " 0  -60  70  20  0  15  0  0 \r\n14  12  26\r\n");
    datei(pfad("gross.NH3"));
    oeffnen();
    ASSERT_FALSE(dialoge.messages.empty()) << "the selection did not fail";
    EXPECT_TRUE(f().werteZeile[0]->props().text.empty());  // no compressor
    const std::vector<std::string> nachher = werte();
    ASSERT_EQ(nachher.size(), 6u);
    EXPECT_EQ(nachher[0], "13,52");  // pc at +35 °C
    EXPECT_EQ(nachher[0], f().text15.props().text);
    EXPECT_EQ(nachher[1], f().text14.props().text);  // po at -30 °C
    for (std::size_t i = 0; i < nachher.size(); ++i) EXPECT_NE(nachher[i], vorher[i]) << "row " << i;
    for (auto* m : {&f().mnuDrucken, &f().mnuBlatt, &f().mnuSpeiu, &f().mnuBild}) EXPECT_FALSE(m->props().enabled);
}

}  // namespace
}  // namespace vemora
