// The main window on the Qt runtime (offscreen) at its fullest: nothing covers anything and
// every text fits its place; the compressor table's headers stay the same pixels however
// often they are printed again; numbers follow the user's regional settings on the screen
// and on the printed sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/forms/qt/image_surface.hpp"
#include "platform/forms/qt/runtime.hpp"
#include "platform/forms/regional_settings.hpp"
#include "platform/forms/text.hpp"
#include "tests/support/qt_programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/forms/programm.hpp"
#include "ui/printing/datenblatt.hpp"

namespace {

namespace vf = vemora::forms;

struct Rechteck {
    double links, oben, rechts, unten;
    bool schneidet(const Rechteck& r) const { return links < r.rechts && r.links < rechts && oben < r.unten && r.oben < unten; }
    bool enthaelt(const Rechteck& r) const { return r.links >= links && r.rechts <= rechts && r.oben >= oben && r.unten <= unten; }
};

// The printer of the tests: notes every text line it is given.
class MitschreibenderDrucker : public vf::QtPrinter {
public:
    std::vector<std::string> zeilen;

protected:
    void drawLine(double x, double y, std::string_view line) override {
        zeilen.emplace_back(line);
        QtPrinter::drawLine(x, y, line);
    }
};

struct Hauptfenster : testing::Test, vemora::test::QtProgrammsitzung {
    vemora::test::TestOrdner ordner{"vemora_hauptfenster"};

    ~Hauptfenster() override { programm.reset(); }

    void starte(vf::RegionalSettings gebietsschema = vf::RegionalSettings::german()) {
        erzeuge(vemora::mitDatenblatt({})).zustand.gebietsschema = gebietsschema;
        programm->starte();
    }

    // The control's place on the window (twips), through the picture boxes that hold it.
    static Rechteck lage(vf::Control& c) {
        const auto& s = c.props();
        Rechteck r{s.left, s.top, s.left + s.width, s.top + s.height};
        if (auto* box = dynamic_cast<vf::PictureBox*>(&c.parent())) {
            Rechteck b = lage(*box);
            r = {r.links + b.links, r.oben + b.oben, r.rechts + b.links, r.unten + b.oben};
        }
        return r;
    }
    static bool sichtbar(vf::Control& c) {
        if (!c.props().visible) return false;
        if (auto* box = dynamic_cast<vf::PictureBox*>(&c.parent())) return sichtbar(*box);
        return true;
    }
    static bool liegtIn(vf::Control& kind, vf::Control& behaelter) {
        for (vf::Container* p = &kind.parent(); p;) {
            auto* box = dynamic_cast<vf::PictureBox*>(p);
            if (!box) return false;
            if (box == &behaelter) return true;
            p = &box->parent();
        }
        return false;
    }

    // Everything that lies where it must not, as readable lines (empty: all in order).
    std::vector<std::string> fehlerDerAnordnung() {
        auto& f = programm->f;
        const auto& metrik = vf::ScreenMetrics::instance();
        std::vector<std::string> fehler;
        std::vector<vf::Control*> teile;
        for (vf::Control* c : f.allControls()) {
            auto k = c->kind();
            if (k == vf::ControlKind::Line || k == vf::ControlKind::Timer || k == vf::ControlKind::CommonDialog) continue;
            if (k == vf::ControlKind::Image && c->props().picture.empty()) continue;  // draws nothing
            if (sichtbar(*c)) teile.push_back(c);
        }
        const Rechteck fenster{0, 0, f.props().width, f.props().height};
        // The five input fields: frame and mouse label on the same place, and inside them
        // their fixed texts and displays (Part-given places); a frame is 2 pixels wide.
        const std::vector<std::pair<std::string, std::string>> felder = {
            {"Figur1(0)", "Option1"}, {"Figur1(1)", "Option2"}, {"Figur1(2)", "Option3"}, {"Figur1(3)", "Option4"}, {"Figur1(4)", "Option5"}};
        auto name = [](vf::Control& c) {
            return c.index() >= 0 ? c.name() + "(" + std::to_string(c.index()) + ")" : c.name();
        };
        auto feldVon = [&](vf::Control& c) -> std::optional<Rechteck> {
            for (vf::Control* x : teile)
                if (x != &c && x->kind() == vf::ControlKind::Shape && lage(*x).enthaelt(lage(c))) return lage(*x);
            return std::nullopt;
        };
        // Overlaps that the window's own layout gives (the fixed places of the window, the
        // result panel and the diagram):
        // - each field's frame and mouse label, and the field's fixed texts and display inside;
        // - the result panel's caption reaches 15 twips into the capacity field and the input
        //   legend above it and into the columns below it; the four columns overlap their
        //   neighbours by 15 to 45 twips;
        // - the capacity field frames the last line of the input summary;
        // - the axis title of the pressure axis (placed by the diagram) reaches into the
        //   subcooling field and its bar, and the " OK" label of the superheat group into the title of
        //   the enthalpy axis;
        // - the three decade digits lie over the middle of their bars;
        // - the label of the cycle's point 2, placed by the calculation beside the point,
        //   reaches the tc bar when the discharge end lies far right.
        const std::vector<std::pair<std::string, std::string>> gegeben = {
            {"Bezeichnung6", "b10"}, {"Bezeichnung6", "Text2"}, {"Daten", "Werte"}, {"Werte", "dt"}, {"dt", "Gr"}, {"Bezeichnung9", "Figur1(4)"}, {"Bezeichnung9", "Option5"}, {"Bezeichnung9", "Textq0"}, {"Anzeige2", "Figur1(0)"}, {"Anzeige2", "Option1"}, {"Anzeige2", "DeltaTu"}, {"Befehl1", "Anzeig1"}, {"Anzeige2", "dTu"}, {"tc", "Text11"}, {"Text1", "q10"}, {"Text3", "q1"}, {"Text4", "q00"}};
        auto erlaubt = [&](vf::Control& a, vf::Control& b) {
            auto ist = [&](vf::Control& c, const char* n) { return name(c) == n; };
            for (auto& [x, y] : gegeben)
                if ((ist(a, x.c_str()) && ist(b, y.c_str())) || (ist(b, x.c_str()) && ist(a, y.c_str()))) return true;
            for (auto& [figur, option] : felder)
                if ((ist(a, figur.c_str()) && ist(b, option.c_str())) || (ist(b, figur.c_str()) && ist(a, option.c_str())))
                    return true;
            if (ist(a, "Bezeichnung6") || ist(b, "Bezeichnung6")) {
                vf::Control& o = ist(a, "Bezeichnung6") ? b : a;
                for (const char* n : {"Figur1(4)", "Option5", "Daten", "Werte", "dt", "Gr"})
                    if (ist(o, n)) return true;
            }
            // a field's contents within the field
            for (auto [inneres, aeusseres] : {std::pair{&a, &b}, std::pair{&b, &a}})
                if ((aeusseres->kind() == vf::ControlKind::Shape || name(*aeusseres).rfind("Option", 0) == 0) &&
                    lage(*aeusseres).enthaelt(lage(*inneres)))
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < teile.size(); ++i) {
            vf::Control& a = *teile[i];
            const Rechteck ra = lage(a);
            if (!fenster.enthaelt(ra)) fehler.push_back(name(a) + " lies outside the window");
            for (std::size_t j = i + 1; j < teile.size(); ++j) {
                vf::Control& b = *teile[j];
                if (liegtIn(a, b) || liegtIn(b, a)) continue;
                if (ra.schneidet(lage(b)) && !erlaubt(a, b)) fehler.push_back(name(a) + " and " + name(b) + " overlap");
            }
            // The contents of a field keep off its frame.
            if (a.kind() != vf::ControlKind::Shape && name(a).rfind("Option", 0) != 0)
                if (auto feld = feldVon(a)) {
                    const Rechteck innen{feld->links + 30, feld->oben + 30, feld->rechts - 30, feld->unten - 30};
                    if (!(ra.links >= innen.links && ra.rechts <= innen.rechts))
                        fehler.push_back(name(a) + " touches the frame of its field");
                }
            // Texts fit their labels.
            const auto& s = a.props();
            if (a.kind() == vf::ControlKind::Label && !s.wordWrap) {
                const double rand = s.borderStyle == 1 ? 60 : 0;
                int zeilen = 0;
                const std::string sichtbarerText = vf::visibleText(s.text, s.font);
                for (auto zeile : vf::splitLines(sichtbarerText)) {
                    ++zeilen;
                    if (metrik.width(zeile, s.font) > s.width - rand + 0.5)
                        fehler.push_back(name(a) + ": \"" + std::string(zeile) + "\" is cut");
                }
                if (!s.text.empty() && zeilen * metrik.lineHeight(s.font) > s.height + 0.5)
                    fehler.push_back(name(a) + ": its lines are cut at the bottom");
            }
            // What is printed on a picture box lies inside it.
            if (a.kind() == vf::ControlKind::PictureBox) {
                for (const auto& op : static_cast<vf::PictureBox&>(a).canvasRaw().ops()) {
                    if (op.kind != vf::Canvas::Op::Text || op.text.text.empty()) continue;
                    const double breite = metrik.width(op.text.text, op.text.font);
                    if (op.text.x < -0.5 || op.text.x + breite > s.width + 0.5 ||
                        op.text.y + metrik.lineHeight(op.text.font) > s.height + 0.5)
                        fehler.push_back(name(a) + ": \"" + op.text.text + "\" reaches out of it");
                }
            }
        }
        return fehler;
    }
};

// Every refrigerant and line in both languages, with all 15 quantities, the largest capacity
// (four-digit values, a pair for the semi-hermetic lines) and hot cycles (the cooling note).
TEST_F(Hauptfenster, AtTheLargestContentsNothingCoversAnythingElse) {
    starte();
    auto& p = *programm;
    bool kuehlhinweis = false, paarhinweis = false;
    for (bool englisch : {false, true}) {
        for (int nr = 0; nr <= 10; ++nr) {
            if (nr == 0 && englisch) continue;
            SCOPED_TRACE((englisch ? "english " : "deutsch ") + std::to_string(nr));
            if (p.f.isLoaded()) tue([&] { p.f.mnuHaupt.userClick(); });
            waehle(englisch, nr);
            tue([&] {
                for (int i = 0; i < 15; ++i) p.anz.kontr[i].setValue(1);
            });
            struct Eingabe {
                int t0, tc, q10, q1, q00;
            };
            for (Eingabe e : {Eingabe{-20, 80, 25, 9, 9}, Eingabe{-50, 100, 25, 9, 9}, Eingabe{-40, 90, 3, 0, 0}}) {
                tue([&] {
                    p.f.t0.setValue(std::max(e.t0, p.f.t0.max()));
                    p.f.tc.setValue(std::min(e.tc, p.f.tc.min()));
                    p.f.q10.setValue(e.q10);
                    p.f.q1.setValue(e.q1);
                    p.f.q00.setValue(e.q00);
                    p.berechne();
                });
                kuehlhinweis |= p.f.bezeichnung17.props().visible;
                paarhinweis |= p.f.bezeichnung12.props().visible;
                for (const std::string& fehler : fehlerDerAnordnung()) ADD_FAILURE() << fehler;
                // and with each input group open: its bars, guide line and " OK" label
                using G = vemora::HauptForm::Gruppe;
                for (G g : {G::unterkuehlung, G::verfluessigung, G::verdampfung, G::ueberhitzung, G::kaelteleistung}) {
                    tue([&] { p.f.oeffneGruppe(g, vemora::HauptForm::Ziffern::zeigen, false); });
                    for (const std::string& fehler : fehlerDerAnordnung())
                        ADD_FAILURE() << fehler << " (group " << static_cast<int>(g) << ")";
                }
            }
            dialoge.messages.clear();
        }
    }
    EXPECT_TRUE(kuehlhinweis) << "no case showed the cooling note";
    EXPECT_TRUE(paarhinweis) << "no case showed the pair note";
}

// The table headers are printed again after every calculation: the same pixels each time.
TEST_F(Hauptfenster, TableHeaderAfterTwentyCalculationsAsAfterOne) {
    starte();
    waehle(false, 0);
    auto& f = programm->f;
    QWidget* n = runtime->window(f)->widgetOf(f.n);
    ASSERT_NE(n, nullptr);
    // The header lines reach down to the unit line (printed at 730 twips plus one line).
    const QRect kopf(0, 0, n->width(), 1050 / 15);
    QCoreApplication::processEvents();
    const QImage nachEiner = n->grab(kopf).toImage();
    for (int i = 0; i < 19; ++i) tue([&] { programm->berechne(); });
    const QImage nachZwanzig = n->grab(kopf).toImage();
    EXPECT_EQ(nachEiner, nachZwanzig);
}

// Under each locale: the decimal separator in the input displays, the result panel, the
// compressor table and the printed data sheet.
TEST_F(Hauptfenster, NumbersFollowTheRegionalSettings) {
    const char* lcAll = std::getenv("LC_ALL");
    const std::string vorher = lcAll ? lcAll : "";
    struct Fall {
        const char* ort;
        char trenner;
    };
    vf::RegionalSettings gebietsschemata[3];
    const Fall faelle[] = {{"C.UTF-8", '.'}, {"en_GB.UTF-8", '.'}, {"de_DE.UTF-8", ','}};
    for (int i = 0; i < 3; ++i) {
        ::setenv("LC_ALL", faelle[i].ort, 1);
        gebietsschemata[i] = vf::systemRegionalSettings();
    }
    if (lcAll) ::setenv("LC_ALL", vorher.c_str(), 1);
    else ::unsetenv("LC_ALL");

    for (int i = 0; i < 3; ++i) {
        const Fall& fall = faelle[i];
        SCOPED_TRACE(fall.ort);
        ASSERT_EQ(gebietsschemata[i].decimalSeparator, fall.trenner) << "is the locale generated?";
        if (!programm) starte(gebietsschemata[i]);
        else programm->zustand.gebietsschema = gebietsschemata[i];
        auto& p = *programm;
        if (p.f.isLoaded()) tue([&] { p.f.mnuHaupt.userClick(); });
        waehle(true, 6);
        const std::string punkt(1, fall.trenner);
        EXPECT_EQ(p.f.textTc.text(), "40" + punkt + "0");
        EXPECT_EQ(p.f.textq0.text(), "5" + punkt + "0");
        // A number with one separator (a date has two).
        auto zahl = [](char trenner) {
            return std::regex(std::string("(^|[^0-9.,])[0-9]+[") + trenner + "][0-9]+($|[^0-9.,])");
        };
        const std::regex eigenerTrenner = zahl(fall.trenner), andererTrenner = zahl(fall.trenner == '.' ? ',' : '.');
        bool imFeld = false;
        for (const auto& op : p.f.dt.canvasRaw().ops()) {
            EXPECT_FALSE(std::regex_search(op.text.text, andererTrenner)) << op.text.text;
            imFeld |= std::regex_search(op.text.text, eigenerTrenner);
        }
        EXPECT_TRUE(imFeld);
        EXPECT_TRUE(std::regex_search(p.f.werteZeile[1]->props().text, eigenerTrenner)) << p.f.werteZeile[1]->props().text;

        MitschreibenderDrucker drucker;
        drucker.setPdfFile((ordner.pfad() / "blatt.pdf").string());
        app.setPrinter(&drucker);
        dialoge.printers.push_back(true);
        tue([&] { p.f.mnuDrucken.userClick(); });
        app.setPrinter(&runtime->printer());
        int zahlen = 0;
        for (const std::string& zeile : drucker.zeilen) {
            EXPECT_FALSE(std::regex_search(zeile, andererTrenner)) << zeile;
            zahlen += std::regex_search(zeile, eigenerTrenner);
        }
        EXPECT_GT(zahlen, 10);
    }
}

// Qt's own dialogs and the runtime's error messages speak the language chosen on the
// welcome form.
TEST_F(Hauptfenster, DialogsAndErrorTextsInTheProgramsLanguage) {
    starte();
    auto knoepfe = [&] {
        QStringList texte;
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* b : box->buttons()) texte << b->text().remove('&');
                box->close();
            }
        });
        runtime->dialogs().messageBox("?", vf::msgbox::yesNo, "");
        texte.sort();
        return texte.join(' ').toStdString();
    };
    auto fehler = [&] {
        dialoge.messages.clear();
        app.handle([] { vf::raiseError(53); });
        return dialoge.messages.empty() ? std::string() : dialoge.messages.back().text;
    };
    EXPECT_EQ(knoepfe(), "Ja Nein");
    EXPECT_EQ(fehler(), "Laufzeitfehler '53':\n\nDatei nicht gefunden");
    tue([&] { programm->logo.option22.userClick(); });
    tue([&] { programm->logo.befehl2.userClick(); });
    EXPECT_EQ(knoepfe(), "No Yes");
    EXPECT_EQ(fehler(), "Run-time error '53':\n\nFile not found");
}

// What the window shows beyond its layout: menu separators as lines only, no text cursor
// in a display after a load, pictures drawn without reading a file each time (and never an
// empty file name), and the names of the display selection whole.
TEST_F(Hauptfenster, MenuFocusPicturesAndSelectionList) {
    starte();
    static QStringList meldungen;
    meldungen.clear();
    auto alterHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { meldungen << text; });
    auto& p = *programm;
    for (int ladung = 0; ladung < 2; ++ladung) {
        SCOPED_TRACE(ladung);
        if (p.f.isLoaded()) tue([&] { p.f.mnuHaupt.userClick(); });
        waehle(false, 0);
        vf::FormWindow* fenster = runtime->window(p.f);
        ASSERT_NE(fenster, nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(fenster->focusWidget()), nullptr) << "a text cursor in a display";
        for (int i = 0; i < 3; ++i) fenster->grab();
    }
    qInstallMessageHandler(alterHandler);
    EXPECT_EQ(meldungen.filter("file name").size(), 0) << meldungen.join('\n').toStdString();

    int trenner = 0;
    for (QAction* menue : runtime->window(p.f)->findChild<QMenuBar*>()->actions())
        if (menue->menu())
            for (QAction* a : menue->menu()->actions())
                if (a->isSeparator()) {
                    ++trenner;
                    EXPECT_TRUE(a->text().isEmpty()) << a->text().toStdString();
                }
    EXPECT_EQ(trenner, 2);

    // The display selection: every name within its bordered list, symbols and units within
    // their columns.
    tue([&] { p.f.mnuAnzeige.userClick(); });
    const auto& metrik = vf::ScreenMetrics::instance();
    const auto& liste = p.anz.bezeichnung13.props();
    for (auto name : vf::splitLines(liste.text))
        EXPECT_LE(metrik.width(name, liste.font), liste.width - 60) << std::string(name);
    for (vf::PictureBox* spalte : {&p.anz.bez11, &p.anz.bez15})
        for (const auto& op : spalte->canvasRaw().ops())
            if (op.kind == vf::Canvas::Op::Text) {
                EXPECT_LE(op.text.x + metrik.width(op.text.text, op.text.font), spalte->props().width) << op.text.text;
            }
}

}  // namespace
