// Scripted sessions of the selection program on the form runtime's model, with scripted
// dialogs: from the welcome form through the main window to the end.
#include "ui/forms/programm.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/project/anzeigeeinstellungen.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using forms::msgbox::no;
using forms::msgbox::yes;

// Windows of a reader program, by title; a title may change while pending events run.
class Lesefenster : public WindowService {
public:
    // Open windows of the fake reader, keyed by handle with their current titles.
    std::map<Handle, std::string> fenster;
    // An entry is never erased, so every later title() call for that handle writes the same title
    // again.
    std::map<Handle, std::string> titelNachEreignissen;  // applied on the first title check
    std::vector<Handle> geschlossen;

    // std::map iterates in ascending handle order, so among windows with equal titles the lowest
    // handle is returned.
    std::optional<Handle> findWindow(std::string_view titel) override {
        for (auto& [h, t] : fenster)
            if (t == titel) return h;
        return std::nullopt;
    }
    std::optional<std::string> title(Handle h) override {
        // A pending title change is applied before the lookup, so a caller that found a window by
        // one title can read a different one here.
        if (auto it = titelNachEreignissen.find(h); it != titelNachEreignissen.end()) fenster[h] = it->second;
        auto it = fenster.find(h);
        if (it == fenster.end()) return std::nullopt;
        return it->second;
    }
    // Every close request is recorded in order, and the window is forgotten so a later findWindow
    // no longer returns it.
    void closeWindow(Handle h) override {
        geschlossen.push_back(h);
        fenster.erase(h);
    }
};

// Each test gets its own temporary folder, a settings file path inside it and a program started
// with default services and the fake window service.
class Sitzung : public ::testing::Test, public test::Programmsitzung {
protected:
    void SetUp() override {
        // The folder is created first because ordner and prot are taken from its path.
        testOrdner = std::make_unique<test::TestOrdner>("vemora_sitzung");
        ordner = testOrdner->pfad();
        prot = ordner / "Vemora" / "prot.pro";
        starte(Programmdienste{}, &lesefenster);
    }
    void TearDown() override {
        // The program is destroyed before the folder is removed; reversing the order would delete
        // the folder while the program still exists.
        programm.reset();
        testOrdner.reset();
    }

    std::string datei() const {
        // Read in binary so line endings compare byte for byte; a missing file yields an empty
        // string.
        std::ifstream in(prot, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void schreibeDatei(const std::string& text) const {
        // The Vemora folder must exist before the file can be opened for writing.
        fs::create_directories(prot.parent_path());
        std::ofstream(prot, std::ios::binary) << text;
    }
    // Texts printed on a picture box, in order.
    static std::vector<std::string> texte(const forms::PictureBox& bild) {
        std::vector<std::string> t;
        // Only text operations are kept; lines and other drawing operations are skipped.
        for (const auto& op : bild.canvasRaw().ops())
            if (op.kind == forms::Canvas::Op::Text) t.push_back(op.text.text);
        return t;
    }
    void beenden(bool ja) {
        // Queues a handler for the next modal form; the cast requires that form to be the end
        // dialog, and ja picks befehl1, otherwise befehl2.
        dialoge.modal.push_back([ja](forms::Form& f) {
            auto& abschluss = static_cast<AbschlussForm&>(f);
            (ja ? abschluss.befehl1 : abschluss.befehl2).userClick();
        });
    }

    // Held by pointer so TearDown decides when the folder is removed.
    std::unique_ptr<test::TestOrdner> testOrdner;
    fs::path ordner, prot;
    Lesefenster lesefenster;
};

TEST_F(Sitzung, WelcomeToMainWindowWithItsFirstCalculation) {
    auto& logo = programm->logo;
    auto& f = programm->f;
    ASSERT_TRUE(logo.isLoaded());
    EXPECT_FALSE(programm->start.isLoaded());
    EXPECT_TRUE(logo.bild2.props().visible);
    // Continuing is disabled until a refrigerant has been chosen.
    EXPECT_FALSE(logo.weiter.props().enabled);
    EXPECT_EQ(programm->zustand.projekt.projektPfad, "Unbenannt");

    waehle(true, 6);  // R22 semi-hermetic

    EXPECT_FALSE(logo.isLoaded());
    ASSERT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.props().visible);
    // The streamed text is evaluated only when the expectation fails, so front() is read only when
    // there is a message.
    EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;
    EXPECT_EQ(f.props().caption, "Semi-hermetic compressors Project: Unbenannt");
    EXPECT_EQ(f.medium.props().text, " Refrigerant: R22");
    EXPECT_EQ(f.mnuEnde.props().caption, "&End");
    EXPECT_EQ(f.mnuDatum.props().caption.substr(0, 10), "created : ");
    EXPECT_EQ(f.tc.props().min, 110);
    EXPECT_EQ(f.t0.props().max, -90);
    EXPECT_EQ(f.textdTh.props().text, "20,0");
    EXPECT_EQ(f.textq0.props().text, "5,0");
    // diagram, cycle and compressor table
    EXPECT_FALSE(f.canvasRaw().ops().empty());
    // The cycle sketch no longer stands at its design position once the first calculation has
    // placed it.
    EXPECT_NE(f.kond.props().y1, 1500);
    EXPECT_FALSE(f.text15.props().text.empty());
    EXPECT_NE(f.werteZeile[0]->props().text.find("VK"), std::string::npos);
    EXPECT_FALSE(texte(f.n).empty());
    EXPECT_TRUE(f.mnuDrucken.props().enabled);
    // result panel: no settings file, so the first six quantities
    EXPECT_EQ(texte(f.dt).size(), 6u);
    EXPECT_EQ(texte(f.daten)[0], " condensing pressure");
    // Six rows of 200 each give 1200; five rows later give 1000, and a single row gives 200.
    EXPECT_EQ(f.daten.props().height, 1200);
    EXPECT_EQ(app.mousePointer(), 0);
    // the guide lines and the sketch's pressure and enthalpy lines are dotted, the cycle solid
    for (auto* l : {&f.linie1, &f.linie2, &f.linie3, &f.linie4, &f.linie5, &f.linie6, &f.linie7, &f.linie8, &f.linie9})
        EXPECT_EQ(l->props().borderStyle, forms::lineDot) << l->name();
    for (auto* l : {&f.kond, &f.vapor, &f.expan, &f.komp}) EXPECT_EQ(l->props().borderStyle, forms::lineSolid) << l->name();
}

TEST_F(Sitzung, EveryRefrigerantLoadsAndCalculates) {
    // Refrigerant numbers 0 to 10; even numbers run in English and odd ones in German.
    for (int nr = 0; nr <= 10; ++nr) {
        SCOPED_TRACE(nr);
        dialoge.messages.clear();
        if (nr > 0) {
            // From the second round on, the welcome form has to be loaded again before waehle can
            // choose.
            tue([&] { programm->f.mnuHaupt.userClick(); });
            ASSERT_TRUE(programm->logo.isLoaded());
        }
        waehle(nr % 2 == 0, nr);
        EXPECT_TRUE(dialoge.messages.empty()) << dialoge.messages.front().text;
        EXPECT_EQ(texte(programm->f.dt).size(), 6u);
        EXPECT_FALSE(programm->f.werteZeile[0]->props().text.empty());
    }
}

// A calculation that cannot run (R407C without its data folder) shows nothing that looks like
// a result beside its message: no cycle sketch, neither the one the window is designed with nor
// an earlier one, no values in the result panel and no compressor. The next calculation that
// runs shows them again.
TEST_F(Sitzung, AFailedCalculationShowsNoResult) {
    auto& f = programm->f;
    const std::vector<forms::Control*> skizze = {&f.kond, &f.vapor, &f.expan, &f.komp, &f.linie5, &f.linie6,
                                                 &f.linie7, &f.linie8, &f.linie9, &f.text10, &f.text11, &f.text12,
                                                 &f.text13, &f.text14, &f.text15, &f.text16, &f.text17, &f.text18};
    auto pruefe = [&](bool ergebnis) {
        for (forms::Control* c : skizze) EXPECT_EQ(c->visible(), ergebnis) << c->name();
        EXPECT_EQ(f.werteZeile[0]->props().text.empty(), !ergebnis);
        EXPECT_EQ(texte(f.dt).empty(), !ergebnis);  // the result panel's values
        EXPECT_EQ(texte(f.daten).size(), 6u);       // its names stay
        EXPECT_EQ(f.mnuDrucken.props().enabled, ergebnis);
    };
    // The program folder with the property library but without its data folder.
    const fs::path ohneDaten = ordner / "programm";
    fs::create_directories(ohneDaten);
    // Only the property library is linked into the program folder, so the data folder is missing
    // and the calculation for number 10 cannot run.
    fs::create_symlink(fs::path(VEMORA_BIN_DIR) / "libaserep32.so", ohneDaten / "libaserep32.so");
    std::string& programmPfad = programm->zustand.projekt.programmPfad;
    const std::string mitDaten = programmPfad;

    // The first round fails straight at the window's load; the second first runs a good
    // calculation and then fails, so a sketch from an earlier calculation must also be hidden.
    for (bool zuerstGerechnet : {false, true}) {
        SCOPED_TRACE(zuerstGerechnet ? "after a calculation that ran" : "at the window's load");
        dialoge.messages.clear();
        programmPfad = zuerstGerechnet ? mitDaten : ohneDaten.string() + "/";
        // Number 10 is the R407C case this test needs.
        waehle(false, 10);
        if (zuerstGerechnet) {
            pruefe(true);
            programmPfad = ohneDaten.string() + "/";
            tue([&] { f.befehl1.userClick(); });
        }
        // The failed calculation leaves exactly one message.
        ASSERT_EQ(dialoge.messages.size(), 1u);
        EXPECT_EQ(dialoge.messages[0].style, 16);
        pruefe(false);

        programmPfad = mitDaten;
        tue([&] { f.befehl1.userClick(); });
        // Messages are not cleared in between, so the count still being one shows the good
        // calculation added none.
        EXPECT_EQ(dialoge.messages.size(), 1u);
        pruefe(true);
        // Going home lets the next round load the window anew.
        tue([&] { f.mnuHaupt.userClick(); });
    }
}

TEST_F(Sitzung, InputGroupsOpenByPointing) {
    waehle(false, 0);
    auto& f = programm->f;
    struct Fall {
        forms::Control* ausloeser;
        bool klick;
        std::vector<forms::Control*> sichtbar;
        double okLeft, okTop;
        // The expected digit state carries over from case to case; -1 keeps the previous
        // expectation.
        int ziffern;  // -1 left as they were, 0 hidden, 1 shown
    };
    // Order matters: for example, the click on option1 hides the digits, textq0 leaves them
    // hidden, and option5 shows them again.
    const Fall faelle[] = {
        {&f.option5, false, {&f.q10, &f.q1, &f.q00, &f.dekade}, 5130, 1830, 1},
        {&f.textTu, false, {&f.dTu, &f.linie3}, 1620, 60, -1},
        {&f.option1, false, {&f.dTu, &f.linie3}, 1620, 60, -1},
        {&f.option1, true, {&f.dTu, &f.linie3}, 1620, 60, 0},
        {&f.textq0, false, {&f.q10, &f.q1, &f.q00, &f.dekade}, 5130, 1830, -1},
        {&f.option2, false, {&f.tc, &f.linie2}, 4020, 60, 0},
        {&f.option5, false, {&f.q10, &f.q1, &f.q00, &f.dekade}, 5130, 1830, 1},
        {&f.textTc, false, {&f.tc, &f.linie2}, 4020, 60, -1},
        {&f.option3, false, {&f.t0, &f.linie4}, 2460, 4320, 0},
        {&f.textT0, false, {&f.t0, &f.linie4}, 2460, 4320, -1},
        {&f.option4, false, {&f.dTh, &f.linie1}, 5010, 3750, 0},
        {&f.textdTh, false, {&f.dTh, &f.linie1}, 5010, 3750, -1},
    };
    std::vector<forms::Control*> alle = {&f.dTu, &f.linie3, &f.tc, &f.linie2, &f.t0, &f.linie4, &f.dTh, &f.linie1,
                                         &f.q10, &f.q1, &f.q00, &f.dekade};
    // The digit expectation starts from how the window was loaded.
    bool zifferSichtbar = f.text1.props().visible;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.ausloeser->name() + (fall.klick ? " click" : " move"));
        tue([&] { fall.klick ? fall.ausloeser->userClick() : fall.ausloeser->userMouseMove(0, 0, 10, 10); });
        for (forms::Control* c : alle) {
            // Every bar or guide line not listed for the case must be hidden, so opening one group
            // closes all others.
            bool soll = std::find(fall.sichtbar.begin(), fall.sichtbar.end(), c) != fall.sichtbar.end();
            EXPECT_EQ(c->props().visible, soll) << c->name();
        }
        EXPECT_TRUE(f.befehl1.props().visible);
        EXPECT_EQ(f.befehl1.props().left, fall.okLeft);
        EXPECT_EQ(f.befehl1.props().top, fall.okTop);
        if (fall.ziffern >= 0) zifferSichtbar = fall.ziffern == 1;
        // The three digit displays always share one visibility.
        for (auto* z : {&f.text1, &f.text3, &f.text4}) EXPECT_EQ(z->props().visible, zifferSichtbar);
    }
}

TEST_F(Sitzung, MovingABarShowsItsValueAndOkRecomputes) {
    waehle(false, 5);
    auto& f = programm->f;
    const double p0Vorher = programm->zustand.kreis.verdampfungsdruck;
    const std::string p0Text = f.text14.props().text;
    tue([&] { f.option3.userMouseMove(0, 0, 5, 5); });
    // A bar step is half a degree here: -20 steps give -10,0.
    tue([&] { f.t0.userStep(-20); });
    EXPECT_EQ(f.textT0.props().text, "-10,0");
    // nothing is computed by a bar
    EXPECT_EQ(programm->zustand.kreis.verdampfungsdruck, p0Vorher);
    tue([&] { f.befehl1.userClick(); });
    // A lower evaporating temperature gives a lower evaporating pressure after the recalculation.
    EXPECT_LT(programm->zustand.kreis.verdampfungsdruck, p0Vorher);
    EXPECT_NE(f.text14.props().text, p0Text);
    EXPECT_EQ(programm->zustand.kreis.verdampfungstemperatur, -10);

    // the capacity digits
    tue([&] { f.q10.userStep(25); });
    tue([&] { f.q1.userStep(9); });
    tue([&] { f.q00.userStep(9); });
    // The three digit bars combine as 25 × 10 + 9 + 9 × 0,1 = 259,9.
    EXPECT_EQ(f.textq0.props().text, "259,9");
    EXPECT_EQ(f.text1.props().text, "25");
    EXPECT_EQ(f.text3.props().text, "9 ,");
    EXPECT_EQ(f.text4.props().text, "9");
    EXPECT_DOUBLE_EQ(programm->zustand.kreis.sollKaelteleistung, 259.9);
    // typed text does not stay in a display
    tue([&] { f.textTu.userEdit("7"); });
    // The typed text is replaced by the value the display already showed.
    EXPECT_EQ(f.textTu.props().text, "0,0");
}

TEST_F(Sitzung, TenKelvinRule) {
    waehle(false, 1);
    auto& f = programm->f;
    // At step 0 the display shows 0,0 in the same colour as tc.
    tue([&] { f.t0.userStep(0); });
    EXPECT_EQ(f.textT0.props().text, "0,0");
    EXPECT_EQ(f.textT0.props().foreColor, f.textTc.props().foreColor);
    // tc at exactly t0 + 10 K: no warning
    tue([&] { f.tc.userStep(20); });
    EXPECT_TRUE(dialoge.messages.empty());
    EXPECT_EQ(f.textTc.props().text, "10,0");
    // one step lower: warned and put back
    tue([&] { f.tc.userStep(19); });
    ASSERT_EQ(dialoge.messages.size(), 1u);
    EXPECT_EQ(dialoge.messages[0].style, 48);
    EXPECT_EQ(dialoge.messages[0].title, "Hinweis /  Note");
    EXPECT_EQ(dialoge.messages[0].text,
              "Die Temperaturdifferenz zwischen tc und to \r\nmuß mindestens 10 K betragen !\r\n"
              "The temperature difference between tc and to\r\nmust be at least 10 K!");
    EXPECT_EQ(f.tc.props().value, 20);
    EXPECT_EQ(f.textTc.props().text, "10,0");
    // t0 above tc - 10 K: warned and put back
    tue([&] { f.t0.userStep(1); });
    ASSERT_EQ(dialoge.messages.size(), 2u);
    EXPECT_EQ(f.t0.props().value, 0);
    EXPECT_EQ(f.textT0.props().text, "0,0");
    // -0,5 keeps the 10 K gap, so there is no message, and the display turns blue.
    tue([&] { f.t0.userStep(-1); });
    EXPECT_EQ(f.textT0.props().text, "-0,5");
    EXPECT_EQ(f.textT0.props().foreColor, forms::rgb(0, 0, 255));
    EXPECT_EQ(dialoge.messages.size(), 2u);
}

TEST_F(Sitzung, TicksChangeThePanelAndTheSettingsFile) {
    waehle(false, 0);
    auto& f = programm->f;
    // The handler runs when the selection form opens: it unticks rows 0 and 4, ticks row 10,
    // switches the display off and closes.
    dialoge.modal.push_back([](forms::Form& form) {
        auto& anz = static_cast<AnzForm&>(form);
        anz.kontr[0].userClick();   // off
        anz.kontr[10].userClick();  // on
        anz.kontr[4].userClick();   // off: epsilon
        anz.option1.userClick();    // display off
        anz.aus.userClick();
    });
    tue([&] { f.mnuAnzeige.userClick(); });
    EXPECT_EQ(dialoge.modalForms.back(), "Anz");
    EXPECT_FALSE(programm->anz.props().visible);
    // The window runs in German, so the selection list starts with the German names.
    EXPECT_EQ(programm->anz.bezeichnung13.props().text.rfind(" Verflüssigungsdruck\n  Verdampfungsdruck\n", 0), 0u);
    // Five ticked rows of 200 each give 1000.
    EXPECT_EQ(f.daten.props().height, 1000);
    // With the display off, the columns and their caption are hidden although their contents are
    // drawn.
    EXPECT_FALSE(f.daten.props().visible);
    EXPECT_FALSE(f.bezeichnung6.props().visible);
    std::vector<std::string> namen = texte(f.daten);
    ASSERT_EQ(namen.size(), 5u);
    // The last drawn name is that of row 10, the highest ticked row.
    EXPECT_EQ(namen.back(), " spez. Verdichterarbeit");

    // closed from its window menu, the selection only hides and keeps its ticks
    dialoge.modal.push_back([](forms::Form& form) { form.userClose(); });
    tue([&] { f.mnuAnzeige.userClick(); });
    EXPECT_TRUE(programm->anz.isLoaded());
    EXPECT_FALSE(programm->anz.props().visible);

    // Declining the end keeps the window open, yet the settings file already holds the new choice.
    beenden(false);
    tue([&] { f.mnuEnde.userClick(); });
    EXPECT_TRUE(f.isLoaded());
    Anzeigeeinstellungen erwartet;
    // The six rows ticked at the start, without rows 0 and 4 and with row 10 added.
    erwartet.anzeigeAuswahl = {0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    erwartet.anzeigeAus = true;
    EXPECT_EQ(datei(), formatiereAnzeigezeile(erwartet));

    // The next start restores the choice.
    tue([&] { f.mnuHaupt.userClick(); });
    waehle(false, 0);
    EXPECT_EQ(texte(f.daten).size(), 5u);
    EXPECT_FALSE(f.werte.props().visible);
    // The switch for turning the display off comes back set.
    EXPECT_TRUE(programm->anz.option1.props().value);
}

TEST_F(Sitzung, SettingsFileShowsOnlyItsRowsAndANoTickPanel) {
    Anzeigeeinstellungen nurEpsilon;
    nurEpsilon.anzeigeAuswahl.fill(0);
    nurEpsilon.anzeigeAuswahl[4] = 1;
    schreibeDatei(formatiereAnzeigezeile(nurEpsilon));
    waehle(true, 2);
    auto& f = programm->f;
    ASSERT_EQ(texte(f.werte).size(), 1u);
    // The only row drawn is epsilon, so the last text operation is its symbol.
    EXPECT_EQ(f.werte.canvasRaw().ops().back().text.font.name, "symbol");
    EXPECT_EQ(f.gr.props().height, 200);

    // nothing ticked, display on: the caption above columns of height 0
    tue([&] { f.mnuHaupt.userClick(); });
    // Value-initialised ticks are all zero, and the display is left on.
    schreibeDatei(formatiereAnzeigezeile(Anzeigeeinstellungen{{}, false}));
    waehle(true, 2);
    EXPECT_EQ(f.daten.props().height, 0);
    EXPECT_TRUE(f.bezeichnung6.props().visible);
    EXPECT_TRUE(texte(f.dt).empty());
}

TEST_F(Sitzung, PressureRatioWithoutPressuresShowsNoInfinity) {
    waehle(false, 2);
    // as after a calculation that stopped before its pressures
    programm->zustand.kreis = Kreisprozess{};
    // A click on the symbol column redraws the panel from this state.
    tue([&] { programm->f.werte.userClick(); });
    auto werte = texte(programm->f.dt);
    ASSERT_EQ(werte.size(), 5u);  // six rows; the ratio's line stays empty
    EXPECT_EQ(werte[0], "0,00");
    EXPECT_EQ(werte[2], "0,00");  // the mass flow: row 3
    for (const auto& w : werte) EXPECT_EQ(w.find("inf"), std::string::npos);
    for (const auto& w : werte) EXPECT_EQ(w.find("nan"), std::string::npos);
}

TEST_F(Sitzung, CoolingNoteBlinksAfterAHotCalculation) {
    waehle(false, 0);
    auto& f = programm->f;
    // NH3 with a high condensing and a low evaporating temperature: water-cooled heads
    bool gefunden = false;
    // tc is raised in steps of 2 with t0 held low until a calculation enables the blink timer; the
    // assertion after the loop fails if none does.
    for (int tc = 40; tc <= 100 && !gefunden; tc += 2) {
        tue([&] { f.t0.userStep(-40); });
        tue([&] { f.tc.userStep(tc); });
        dialoge.messages.clear();
        tue([&] { f.befehl1.userClick(); });
        // An enabled timer marks a calculation that showed the cooling note.
        gefunden = f.zeit1.props().enabled;
    }
    ASSERT_TRUE(gefunden);
    EXPECT_TRUE(f.bezeichnung17.props().visible);
    const bool vorher = f.bild1.props().visible;
    // Each timer tick toggles the picture, so two ticks bring it back.
    tue([&] { f.zeit1.tick(); });
    EXPECT_NE(f.bild1.props().visible, vorher);
    tue([&] { f.zeit1.tick(); });
    EXPECT_EQ(f.bild1.props().visible, vorher);
    // a cooler calculation: no note, no blinking
    tue([&] { f.tc.userStep(40); });
    tue([&] { f.befehl1.userClick(); });
    // A cooler calculation switches both the timer and the note off again.
    EXPECT_FALSE(f.zeit1.props().enabled);
    EXPECT_FALSE(f.bezeichnung17.props().visible);
}

TEST_F(Sitzung, WindowAccessReportsUnknownControls) {
    waehle(false, 0);
    auto& zugang = programm->fenster;
    try {
        // An unknown control name raises runtime error 340.
        zugang.setzeText("Gibtsnicht", "x");
        FAIL();
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), 340);
    }
    EXPECT_THROW(zugang.wert("Text14"), forms::RuntimeError);
    // A form prefix that names no form fails as well, while Form1.TempA below reaches a control of
    // another form.
    EXPECT_THROW(zugang.setzeText("Keinform.Text1", "x"), forms::RuntimeError);
    zugang.setzeAktiviert("mnuBild", false);
    EXPECT_FALSE(programm->f.mnuBild.props().enabled);
    zugang.setzeText("Form1.TempA", "1,00");
    EXPECT_EQ(programm->form1.tempA.props().text, "1,00");
}

TEST_F(Sitzung, HomeGoesBackToTheLanguagePanel) {
    waehle(false, 3);
    auto& f = programm->f;
    tue([&] { f.tc.userStep(70); });
    // Going home unloads the main window and the selection form, and restarts the welcome form's
    // colour timer from 0.
    tue([&] { f.mnuHaupt.userClick(); });
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(programm->anz.isLoaded());
    auto& logo = programm->logo;
    ASSERT_TRUE(logo.isLoaded());
    EXPECT_TRUE(logo.props().visible);
    EXPECT_TRUE(logo.bild1.props().visible);
    EXPECT_TRUE(logo.zeit1.props().enabled);
    EXPECT_EQ(logo.farbZaehler, 0);
    waehle(false, 3);
    // The tc value set before going home is not kept; the bar is back at 80.
    EXPECT_EQ(f.tc.props().value, 80);  // every load starts from the design values
}

TEST_F(Sitzung, LanguageLabelsCycleThroughThePalette) {
    auto& logo = programm->logo;
    // After the first tick each label has its first colour.
    tue([&] { logo.zeit1.tick(); });
    EXPECT_EQ(logo.bezeichnung1.props().foreColor, 0x800000u);  // blue
    EXPECT_EQ(logo.bezeichnung2.props().foreColor, 0x00FFFFu);  // yellow
    // Fifteen more ticks bring the same two colours back.
    for (int i = 0; i < 15; ++i) tue([&] { logo.zeit1.tick(); });
    EXPECT_EQ(logo.bezeichnung1.props().foreColor, 0x800000u);
    EXPECT_EQ(logo.bezeichnung2.props().foreColor, 0x00FFFFu);
    // Choosing English stops the colour cycle and switches the welcome form's texts.
    tue([&] { logo.befehl2.userClick(); });
    EXPECT_FALSE(logo.zeit1.props().enabled);
    EXPECT_EQ(programm->zustand.sprache, "english");
    EXPECT_EQ(logo.befehl1.props().text, "Cancel");
    EXPECT_EQ(logo.halbherm.props().text, " Semi-hermetic\n  Compressors");
    EXPECT_FALSE(logo.bild2.props().visible);
}

TEST_F(Sitzung, EndFromTheWelcomeFormKeepsTheSavedSettings) {
    Anzeigeeinstellungen gespeichert;
    gespeichert.anzeigeAuswahl.fill(0);
    // Only row 7 is saved, so the file differs from the default choice.
    gespeichert.anzeigeAuswahl[7] = 1;
    const std::string zeile = formatiereAnzeigezeile(gespeichert);
    schreibeDatei(zeile);

    beenden(false);
    // The end button on the welcome form opens the end dialog; answering no keeps everything
    // loaded.
    tue([&] { programm->logo.befehl1.userClick(); });
    EXPECT_FALSE(app.ended());
    EXPECT_TRUE(programm->logo.isLoaded());
    EXPECT_EQ(dialoge.modalForms, std::vector<std::string>{"Abschluss"});
    // The file is still byte for byte the saved line, after declining and after ending alike.
    EXPECT_EQ(datei(), zeile);

    beenden(true);
    tue([&] { programm->logo.befehl1.userClick(); });
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(programm->logo.isLoaded());
    EXPECT_EQ(datei(), zeile);
}

TEST_F(Sitzung, EndDialogInEnglishAndEndWithJa) {
    waehle(true, 4);
    dialoge.modal.push_back([](forms::Form& form) {
        auto& a = static_cast<AbschlussForm&>(form);
        EXPECT_EQ(a.props().caption, "END OF PROGRAM");
        EXPECT_EQ(a.befehl1.props().text, "YES");
        EXPECT_EQ(a.bezeichnung1.props().text, "Do you wish to close this application?");
        a.befehl1.userClick();
    });
    tue([&] { programm->f.mnuEnde.userClick(); });
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(programm->f.isLoaded());
    // Without a settings file, the default first six rows are written, with the display on.
    EXPECT_EQ(datei(), formatiereAnzeigezeile(Anzeigeeinstellungen{{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false}));
    // no question on an unload by the program
    EXPECT_TRUE(dialoge.messages.empty());
}

TEST_F(Sitzung, ClosingTheMainWindowAsks) {
    waehle(false, 0);
    // Handles 11 and 12 carry the program's name in brackets, handle 13 does not.
    lesefenster.fenster = {{11, "Acrobat Reader - [Vemora]"}, {12, "Adobe Acrobat - [Vemora]"}, {13, "Editor"}};
    // the second reader window changes its title while pending events run: it stays open
    lesefenster.titelNachEreignissen = {{12, "Adobe Acrobat - [Anderes]"}};

    dialoge.answers.push_back(no);
    // Answering no keeps the window and the program running and writes no settings file.
    tue([&] { programm->f.userClose(); });
    ASSERT_EQ(dialoge.messages.size(), 1u);
    EXPECT_EQ(dialoge.messages[0].style, 36);
    EXPECT_EQ(dialoge.messages[0].text, "Möchten Sie die Anwendung wirklich beenden?");
    // The title is the German caption of refrigerant 0 with the project name.
    EXPECT_EQ(dialoge.messages[0].title, "Offene Verdichter      Projekt: Unbenannt");
    EXPECT_TRUE(programm->f.isLoaded());
    EXPECT_FALSE(fs::exists(prot));
    EXPECT_FALSE(app.ended());

    dialoge.answers.push_back(yes);
    tue([&] { programm->f.userClose(); });
    EXPECT_TRUE(app.ended());
    EXPECT_TRUE(fs::exists(prot));
    // Only the reader window whose title still matched when it was checked is closed.
    EXPECT_EQ(lesefenster.geschlossen, std::vector<WindowService::Handle>{11});
    EXPECT_FALSE(programm->anz.isLoaded());
}

TEST_F(Sitzung, ClosingTheWelcomeFormEndsWithoutWriting) {
    // befehl2 picks English before the project is opened.
    tue([&] { programm->logo.befehl2.userClick(); });
    // Opening a project loads the main window hidden and leaves the welcome form without a choice.
    tue([&] { programm->logo.option1.userClick(); });  // open a project: no project service yet
    EXPECT_TRUE(programm->f.isLoaded());
    EXPECT_FALSE(programm->f.props().visible);
    EXPECT_TRUE(programm->logo.isLoaded());
    EXPECT_FALSE(programm->logo.weiter.props().enabled);
    EXPECT_FALSE(programm->logo.option1.props().value);
    tue([&] { programm->logo.userClose(); });
    // Closing the welcome form ends the program, unloads the hidden main window and writes no
    // settings file.
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(programm->f.isLoaded());
    EXPECT_FALSE(fs::exists(prot));
}

TEST_F(Sitzung, OpenCancelledThenAnotherRefrigerant) {
    auto& logo = programm->logo;
    tue([&] { logo.befehl2.userClick(); });
    tue([&] { logo.option1.userClick(); });
    // The cancelled open leaves no refrigerant chosen.
    EXPECT_EQ(programm->zustand.kaeltemittelNr, 0);
    // Choosing number 6 and continuing then shows the window for R22.
    tue([&] { logo.kaltemitt[6].userClick(); });
    tue([&] { logo.weiter.userClick(); });
    EXPECT_TRUE(programm->f.props().visible);
    EXPECT_EQ(programm->f.medium.props().text, " Refrigerant: R22");
}

TEST_F(Sitzung, MenusInfoIntroductionAndMinimisedCaption) {
    waehle(true, 9);
    auto& f = programm->f;
    tue([&] { f.mnuInfo.userClick(); });
    tue([&] { f.mnuKurz.userClick(); });
    tue([&] { f.mnuHotline.userClick(); });
    ASSERT_EQ(dialoge.messages.size(), 3u);
    EXPECT_EQ(dialoge.messages[0].title, "Brelmar Verdichter 9-2009");
    EXPECT_EQ(dialoge.messages[0].text, "Programm-Version 9/2009 \r\n\r\nProgram Release 9/2009");
    EXPECT_EQ(dialoge.messages[1].title, "Short introduction");
    EXPECT_EQ(dialoge.messages[2].title, "Hotline");
    // The three menu messages are shown with style 0.
    for (const auto& m : dialoge.messages) EXPECT_EQ(m.style, 0);

    // Minimised, the caption shows the project name with a fixed suffix.
    tue([&] { f.userResize(f.props().width, f.props().height, forms::WindowState::Minimized); });
    EXPECT_EQ(f.props().caption, "Unbenannt / no named ");
    // Restoring the window brings back its full caption.
    tue([&] { f.userResize(f.props().width, f.props().height, forms::WindowState::Normal); });
    EXPECT_EQ(f.props().caption, "Open type compressor   Project: Unbenannt");

    // R407C overview on a double click of the small cycle picture
    tue([&] { f.image1.userDblClick(); });
    EXPECT_TRUE(programm->form1.props().visible);
    EXPECT_FALSE(programm->form1.pc.props().text.empty());
}

}  // namespace
}  // namespace vemora
