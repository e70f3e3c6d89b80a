// Drives the selection program on the Qt runtime the way a user would, with the real dialogs,
// and writes pictures of its windows:
//   vemora_sitzung <folder>     pictures of every form of a session into <folder>, and two
//                               printed data sheets as PDF files
//   vemora_sitzung --startzeit  welcome form, "GO!", R22 semi-hermetic, "OK": prints the
//                               milliseconds from the start of main() until the main window
//                               is shown with its first calculation done, then ends
// Modal dialogs are answered by a timer that first takes their picture.
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/forms/qt/runtime.hpp"
#include "platform/forms/regional_settings.hpp"
#include "ui/documents/dokumente.hpp"
#include "ui/forms/programm.hpp"
#include "ui/printing/datenblatt.hpp"
#include "ui/project/projektablauf.hpp"

namespace {

using vemora::Auswahlprogramm;
namespace forms = vemora::forms;

std::string programmordner() {
    char pfad[4096] = {};
    ssize_t n = readlink("/proc/self/exe", pfad, sizeof pfad - 1);
    std::string ordner = n > 0 ? std::string(pfad, static_cast<std::size_t>(n)) : std::string("./x");
    return ordner.substr(0, ordner.find_last_of('/'));
}

class Sitzung {
public:
    Sitzung(std::string ordner) : ordner_(std::move(ordner)) {}

    forms::Application app;
    std::unique_ptr<forms::QtRuntime> runtime;
    std::unique_ptr<Auswahlprogramm> programm;
    vemora::desktop::Pdfshell pdfshell;
    bool gut = true;

    void starte() {
        app.setPath(programmordner());
        runtime = std::make_unique<forms::QtRuntime>(app);
        vemora::Programmdienste dienste = vemora::mitProjektdatei(vemora::mitDatenblatt({}));
        vemora::setzeDokumentdienste(dienste, pdfshell);
        programm = std::make_unique<Auswahlprogramm>(app, std::move(dienste));
        programm->zustand.gebietsschema = forms::systemRegionalSettings();
        programm->starte();
    }
    void tue(const std::function<void()>& aktion) {
        app.handle(aktion);
        QCoreApplication::processEvents();
    }
    void bild(forms::Form& form, const char* name) {
        QCoreApplication::processEvents();
        std::string pfad = ordner_ + "/" + name;
        if (!forms::saveFormPng(*runtime, form, pfad)) {
            std::fprintf(stderr, "cannot write %s\n", pfad.c_str());
            gut = false;
        } else {
            std::printf("%s\n", pfad.c_str());
        }
    }
    // Runs `aktion`, which opens a modal dialog; the timer takes its picture and then answers it.
    void modal(const std::function<void()>& aktion, const char* name, const std::function<void(QWidget*)>& antwort) {
        QTimer::singleShot(100, [this, name, antwort] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                std::fprintf(stderr, "no modal dialog for %s\n", name);
                gut = false;
                return;
            }
            std::string pfad = ordner_ + "/" + name;
            if (!name[0]) {
            } else if (w->grab().save(QString::fromStdString(pfad), "PNG")) {
                std::printf("%s\n", pfad.c_str());
            } else {
                gut = false;
            }
            antwort(w);
        });
        tue(aktion);
    }
    // Tab pressed `anzahl` times in the active window, as the keyboard sends it.
    void tabs(int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            if (!ziel) return;
            QKeyEvent taste(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(ziel, &taste);
            QCoreApplication::processEvents();
        }
    }
    // Takes the focus off every control of the active window again.
    static void ohneFokus() {
        if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
    }
    void waehle(bool englisch, int kaeltemittel) {
        auto& logo = programm->logo;
        tue([&] { (englisch ? logo.option22 : logo.option11).userClick(); });
        tue([&] { logo.befehl2.userClick(); });
        tue([&] { logo.kaltemitt[kaeltemittel].userClick(); });
        tue([&] { logo.weiter.userClick(); });
    }

    // Prints the data sheet of the current calculation into <folder>/<name>, with the printer
    // dialog answered "OK"; a picture of the main window is taken while the page is printed.
    void datenblatt(const char* name, const char* fensterbild) {
        Bilddrucker drucker;
        drucker.setPdfFile(ordner_ + "/" + name);
        drucker.vorDemSenden = [this, fensterbild] { bild(programm->f, fensterbild); };
        forms::ScriptedDialogs dialoge;
        dialoge.printers = {true};
        app.setPrinter(&drucker);
        app.setDialogs(&dialoge);
        tue([&] { programm->f.mnuDrucken.userClick(); });
        app.setDialogs(&runtime->dialogs());
        app.setPrinter(&runtime->printer());
        std::printf("%s/%s\n", ordner_.c_str(), name);
    }

private:
    class Bilddrucker : public forms::QtPrinter {
    public:
        std::function<void()> vorDemSenden;
        void endDoc() override {
            if (vorDemSenden) vorDemSenden();
            QtPrinter::endDoc();
        }
    };
    std::string ordner_;
};

int startzeit() {
    auto beginn = std::chrono::steady_clock::now();
    Sitzung s("");
    s.starte();
    s.waehle(true, 6);
    QCoreApplication::processEvents();
    bool gezeigt = s.programm->f.isLoaded() && s.programm->f.props().visible;
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - beginn).count();
    std::printf("%.1f\n", ms);
    return gezeigt && !s.programm->f.werteZeile[0]->props().text.empty() ? 0 : 1;
}

int bilder(const std::string& ordner) {
    std::error_code fehler;
    std::filesystem::create_directories(ordner, fehler);
    Sitzung s(ordner);
    s.starte();
    auto& p = *s.programm;
    s.bild(p.logo, "logo_vor_go.png");
    // the keyboard before "GO!": the language choices and "GO!" only
    s.tabs(3);
    s.bild(p.logo, "logo_fokus_go.png");
    s.ohneFokus();
    s.tue([&] { p.logo.option11.userClick(); });
    s.tue([&] { p.logo.befehl2.userClick(); });
    s.tue([&] { p.logo.kaltemitt[0].userClick(); });
    s.bild(p.logo, "logo_nach_go.png");
    // after it, the choices, "OK" and "Abbrechen" too
    s.ohneFokus();
    s.tabs(7);
    s.bild(p.logo, "logo_fokus_wahl.png");
    s.tabs(6);
    s.bild(p.logo, "logo_fokus_ok.png");
    s.ohneFokus();
    s.tue([&] { p.logo.weiter.userClick(); });
    s.bild(p.f, "f_nh3_deutsch.png");
    // the capacity group opened by its field: the three digit bars with their caption and digits
    s.tue([&] { p.f.option5.userMouseMove(0, 0, 10, 10); });
    s.bild(p.f, "f_nh3_ziffern_deutsch.png");

    auto anzBild = [&](const char* name) {
        QTimer::singleShot(100, [&, name] {
            s.bild(p.anz, name);
            s.app.handle([&] { p.anz.aus.userClick(); });
        });
        s.tue([&] { p.f.mnuAnzeige.userClick(); });
    };
    anzBild("anz_deutsch.png");

    // the 10 K warning
    s.tue([&] { p.f.t0.userStep(20); });
    s.tue([&] { p.f.option2.userMouseMove(0, 0, 10, 10); });
    s.modal([&] { p.f.tc.userStep(p.f.t0.value() + 19); }, "meldung.png", [](QWidget* w) { w->close(); });

    // the end dialog, answered "NEIN"
    QTimer::singleShot(100, [&] {
        s.bild(p.abschluss, "abschluss.png");
        s.app.handle([&] { p.abschluss.befehl2.userClick(); });
    });
    s.tue([&] { p.f.mnuEnde.userClick(); });

    // R134a semi-hermetic in English with the tc group open
    s.tue([&] { p.f.mnuHaupt.userClick(); });
    s.waehle(true, 5);
    s.tue([&] { p.f.option2.userMouseMove(0, 0, 10, 10); });
    s.bild(p.f, "f_r134a_english_tc.png");
    s.tue([&] { p.f.option5.userMouseMove(0, 0, 10, 10); });
    s.bild(p.f, "f_r134a_ziffern_english.png");
    anzBild("anz_english.png");

    // the project saved under a name in a folder of its own and opened again
    const std::filesystem::path projekte = std::filesystem::temp_directory_path() / ("vemora_sitzung_" + std::to_string(::getpid()));
    std::filesystem::create_directories(projekte, fehler);
    const QString projekt = QString::fromStdString((projekte / "Kuehlhaus.134").string());
    auto waehleDatei = [&](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            dialog->setDirectory(QString::fromStdString(projekte.string()));
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText("Kuehlhaus.134");  // typed
            static_cast<QDialog*>(dialog)->accept();                                                         // as the dialog's own button does
        } else {
            w->close();
        }
    };
    s.modal([&] { p.f.mnuSpeiu.userClick(); }, "speichern.png", waehleDatei);
    s.modal([&] { p.f.mnuOeff.userClick(); }, "oeffnen.png", waehleDatei);
    if (p.zustand.projekt.projektPfad != projekt.toStdString()) {
        std::fprintf(stderr, "the project was not saved and opened\n");
        s.gut = false;
    }
    s.bild(p.f, "f_projekt_geoeffnet.png");
    std::filesystem::remove_all(projekte, fehler);

    // the R407C overview
    s.tue([&] { p.f.mnuHaupt.userClick(); });
    s.waehle(true, 9);
    s.tue([&] { p.f.image1.userDblClick(); });
    s.bild(p.form1, "form1.png");
    s.bild(p.f, "f_r407c_english.png");
    // the data sheet with no PDF reader associated: the notice that a reader is missing
    s.modal([&] { p.f.mnuBlatt.userClick(); }, "reader_hinweis.png", [](QWidget* w) { w->close(); });

    // printed data sheets: NH3 with every quantity and water-cooled heads in German, a pair of
    // semi-hermetic R22 compressors in English
    s.tue([&] { p.f.mnuHaupt.userClick(); });
    s.waehle(false, 0);
    s.tue([&] {
        for (int i = 0; i < 15; ++i) p.anz.kontr[i].setValue(1);
        p.f.tc.setValue(80);
        p.f.t0.setValue(-20);
        p.berechne();
    });
    s.bild(p.f, "f_nh3_alle_groessen_kuehlung.png");
    s.datenblatt("datenblatt_nh3_deutsch.pdf", "f_druck_deutsch.png");
    s.tue([&] { p.f.mnuHaupt.userClick(); });
    s.waehle(true, 6);
    s.tue([&] {
        p.f.tc.setValue(80);
        p.f.t0.setValue(-20);
        p.f.q10.setValue(5);
        p.berechne();
    });
    s.bild(p.f, "f_r22_paar_english.png");
    s.datenblatt("datenblatt_r22_english.pdf", "f_druck_english.png");

    // the end, "YES"
    QTimer::singleShot(100, [&] { s.app.handle([&] { p.abschluss.befehl1.userClick(); }); });
    s.tue([&] { p.f.mnuEnde.userClick(); });
    if (!s.app.ended()) {
        std::fprintf(stderr, "the program did not end\n");
        return 1;
    }
    return s.gut ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vemora_sitzung <folder> | --startzeit\n");
        return 2;
    }
    std::string arg = argv[1];
    if (arg == "--startzeit") return startzeit();
    return bilder(arg);
}
