// The main window driven with real input on an X server of its own (Xvfb): mouse clicks on
// the bars' arrows, keys, the wheel and thumb drags, and names typed into the file dialog; the
// keyboard alone on the welcome form and in the end dialog; all sent through XTest (xdotool), as a user gives them. The program runs on the GUI thread as in main(); a second thread sends the
// input and looks at the program only through calls queued to the GUI thread.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/forms/qt/runtime.hpp"
#include "tests/support/eigener_xserver.hpp"
#include "tests/support/programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/forms/programm.hpp"
#include "ui/project/projektablauf.hpp"

extern char** environ;

namespace {

namespace vf = vemora::forms;
using namespace std::chrono_literals;

using vemora::test::EigenerServer;

// Runs `xdotool` with the given arguments against the test's display; true when it succeeded.
bool xdotool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "xdotool");
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Punkt {
    int x, y;
};

// Where the parts of a Qt scroll bar lie on the screen, as its style draws them.
struct Balkenlage {
    Punkt oberesEnde, unteresEnde, daumen;  // the ▲/◀ arrow, the ▼/▶ arrow, the thumb's centre
    Punkt daumenFern;                       // the thumb near its lower (right) edge
    bool senkrecht;
    // The thumb's place along the bar: smaller towards the top or left end.
    int daumenLage() const { return senkrecht ? daumen.y : daumen.x; }
};

Balkenlage lageVon(QScrollBar* bar) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    auto rechteck = [&](QStyle::SubControl teil) { return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, teil, bar); };
    auto punkt = [&](QPoint lokal) {
        QPoint p = bar->mapToGlobal(lokal);
        return Punkt{p.x(), p.y()};
    };
    const QRect daumen = rechteck(QStyle::SC_ScrollBarSlider);
    const bool senkrecht = bar->orientation() == Qt::Vertical;
    const QPoint fern = senkrecht ? QPoint(daumen.center().x(), daumen.bottom() - 1) : QPoint(daumen.right() - 1, daumen.center().y());
    return {punkt(rechteck(QStyle::SC_ScrollBarSubLine).center()), punkt(rechteck(QStyle::SC_ScrollBarAddLine).center()),
            punkt(daumen.center()), punkt(fern), senkrecht};
}

// The keys that reached a window of the program (counted when a window receives a key's
// release), so that a test knows that all it sent has arrived.
struct Tastenzaehler : QObject {
    std::atomic<int> angekommen{0};
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(o)) ++angekommen;
        return false;
    }
};

class EchteEingabe : public testing::Test {
protected:
    static inline EigenerServer* server = nullptr;

    static void SetUpTestSuite() { server = new EigenerServer("1024x768x24"); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (server->name.empty()) GTEST_SKIP() << "Xvfb could not start";
        setenv("DISPLAY", server->name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        app.setPath(VEMORA_BIN_DIR);
        runtime = std::make_unique<vf::QtRuntime>(app);
        programm = std::make_unique<vemora::Auswahlprogramm>(app, vemora::mitProjektdatei({}));
        programm->zustand.gebietsschema = vf::RegionalSettings::german();
        programm->starte();
        // Counts every message box that opens.
        meldungen = std::make_unique<Meldungszaehler>();
        qApp->installEventFilter(meldungen.get());
        qApp->installEventFilter(&tasten);
    }
    void TearDown() override {
        if (meldungen) qApp->removeEventFilter(meldungen.get());
        qApp->removeEventFilter(&tasten);
        programm.reset();
        runtime.reset();
    }

    // Chooses German, the refrigerant and "OK" on the welcome form, as a user would.
    void waehle(int kaeltemittel) {
        vemora::test::waehleAufLogo(programm->logo, false, kaeltemittel, [&](auto aktion) { app.handle(aktion); });
    }

    // Runs `ablauf` on a thread of its own while this thread runs the program's event loop.
    void treibe(const std::function<void()>& ablauf) {
        std::thread treiber([&] {
            ablauf();
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        QApplication::exec();
        treiber.join();
    }

    // Runs `f` on the GUI thread and returns its result (called from the driving thread).
    template <class F>
    auto imProgramm(F f) -> std::decay_t<decltype(f())> {
        std::decay_t<decltype(f())> ergebnis{};
        QMetaObject::invokeMethod(
            qApp, [&] { ergebnis = f(); }, Qt::BlockingQueuedConnection);
        return ergebnis;
    }
    // Waits until `bedingung` holds on the GUI thread; false after the time ran out.
    bool warteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds zeit = 3s) {
        const auto ende = std::chrono::steady_clock::now() + zeit;
        while (std::chrono::steady_clock::now() < ende) {
            if (imProgramm(bedingung)) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Lets the program handle what is queued and what the auto-repeat of a bar would send.
    void ruhe(std::chrono::milliseconds zeit = 300ms) {
        std::this_thread::sleep_for(zeit);
        imProgramm([] { return true; });
    }

    QScrollBar* qtBalken(vf::ScrollBar& bar) {
        return qobject_cast<QScrollBar*>(runtime->window(programm->f)->widgetOf(bar));
    }
    Balkenlage lage(vf::ScrollBar& bar) {
        return imProgramm([&] { return lageVon(qtBalken(bar)); });
    }
    // The screen point of a place on the main window's client area, in twips.
    Punkt aufF(double x, double y) {
        return imProgramm([&] {
            QWidget* flaeche = qtBalken(programm->f.tc)->parentWidget();
            QPoint p = flaeche->mapToGlobal(QPoint(int(x / 15), int(y / 15)));
            return Punkt{p.x(), p.y()};
        });
    }
    int wert(vf::ScrollBar& bar) {
        return imProgramm([&] { return bar.value(); });
    }
    void zeige(Punkt p) { ASSERT_TRUE(xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)})); }
    // Runs a user action of the program (a menu command) without waiting for its end: it may
    // show a modal dialog that the driving thread answers.
    void starteImProgramm(std::function<void()> aktion) {
        QMetaObject::invokeMethod(
            qApp, [this, aktion = std::move(aktion)] { app.handle(aktion); }, Qt::QueuedConnection);
    }
    // The file dialog shown now, or null (on the GUI thread).
    static QFileDialog* offenerDateidialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    // The text of the message box shown now, or nothing (on the GUI thread).
    static std::optional<std::string> offeneMeldung() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box->text().toStdString();
        return std::nullopt;
    }
    // Types `name` into the name field of the file dialog shown now (waits for it) and presses
    // Enter or clicks the dialog's Save/Open button, as a user does.
    void tippeInDateidialog(const std::string& name, bool perKnopf = false) {
        ASSERT_TRUE(warteBis([] { return offenerDateidialog() != nullptr; })) << "no file dialog";
        ASSERT_TRUE(warteBis([] {
            auto* d = offenerDateidialog();
            auto* feld = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            return feld && feld->hasFocus() && d->isActiveWindow();
        })) << "the name field has no keyboard focus";
        ASSERT_TRUE(xdotool({"type", "--delay", "20", name}));
        ASSERT_TRUE(warteBis([&] {
            auto* feld = offenerDateidialog()->findChild<QLineEdit*>("fileNameEdit");
            return feld->text().toStdString() == name;
        })) << "the name did not arrive";
        if (!perKnopf) {
            ASSERT_TRUE(xdotool({"key", "Return"}));
            return;
        }
        const Punkt knopf = imProgramm([] {
            for (auto* b : offenerDateidialog()->findChildren<QPushButton*>())
                if (b->isDefault()) {
                    const QPoint p = b->mapToGlobal(b->rect().center());
                    return Punkt{p.x(), p.y()};
                }
            return Punkt{-1, -1};
        });
        ASSERT_GE(knopf.x, 0) << "no Save/Open button";
        klicke(knopf);
    }
    void klicke(Punkt p) {
        zeige(p);
        ASSERT_TRUE(xdotool({"click", "1"}));
    }

    // Presses `keys` (xdotool's names) on the window of `form`, which gets the keyboard first
    // (there is no window manager to give it), and waits until the program has handled them.
    void druecke(vf::Form& form, const std::vector<std::string>& keys) {
        ASSERT_NO_FATAL_FAILURE(gibTastatur(form));
        const int vorher = tasten.angekommen;
        std::vector<std::string> argv = {"key", "--delay", "20"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        ASSERT_TRUE(xdotool(argv));
        ASSERT_TRUE(warteBis([&] { return tasten.angekommen >= vorher + int(keys.size()); }))
            << tasten.angekommen - vorher << " of " << keys.size() << " keys arrived";
        imProgramm([] { return true; });  // what the last key started has run
    }
    // Gives the window of `form` the keyboard, as a window manager does with a window that
    // opens or that the user clicks.
    void gibTastatur(vf::Form& form) {
        const std::string fenster = std::to_string(imProgramm([&] { return runtime->window(form)->winId(); }));
        for (int versuch = 0; versuch < 10; ++versuch) {
            if (warteBis([&] { return runtime->window(form)->isActiveWindow(); }, 300ms)) return;
            xdotool({"windowfocus", fenster});
        }
        FAIL() << form.name() << " does not get the keyboard";
    }
    // The name of the control of `form` that has the keyboard focus, or what has it instead.
    std::string fokusIn(vf::Form& form) {
        return imProgramm([&] {
            QWidget* fokus = QApplication::focusWidget();
            for (vf::Control* c : form.allControls())
                if (fokus && runtime->window(form)->widgetOf(*c) == fokus) return c->name();
            return std::string(fokus ? fokus->metaObject()->className() : "nothing");
        });
    }

    struct Meldungszaehler : QObject {
        std::atomic<int> anzahl{0};
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o)) ++anzahl;
            return false;
        }
    };
    // The message boxes open now (on the GUI thread), and from the driving thread.
    static int offeneMeldungenJetzt() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QMessageBox*>(w) && w->isVisible();
        return n;
    }
    int offeneMeldungen() { return imProgramm(offeneMeldungenJetzt); }
    // Clicks the "OK" (or another) button of the open message box.
    void bestaetigeMeldung(QMessageBox::StandardButton knopf = QMessageBox::Ok) {
        Punkt ok = imProgramm([knopf] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    if (QAbstractButton* b = box->button(knopf)) {
                        QPoint p = b->mapToGlobal(b->rect().center());
                        return Punkt{p.x(), p.y()};
                    }
            return Punkt{-1, -1};
        });
        ASSERT_GE(ok.x, 0) << "no message box with that button";
        klicke(ok);
    }

    vf::Application app;
    std::unique_ptr<vf::QtRuntime> runtime;
    std::unique_ptr<vemora::Auswahlprogramm> programm;
    std::unique_ptr<Meldungszaehler> meldungen;
    Tastenzaehler tasten;
};

// Every bar moves its value towards the end whose arrow, key, wheel turn or page key was used,
// and its thumb moves the same way; a drag of the thumb to an end gives that end's value.
TEST_F(EchteEingabe, EveryBarMovesValueAndThumbToTheEndUsed) {
    waehle(1);  // R134a, open type
    auto& f = programm->f;
    struct Fall {
        vf::ScrollBar* bar;
        double feldX, feldY;        // a point of the bar's input field (twips)
        int start;                  // a value away from both ends
        const char *hin, *zurueck;  // the keys towards the top (left) end and back
    };
    const Fall faelle[] = {
        {&f.dTu, 560, 300, 6, "Left", "Right"},
        {&f.tc, 2750, 280, 90, "Up", "Down"},
        {&f.t0, 1100, 4600, -10, "Up", "Down"},
        {&f.dTh, 4400, 3380, 40, "Left", "Right"},
        {&f.q10, 5700, 1520, 12, "Up", "Down"},
        {&f.q1, 5700, 1520, 5, "Up", "Down"},
        {&f.q00, 5700, 1520, 4, "Up", "Down"},
    };
    treibe([&] {
        for (const Fall& fall : faelle) {
            vf::ScrollBar& bar = *fall.bar;
            SCOPED_TRACE(bar.name());
            const int oben = imProgramm([&] { return bar.min(); });
            const int richtung = oben > imProgramm([&] { return bar.max(); }) ? 1 : -1;  // towards the top value
            // Open the input group by pointing at its field, then start from a middle value.
            zeige(aufF(fall.feldX, fall.feldY));
            ASSERT_TRUE(warteBis([&] { return bar.visible(); })) << "the group did not open";
            imProgramm([&] { return app.handle([&] { bar.setValue(fall.start); }); });
            ruhe();
            const Balkenlage vorher = lage(bar);

            // One input towards the top end, one back: value and thumb go that way and return.
            auto pruefe = [&](const char* wie, const std::function<void()>& hin, const std::function<void()>& zurueck,
                              int schritte) {
                SCOPED_TRACE(wie);
                const int erwartet = fall.start + richtung * schritte;
                hin();
                warteBis([&] { return bar.value() == erwartet; });
                ruhe();
                EXPECT_EQ(wert(bar), erwartet);
                // (one step of a long bar may move the thumb by less than a pixel)
                EXPECT_LE(lage(bar).daumenLage(), vorher.daumenLage()) << "the thumb went the other way";
                const Balkenlage nachHin = lage(bar);
                const int nachHinWert = wert(bar);
                zurueck();
                warteBis([&] { return bar.value() != nachHinWert; });
                ruhe();
                EXPECT_LT((wert(bar) - erwartet) * richtung, 0) << "no step back towards the other end";
                EXPECT_GE(lage(bar).daumenLage(), nachHin.daumenLage());
                imProgramm([&] { return app.handle([&] { bar.setValue(fall.start); }); });
                ruhe();
            };
            pruefe(
                "arrows", [&] { klicke(vorher.oberesEnde); }, [&] { klicke(vorher.unteresEnde); }, 1);
            // The click gave the bar the keyboard focus.
            pruefe(
                "keys", [&] { xdotool({"key", fall.hin}); }, [&] { xdotool({"key", fall.zurueck}); }, 1);
            const int seite = imProgramm([&] { return bar.largeChange(); });
            const int radSchritte = std::min(seite, imProgramm([] { return QApplication::wheelScrollLines(); }));
            // (over the lower arrow: the decade bars' digits lie over the middle of their bars)
            pruefe(
                "wheel", [&] { zeige(vorher.unteresEnde); xdotool({"click", "4"}); }, [&] { xdotool({"click", "5"}); },
                radSchritte);
            const int seitenSchritte = std::min(seite, richtung > 0 ? oben - fall.start : fall.start - oben);
            pruefe(
                "page keys", [&] { xdotool({"key", "Prior"}); }, [&] { xdotool({"key", "Next"}); }, seitenSchritte);

            // From the bottom (right) end, the thumb dragged onto the top (left) arrow: the bar's
            // top value, thumb at that end.
            imProgramm([&] { return app.handle([&] { bar.setValue(bar.max()); }); });
            ruhe();
            const Balkenlage l = lage(bar);
            xdotool({"mousemove", std::to_string(l.daumenFern.x), std::to_string(l.daumenFern.y), "mousedown", "1"});
            xdotool({"mousemove", std::to_string(l.oberesEnde.x), std::to_string(l.oberesEnde.y)});
            ruhe(100ms);
            xdotool({"mouseup", "1"});
            warteBis([&] { return bar.value() == oben; });
            ruhe();
            EXPECT_EQ(wert(bar), oben) << "drag";
            EXPECT_LT(lage(bar).daumenLage(), vorher.daumenLage()) << "drag";
        }
    });
}

// At the 10 K limit, every kind of input that lowers tc gives exactly one warning, which one
// "OK" closes; tc is then back at the limit and the window still answers.
TEST_F(EchteEingabe, TenKelvinWarningOncePerInput) {
    waehle(0);  // NH3
    auto& f = programm->f;
    treibe([&] {
        const std::vector<std::pair<const char*, std::function<void(const Balkenlage&)>>> eingaben = {
            {"click on the lower arrow", [&](const Balkenlage& l) { klicke(l.unteresEnde); }},
            {"lower arrow held", [&](const Balkenlage& l) {
                 zeige(l.unteresEnde);
                 xdotool({"mousedown", "1"});
                 std::this_thread::sleep_for(1500ms);
                 xdotool({"mouseup", "1"});
             }},
            {"Down key", [&](const Balkenlage& l) {
                 klicke(l.daumen);  // the focus, without a step
                 xdotool({"key", "Down"});
             }},
            {"thumb dragged down", [&](const Balkenlage& l) {
                 xdotool({"mousemove", std::to_string(l.daumen.x), std::to_string(l.daumen.y), "mousedown", "1"});
                 xdotool({"mousemove", std::to_string(l.unteresEnde.x), std::to_string(l.unteresEnde.y)});
                 std::this_thread::sleep_for(500ms);
                 xdotool({"mouseup", "1"});
             }},
        };
        zeige(aufF(2750, 280));  // the tc group
        ASSERT_TRUE(warteBis([&] { return f.tc.visible(); }));
        for (const auto& [wie, eingabe] : eingaben) {
            SCOPED_TRACE(wie);
            // to at its top (15 °C), tc at 25 °C: the limit.
            imProgramm([&] { return app.handle([&] { f.t0.setValue(30); f.tc.setValue(50); }); });
            ruhe();
            const int vorher = meldungen->anzahl;
            eingabe(lage(f.tc));
            ASSERT_TRUE(warteBis([&] { return offeneMeldungenJetzt() > 0; })) << "no warning";
            ruhe(1500ms);  // long enough for an arrow's auto-repeat to go on
            EXPECT_EQ(meldungen->anzahl - vorher, 1);
            EXPECT_EQ(offeneMeldungen(), 1);
            bestaetigeMeldung();
            ruhe(1500ms);
            EXPECT_EQ(offeneMeldungen(), 0) << "one OK must close the warning";
            EXPECT_EQ(meldungen->anzahl - vorher, 1);
            EXPECT_EQ(wert(f.tc), 50);
            EXPECT_EQ(imProgramm([&] { return f.textTc.text(); }), "25,0");
            if (offeneMeldungen() > 0) return;  // trapped: the rest cannot run
        }
        // The window still answers: the upper arrow raises tc.
        klicke(lage(f.tc).oberesEnde);
        warteBis([&] { return f.tc.value() == 51; });
        EXPECT_EQ(wert(f.tc), 51);
        EXPECT_EQ(meldungen->anzahl, 4);
    });
}

// Names typed into the save dialog are the names saved, whatever characters they hold: double
// quotes (which Qt's dialog would read as a list of names, or as none), apostrophes, wildcards,
// a backslash.
// A name that is there already is replaced after the dialog's question.
TEST_F(EchteEingabe, TheTypedNameIsTheSavedName) {
    vemora::test::TestOrdner ordner("vemora_eingabe_x11");
    waehle(2);  // R22, open type
    auto& f = programm->f;
    struct Fall {
        std::string name;
        bool gibtEsSchon, perKnopf;
    };
    const Fall faelle[] = {{"Halle \"B\" neu.R22", false, false},
                           {"Lager \"\" 'C' * 2? \\ x.r22", false, true},
                           {"Halle \"B\" neu.R22", true, false}};
    treibe([&] {
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.name);
            const std::string pfad = (ordner.pfad() / fall.name).string();
            if (fall.gibtEsSchon) std::ofstream(pfad) << "alt";
            imProgramm([&] {
                f.dialog.fileName.clear();
                f.dialog.initDir = ordner.pfad().string();
                return true;
            });
            starteImProgramm([&] { f.mnuSpeiu.userClick(); });
            tippeInDateidialog(fall.name, fall.perKnopf);
            if (fall.gibtEsSchon) {
                ASSERT_TRUE(warteBis([] { return offeneMeldung().has_value(); })) << "no question before replacing";
                bestaetigeMeldung(QMessageBox::Yes);
            }
            ASSERT_TRUE(warteBis([] { return offenerDateidialog() == nullptr || offeneMeldung().has_value(); }));
            if (const auto meldung = imProgramm([] { return offeneMeldung(); })) {
                ADD_FAILURE() << "the program answered: " << *meldung;
                bestaetigeMeldung();  // and the dialog it shows again is cancelled
                warteBis([] { return offenerDateidialog() != nullptr; });
                xdotool({"key", "Escape"});
                warteBis([] { return offenerDateidialog() == nullptr; });
                continue;
            }
            std::ifstream gespeichert(pfad);
            std::string zeile;
            EXPECT_TRUE(std::getline(gespeichert, zeile) && zeile.starts_with(" 2 ")) << zeile;
            EXPECT_EQ(imProgramm([&] { return programm->zustand.projekt.projektPfad; }), pfad);
        }
    });
}

// A name typed into the open dialog that names no file reaches the program's open procedure:
// its message 53, then its dialog again with the name cleared; cancelling that keeps the
// project as it was.
TEST_F(EchteEingabe, AMissingNameInTheOpenDialogGivesTheProgramsMessage) {
    vemora::test::TestOrdner ordner("vemora_eingabe_x11");
    waehle(0);  // NH3
    auto& f = programm->f;
    treibe([&] {
        imProgramm([&] {
            f.dialog.initDir = ordner.pfad().string();
            return true;
        });
        starteImProgramm([&] { f.mnuOeff.userClick(); });
        tippeInDateidialog("fehlt.NH3");
        ASSERT_TRUE(warteBis([] { return offeneMeldung().has_value(); })) << "no message";
        EXPECT_EQ(imProgramm([] { return offeneMeldung(); }), "53Datei nicht gefunden");
        bestaetigeMeldung();
        ASSERT_TRUE(warteBis([] { return offeneMeldung() == std::nullopt && offenerDateidialog() != nullptr; }))
            << "the dialog does not come again";
        EXPECT_EQ(imProgramm([] { return offenerDateidialog()->findChild<QLineEdit*>("fileNameEdit")->text().toStdString(); }),
                  "");
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(warteBis([] { return offenerDateidialog() == nullptr; }));
        EXPECT_EQ(imProgramm([&] { return programm->zustand.projekt.projektPfad; }), "Unbenannt");
    });
}

// On a fresh start only the language panel answers the keyboard: whatever number of Tabs comes
// before Space and Return, they neither open the main window or the end dialog nor choose a
// refrigerant from under the cover. "GO!" clicked then shows the choices with none chosen and
// "OK" disabled.
TEST_F(EchteEingabe, BeforeGoTheKeysReachOnlyTheLanguagePanel) {
    treibe([&] {
        // Past the whole right column and the panel, so every place of the Tab order is met.
        for (int tabs = 0; tabs <= 17; ++tabs) {
            SCOPED_TRACE(std::to_string(tabs) + " Tabs");
            imProgramm([&] {
                programm = std::make_unique<vemora::Auswahlprogramm>(app, vemora::mitProjektdatei({}));
                programm->zustand.gebietsschema = vf::RegionalSettings::german();
                programm->starte();
                return true;
            });
            auto& logo = programm->logo;
            std::vector<std::string> keys(static_cast<std::size_t>(tabs), "Tab");
            keys.insert(keys.end(), {"space", "Return"});
            druecke(logo, keys);
            if (imProgramm([&] { return programm->abschluss.isLoaded(); })) {
                ADD_FAILURE() << "the end dialog opened";
                imProgramm([&] { return app.handle([&] { programm->abschluss.befehl2.userClick(); }); });
            }
            EXPECT_FALSE(imProgramm([&] { return programm->f.isLoaded() && programm->f.visible(); }))
                << "the main window opened";
            ASSERT_TRUE(imProgramm([&] { return logo.isLoaded(); }));
            auto gewaehlt = [&] {
                std::string namen;
                for (auto& wahl : logo.kaltemitt)
                    if (wahl->value()) namen += std::to_string(wahl->index()) + " ";
                return namen;
            };
            EXPECT_EQ(imProgramm(gewaehlt), "");

            if (imProgramm([&] { return logo.bild1.visible(); })) {
                const Punkt go = imProgramm([&] {
                    QWidget* knopf = runtime->window(logo)->widgetOf(logo.befehl2);
                    const QPoint p = knopf->mapToGlobal(knopf->rect().center());
                    return Punkt{p.x(), p.y()};
                });
                klicke(go);
                ASSERT_TRUE(warteBis([&] { return !logo.bild2.visible(); })) << "GO! did not answer the mouse";
            }
            EXPECT_EQ(imProgramm(gewaehlt), "");
            EXPECT_FALSE(imProgramm([&] { return logo.weiter.enabled(); })) << "OK is enabled without a choice";
            if (HasFailure()) return;
        }
    });
}

// The end dialog opens with the keyboard on "NEIN", every time, also after the focus was moved
// in the run before; Escape closes it as "NEIN" does, and the program goes on.
TEST_F(EchteEingabe, EndDialogStartsOnNeinAndEscapeGoesBack) {
    auto& logo = programm->logo;
    app.handle([&] {
        logo.option11.userClick();
        logo.befehl2.userClick();
    });
    treibe([&] {
        for (const auto& vorEscape : std::vector<std::vector<std::string>>{{}, {"Tab"}, {}, {"Tab", "Tab", "Tab"}}) {
            SCOPED_TRACE(std::to_string(vorEscape.size()) + " Tabs before Escape");
            starteImProgramm([&] { logo.befehl1.userClick(); });
            ASSERT_TRUE(warteBis([&] { return programm->abschluss.isLoaded() && programm->abschluss.visible(); }));
            auto keys = vorEscape;
            keys.push_back("Escape");
            // The focus as the dialog opens, before any key.
            ASSERT_NO_FATAL_FAILURE(gibTastatur(programm->abschluss));
            EXPECT_EQ(fokusIn(programm->abschluss), "Befehl2");
            druecke(programm->abschluss, keys);
            if (!warteBis([&] { return !programm->abschluss.isLoaded(); }, 1s)) {
                ADD_FAILURE() << "Escape left the end dialog open";
                imProgramm([&] { return app.handle([&] { programm->abschluss.befehl2.userClick(); }); });
                return;
            }
            EXPECT_FALSE(imProgramm([&] { return app.ended(); }));
            EXPECT_TRUE(imProgramm([&] { return logo.isLoaded() && logo.visible(); }));
            EXPECT_EQ(imProgramm([&] { return programm->zustand.projekt.beendenAntwort; }), 0);
            // The keyboard goes back to the welcome form, as a window manager gives it.
            ASSERT_NO_FATAL_FAILURE(gibTastatur(logo));
        }
    });
}

// Escape closes the display selection as its " OK" does: hidden, with its ticks kept.
TEST_F(EchteEingabe, EscapeClosesTheDisplaySelectionKeepingItsTicks) {
    waehle(0);
    auto& anz = programm->anz;
    treibe([&] {
        imProgramm([&] { return app.handle([&] { anz.kontr[9].setValue(1); }); });
        starteImProgramm([&] { programm->f.mnuAnzeige.userClick(); });
        ASSERT_TRUE(warteBis([&] { return anz.visible(); })) << "the display selection did not open";
        druecke(anz, {"Escape"});
        if (!warteBis([&] { return !anz.visible(); }, 1s)) {
            ADD_FAILURE() << "Escape left the display selection open";
            imProgramm([&] { return app.handle([&] { anz.aus.userClick(); }); });
            return;
        }
        EXPECT_TRUE(imProgramm([&] { return anz.isLoaded() && anz.kontr[9].value() == 1; }));
    });
}

}  // namespace
