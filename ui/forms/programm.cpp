/*
 * Auswahlprogramm owns the shared zustand and every form of the program: starte loads the Start
 * form, which shows the welcome form and unloads itself. It also draws results into the main
 * window's four columns, reads and writes the display selection, runs the calculation and asks
 * before quitting through the Abschluss dialog. Abschluss ends the program itself on "JA".
 * HauptfensterZugang gives access to the main window's controls and menus by name. A name may
 * carry a "Form." prefix, and an unknown name or a control of the wrong kind raises RuntimeError
 * 340.
 */
#include "ui/forms/programm.hpp"

#include "calculation/cycle/berechnungsaufruf.hpp"
#include "ui/forms/ergebnisgroessen.hpp"
#include "ui/forms/gestaltung.hpp"
#include "ui/forms/texte.hpp"
#include "ui/project/anzeigeeinstellungen.hpp"

namespace vemora {

using forms::resumeNext;

// ---------------------------------------------------------------- program

Auswahlprogramm::Auswahlprogramm(forms::Application& a, Programmdienste d, WindowService* fd)
    : app(a), dienste(std::move(d)), fensterdienst(fd ? *fd : keineFenster_), start(*this), logo(*this), f(*this), anz(*this), abschluss(*this), form1(a) {
    app.setTitle(std::string(programmTitel));
}

// The language is passed to the application before design ends, and the Start form is loaded
// through app.handle.
void Auswahlprogramm::starte() {
    app.setEnglish(istEnglisch(zustand.sprache));
    app.endDesign();
    app.handle([this] { start.load(); });
}

// Joins dokumentPfad and the file name with exactly one '/': "/opt/vemora" and "/opt/vemora/" both
// give "/opt/vemora/logo2.bmp", and an empty folder gives the bare name. The welcome form sets
// dokumentPfad to the program path, so its pictures come from there.
std::string Auswahlprogramm::dokument(std::string_view datei) const {
    std::string ordner = zustand.projekt.dokumentPfad;
    if (!ordner.empty() && ordner.back() != '/') ordner += '/';
    return ordner + std::string(datei);
}

void Auswahlprogramm::holeWindowsVerzeichnis() { vemora::holeWindowsVerzeichnis(zustand.projekt); }

void Auswahlprogramm::schreibeAnzeigeeinstellungen() {
    // Only a display selection that was in use this run is stored: a selection that is not
    // loaded (before the main window, or after Home) would only hold the design state and
    // would replace the user's saved choice.
    if (!anz.isLoaded()) return;
    schreibeAnzeigedatei(zustand.projekt.windowsPfad, anz.einstellungen());
}

// The Windows directory is fetched first, because the display file is read from windowsPfad. The
// check boxes are always taken from the file, and unveraendert leaves the column visibility and
// the two options as they are. anzeigeAuswahl needs at least anzahlErgebnisgroessen entries.
void Auswahlprogramm::leseAnzeigeeinstellungen() {
    holeWindowsVerzeichnis();
    GeleseneAnzeige gelesen = leseAnzeigedatei(zustand.projekt.windowsPfad);
    for (int i = 0; i < anzahlErgebnisgroessen; ++i) anz.kontr[i].setValue(gelesen.anzeigeAuswahl[static_cast<std::size_t>(i)]);
    switch (gelesen.anzeige) {
        case GeleseneAnzeige::Zustand::aus:
            zeigeErgebnisspalten(false);
            anz.option1.setValue(true);
            anz.option2.setValue(false);
            break;
        case GeleseneAnzeige::Zustand::an:
            zeigeErgebnisspalten(true);
            anz.option1.setValue(false);
            anz.option2.setValue(true);
            break;
        case GeleseneAnzeige::Zustand::unveraendert:
            break;
    }
    // A snapshot of the settings just applied is stored in the project.
    zustand.projekt.anzeige = anz.einstellungen();
}

void Auswahlprogramm::zeigeErgebnisse() {
    zustand.projekt.anzeige = anz.einstellungen();
    // The werte column's font goes onto its canvas before drawing. The four canvases are passed in
    // the order daten, werte, dt, gr.
    forms::Font schrift = f.werte.font();
    f.werte.canvas().setFont(schrift);
    zeichneErgebnisse(zustand, {f.daten.canvas(), f.werte.canvas(), f.dt.canvas(), f.gr.canvas()});
    // After a calculation that did not run, the panel names its quantities without values.
    if (rechnungGescheitert_) f.dt.canvas().cls();
}

// Every column gets the same height, computed from the number of checked quantities (each checked
// box adds 1). The heading bezeichnung6 is hidden when none are checked.
void Auswahlprogramm::passeErgebnisHoeheAn() {
    int angehakt = 0;
    for (int i = 0; i < anzahlErgebnisgroessen; ++i) angehakt += anz.kontr[i].value();
    for (forms::PictureBox* spalte : {&f.daten, &f.werte, &f.gr, &f.dt}) spalte->setHeight(ergebnisHoehe(angehakt));
    f.bezeichnung6.setVisible(angehakt > 0);
}

void Auswahlprogramm::zeigeErgebnisspalten(bool sichtbar) {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.daten, &f.dt, &f.gr, &f.werte, &f.bezeichnung6})
        c->setVisible(sichtbar);
}

// The found handle, or 0 if there is none, is recorded in the project before doEvents runs.
void Auswahlprogramm::schliesseReaderFenster(std::string_view titel) {
    std::optional<WindowService::Handle> gefunden = fensterdienst.findWindow(titel);
    zustand.projekt.readerFenster = gefunden.value_or(0);
    app.doEvents();
    // The pending events may have closed the window or given its handle to another one: only
    // a window that still carries the title is asked to close.
    if (gefunden && fensterdienst.title(*gefunden) == std::string(titel)) fensterdienst.closeWindow(*gefunden);
}

// starteBerechnung returns true when the calculation ran. On failure the dt panel is cleared here,
// and the flag keeps zeigeErgebnisse clearing it too.
void Auswahlprogramm::berechne() {
    rechnungGescheitert_ = false;  // a calculation that runs fills the panel before it returns
    if (starteBerechnung(zustand, fenster)) return;
    rechnungGescheitert_ = true;
    f.dt.canvas().cls();
}

// The display selection is saved before the question is asked, so it is written whether the user
// answers "JA" or "NEIN". On "JA" the dialog itself ends the program.
void Auswahlprogramm::beendeProgramm() {
    resumeNext([this] { holeWindowsVerzeichnis(); });
    resumeNext([this] { schreibeAnzeigeeinstellungen(); });
    abschluss.show(forms::Modal);
    if (zustand.projekt.beendenAntwort != 1) return;
}

// ---------------------------------------------------------------- Start

StartForm::StartForm(Auswahlprogramm& p) : Form(p.app, "Start") {
    setCaption("Vemora");
    // startEntladen is set before unload, so this form's own unload does not end the program.
    // Closing the form while the value is still 0 ends it.
    onLoad = [this, &p] {
        p.zustand.projekt.programmPfad = p.app.path();
        p.logo.show();
        p.zustand.projekt.startEntladen = 1;
        unload();
    };
    onQueryUnload = [&p](int&, forms::UnloadMode) {
        if (p.zustand.projekt.startEntladen == 0) p.app.end();
    };
}

// ---------------------------------------------------------------- Abschluss

AbschlussForm::AbschlussForm(Auswahlprogramm& p) : Form(p.app, "Abschluss") {
    setCaption("Programm-Ende");
    setGeometry(0, 0, 3345, 1485);
    setBorderStyle(1);
    setMinButton(false);
    setMaxButton(false);
    setBackColor(0xFFFFC0);
    setFont({"MS Sans Serif", 8.25, true, false});
    const forms::Font fett{"MS Sans Serif", 8.25, true, false};
    gestalte(bezeichnung1, 210, 90, 2955, 555, "Möchten Sie das Programm wirklich beenden?", fett);
    bezeichnung1.setAlignment(forms::Alignment::Center);
    bezeichnung1.setTransparent(true);
    bezeichnung1.setWordWrap(true);
    gestalte(befehl1, 450, 780, 735, 375, "JA", fett);
    gestalte(befehl2, 2070, 780, 735, 375, "NEIN", fett);
    // Escape answers "NEIN", as closing the dialog does: the program goes on.
    befehl2.setCancel(true);

    onLoad = [this, &p] {
        centre();
        if (istEnglisch(p.zustand.sprache)) {
            befehl1.setCaption("YES");
            befehl2.setCaption("NO");
            setCaption("END OF PROGRAM");
            bezeichnung1.setCaption("Do you wish to close this application?");
        }
        p.zustand.projekt.beendenAntwort = 0;
        // The keyboard starts on "NEIN" every time, so that a key pressed by mistake keeps the
        // program running.
        befehl2.setFocus();
    };
    // The answer is set before anything is unloaded. The main window, the dialog and the welcome
    // form are unloaded in that order, and then the program ends.
    befehl1.onClick = [this, &p] {
        p.zustand.projekt.beendenAntwort = 1;
        p.f.unload();
        unload();
        p.logo.unload();
        p.app.end();
    };
    befehl2.onClick = [this, &p] {
        p.zustand.projekt.beendenAntwort = 0;
        unload();
    };
}

// ---------------------------------------------------------------- Form1

UebersichtForm::UebersichtForm(forms::Application& app) : Form(app, steuerelemente::uebersicht::formular) {
    setCaption("R407C");
    setGeometry(0, 0, 7200, 2760);
    setBorderStyle(1);
    setMaxButton(false);
    setBackColor(0xE0FFFF);
    const char* punkte[] = {"Pkt. D", "Pkt. 3", "Pkt. C", "Pkt. A", "Pkt. 1", "Pkt. B", "Pkt. 2"};
    forms::TextBox* temperaturen[] = {&tempD, &temp3, &tempC, &tempA, &temp1, &tempB, &temp2};
    forms::TextBox* enthalpien[] = {&enthD, &enth3, &enthC, &enthA, &enth1, &enthB, &enth2};
    labelTemp.setGeometry(120, 540, 1500, 255);
    labelTemp.setCaption("Temperaturen °C");
    labelEnth.setGeometry(120, 900, 1500, 255);
    labelEnth.setCaption("Enthalpien  kJ/kg");
    // The seven points sit in columns 780 apart from x 1680. For example "Pkt. A" (i = 3) starts
    // at 4020, and the last column ends at 7080, inside the form's 7200. Each column's label,
    // temperature and enthalpy share the same x.
    for (int i = 0; i < 7; ++i) {
        double x = 1680 + i * 780;
        gestalte(punkt[i], x, 240, 720, 255, punkte[i], font());
        punkt[i].setAlignment(forms::Alignment::Center);
        punkt[i].setTransparent(true);
        temperaturen[i]->setGeometry(x, 510, 720, 285);
        enthalpien[i]->setGeometry(x, 870, 720, 285);
    }
    labelPc.setGeometry(120, 1500, 1500, 255);
    labelPc.setCaption("pc  bar");
    pc.setGeometry(1680, 1470, 720, 285);
    labelP0.setGeometry(120, 1860, 1500, 255);
    labelP0.setCaption("po  bar");
    p0.setGeometry(1680, 1830, 720, 285);
    // The cast holds, because the list contains only the four labels.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&labelTemp, &labelEnth, &labelPc, &labelP0})
        static_cast<forms::Label*>(c)->setTransparent(true);
    for (forms::TextBox* t : {&pc, &p0, &tempD, &temp3, &tempC, &tempA, &temp1, &tempB, &temp2, &enthD, &enth3, &enthC, &enthA,
                              &enth1, &enthB, &enth2}) {
        t->setAlignment(forms::Alignment::Right);
        t->setBackColor(0xFFFFFF);
        // Locked boxes show values but cannot be edited.
        t->setLocked(true);
    }
}

// ---------------------------------------------------------------- the main window's access

namespace {

[[noreturn]] void keinSteuerelement(std::string_view name) {
    throw forms::RuntimeError(340, "Steuerelement nicht vorhanden: " + std::string(name));
}

}  // namespace

// A name without a dot is looked up on the main window. "Form1.temp1" looks up Form1 and then
// temp1, splitting at the first dot only. Both an unknown form and an unknown control raise error
// 340, and the message names only the part after the dot.
forms::Control& HauptfensterZugang::steuerelement(std::string_view name) const {
    forms::Form* form = &p_.f;
    if (auto punkt = name.find('.'); punkt != std::string_view::npos) {
        form = p_.app.findForm(name.substr(0, punkt));
        name = name.substr(punkt + 1);
        if (!form) keinSteuerelement(name);
    }
    forms::Control* c = form->findControl(name);
    if (!c) keinSteuerelement(name);
    return *c;
}

forms::Menu* HauptfensterZugang::menue(std::string_view name) const { return p_.f.findMenu(name); }

// Only the coordinates that are present change. A control that is not a line is rejected like an
// unknown name.
void HauptfensterZugang::setzeLinie(std::string_view name, const Linie& l) {
    auto& c = steuerelement(name);
    if (c.kind() != forms::ControlKind::Line) keinSteuerelement(name);
    auto& linie = static_cast<forms::LineControl&>(c);
    if (l.x1) linie.setX1(*l.x1);
    if (l.y1) linie.setY1(*l.y1);
    if (l.x2) linie.setX2(*l.x2);
    if (l.y2) linie.setY2(*l.y2);
}

void HauptfensterZugang::setzeLage(std::string_view name, const Lage& l) {
    auto& c = steuerelement(name);
    if (l.left) c.setLeft(*l.left);
    if (l.top) c.setTop(*l.top);
    if (l.width) c.setWidth(*l.width);
    if (l.height) c.setHeight(*l.height);
}

// A menu with the given name takes precedence over a control with the same name. The same holds
// for visibility and enabled state below.
void HauptfensterZugang::setzeText(std::string_view name, std::string_view text) {
    if (auto* m = menue(name)) return m->setCaption(text);
    steuerelement(name).setText(text);
}

void HauptfensterZugang::setzeSichtbar(std::string_view name, bool sichtbar) {
    if (auto* m = menue(name)) return m->setVisible(sichtbar);
    steuerelement(name).setVisible(sichtbar);
}

void HauptfensterZugang::setzeAktiviert(std::string_view name, bool aktiviert) {
    if (auto* m = menue(name)) return m->setEnabled(aktiviert);
    steuerelement(name).setEnabled(aktiviert);
}

void HauptfensterZugang::setzeVordergrundfarbe(std::string_view name, forms::Colour farbe) {
    steuerelement(name).setForeColor(farbe);
}

// Only scroll bars have a value here, and any other kind raises error 340.
int HauptfensterZugang::wert(std::string_view name) const {
    auto& c = steuerelement(name);
    if (c.kind() != forms::ControlKind::HScrollBar && c.kind() != forms::ControlKind::VScrollBar) keinSteuerelement(name);
    return static_cast<forms::ScrollBar&>(c).value();
}

void HauptfensterZugang::setzeMauszeiger(int zeiger) { p_.app.setMousePointer(zeiger); }

int HauptfensterZugang::meldung(std::string_view text, int stil, std::string_view titel) { return p_.app.msgBox(text, stil, titel); }

void HauptfensterZugang::zeigeErgebnisse() { p_.zeigeErgebnisse(); }

forms::DrawingSurface& HauptfensterZugang::zeichenflaeche() { return p_.f.canvas(); }

// The picture box's fore colour is copied to its canvas, so drawing on the returned surface uses
// the control's colour.
forms::DrawingSurface& HauptfensterZugang::bildfeld(std::string_view name) {
    auto& c = steuerelement(name);
    if (c.kind() != forms::ControlKind::PictureBox) keinSteuerelement(name);
    auto& bild = static_cast<forms::PictureBox&>(c);
    forms::Canvas& flaeche = bild.canvas();
    flaeche.setForeColor(bild.foreColor());
    return flaeche;
}

}  // namespace vemora
