#pragma once
// The selection program's forms and the routines that carry it from its start to its end:
// the hidden startup form `Start`, the welcome form `Logo`, the main window `f` with its input
// by pointing, the display selection `Anz`, the end dialog `Abschluss` and the R407C overview
// `Form1`. The program-wide state is one `Programmzustand`; the calculation and the diagram
// reach the main window through the `Hauptfenster` that `f` provides.
//
// Usage (a program or a test):
//     forms::Application app;            // with a Qt host in the program, headless in tests
//     Auswahlprogramm programm(app);
//     programm.starte();                 // Start hands over to Logo at once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fenster.hpp"
#include "common/state.hpp"
#include "common/steuerelemente.hpp"
#include "platform/desktop/windows.hpp"
#include "platform/forms/forms.hpp"

namespace vemora {

class Auswahlprogramm;

// The window titles of the PDF reader showing one of the program's documents.
inline constexpr std::string_view readerTitel1 = "Acrobat Reader - [Vemora]";
inline constexpr std::string_view readerTitel2 = "Adobe Acrobat - [Vemora]";

// Operations that other parts of the program provide: project files, printing and the
// document hand-off. Each may be left empty (the menu entry is then without action).
struct Programmdienste {
    // Opens a project (the file dialog first); true when it was opened and `f` is shown.
    std::function<bool(Auswahlprogramm&)> oeffneProjekt;
    std::function<void(Auswahlprogramm&)> speichereProjektUnter;
    std::function<void(Auswahlprogramm&)> drucke;
    std::function<void(Auswahlprogramm&)> zeigeZeichnung;
    std::function<void(Auswahlprogramm&)> zeigeDatenblatt;
    std::function<void(Auswahlprogramm&)> readerTimer;
};

class StartForm : public forms::Form {
public:
    explicit StartForm(Auswahlprogramm& programm);
};

class LogoForm : public forms::Form {
public:
    forms::PictureBox picture1{*this, "Picture1"};
    forms::PictureBox picture2{picture1, "Picture2"};
    forms::Image image1{picture1, "Image1"};
    forms::Label label1{picture1, "Label1"};
    forms::Label offene{*this, "Offene"};
    forms::Label halbherm{*this, "Halbherm"};
    forms::Label projekt{*this, "Projekt"};
    forms::ControlArray<forms::OptionButton> kaltemitt{*this, "Kaltemitt", 11};
    forms::OptionButton option1{*this, "Option1"};
    forms::CommandButton weiter{*this, "weiter"};
    forms::CommandButton befehl1{*this, "Befehl1"};
    forms::PictureBox bild2{*this, "Bild2"};
    forms::PictureBox bild1{*this, "Bild1"};
    forms::Label bezeichnung1{bild1, "Bezeichnung1"};
    forms::Label bezeichnung2{bild1, "Bezeichnung2"};
    forms::Image anzeige2{bild1, "Anzeige2"};
    forms::Image anzeige1{bild1, "Anzeige1"};
    forms::OptionButton option11{bild1, "Option11"};
    forms::OptionButton option22{bild1, "Option22"};
    forms::CommandButton befehl2{bild1, "Befehl2"};
    forms::Timer zeit1{*this, "Zeit1"};

    // Colour steps of the language labels since the form was loaded.
    int farbZaehler = 0;

    explicit LogoForm(Auswahlprogramm& programm);

private:
    // The controls under the cover that "GO!" hides; "OK" waits for a refrigerant as well.
    std::vector<forms::Control*> verdeckteSteuerelemente();
    Auswahlprogramm& p_;
};

class HauptForm : public forms::Form {
public:
    // the diagram's axis titles, below everything else
    forms::Image anzeige2{*this, steuerelemente::diagramm::druckachsentitel};
    forms::Image anzeig1{*this, steuerelemente::diagramm::enthalpieachsentitel};
    // input bars
    forms::ScrollBar dTu{*this, steuerelemente::eingabe::unterkuehlung, false};
    forms::ScrollBar tc{*this, steuerelemente::eingabe::verfluessigungstemperatur, true};
    forms::ScrollBar t0{*this, steuerelemente::eingabe::verdampfungstemperatur, true};
    forms::ScrollBar dTh{*this, steuerelemente::eingabe::ueberhitzung, false};
    forms::ScrollBar q10{*this, steuerelemente::eingabe::kaelteleistungZehner, true};
    forms::ScrollBar q1{*this, steuerelemente::eingabe::kaelteleistungEiner, true};
    forms::ScrollBar q00{*this, steuerelemente::eingabe::kaelteleistungZehntel, true};
    forms::Label dekade{*this, "dekade"};
    // input fields: a magenta frame and a transparent label that receives the mouse
    // input summary
    forms::Label medium{*this, "Medium"};
    forms::Label bezeichnung2{*this, "Bezeichnung2"};
    forms::Label bezeichnung9{*this, steuerelemente::eingabeuebersicht::namen};
    forms::PictureBox b10{*this, "b10"};
    forms::Label text2{b10, steuerelemente::eingabeuebersicht::werte};
    // (the fixed texts of the fields and the input summary lie below the field labels,
    // which receive the mouse)
    forms::ControlArray<forms::Shape> figur1{*this, "Figur1", 5};
    forms::Label deltaTu{*this, "DeltaTu"}, labelTu{*this, "LabelTu"}, einheitTu{*this, "EinheitTu"};
    forms::Label labelTc{*this, "LabelTc"}, einheitTc{*this, "EinheitTc"};
    forms::Label labelT0{*this, "LabelT0"}, einheitT0{*this, "EinheitT0"};
    forms::Label deltaTh{*this, "DeltaTh"}, labelTh{*this, "LabelTh"}, einheitTh{*this, "EinheitTh"};
    forms::Label option1{*this, "Option1"};
    forms::Label option2{*this, "Option2"};
    forms::Label option3{*this, "Option3"};
    forms::Label option4{*this, "Option4"};
    forms::Label option5{*this, "Option5"};
    // value displays
    forms::TextBox textTu{*this, "TextTu"};
    forms::TextBox textTc{*this, "TextTc"};
    forms::TextBox textT0{*this, "TextT0"};
    forms::TextBox textdTh{*this, "TextdTh"};
    forms::TextBox textq0{*this, "Textq0"};
    forms::TextBox text1{*this, "Text1"};
    forms::TextBox text3{*this, "Text3"};
    forms::TextBox text4{*this, "Text4"};
    // guide lines of the inputs and the " OK" label
    forms::LineControl linie1{*this, steuerelemente::eingabe::ueberhitzungLinie};
    forms::LineControl linie2{*this, steuerelemente::eingabe::verfluessigungLinie};
    forms::LineControl linie3{*this, steuerelemente::eingabe::unterkuehlungLinie};
    forms::LineControl linie4{*this, steuerelemente::eingabe::verdampfungLinie};
    forms::Label befehl1{*this, "Befehl1"};
    // the cycle sketch
    forms::LineControl kond{*this, steuerelemente::skizze::verfluessigung};
    forms::LineControl vapor{*this, steuerelemente::skizze::verdampfung};
    forms::LineControl expan{*this, steuerelemente::skizze::entspannung};
    forms::LineControl komp{*this, steuerelemente::skizze::verdichtung};
    forms::LineControl linie5{*this, steuerelemente::skizze::verdampfungsdruckLinie};
    forms::LineControl linie6{*this, steuerelemente::skizze::verfluessigungsdruckLinie};
    forms::LineControl linie7{*this, steuerelemente::skizze::enthalpie3Linie};
    forms::LineControl linie8{*this, steuerelemente::skizze::enthalpie1Linie};
    forms::LineControl linie9{*this, steuerelemente::skizze::enthalpie2Linie};
    forms::Label text10{*this, steuerelemente::skizze::punkt1};
    forms::Label text11{*this, steuerelemente::skizze::punkt2};
    forms::Label text12{*this, steuerelemente::skizze::punkt3};
    forms::Label text13{*this, steuerelemente::skizze::punkt4};
    forms::Label text14{*this, steuerelemente::skizze::verdampfungsdruck};
    forms::Label text15{*this, steuerelemente::skizze::verfluessigungsdruck};
    forms::Label text16{*this, steuerelemente::skizze::enthalpie3};
    forms::Label text17{*this, steuerelemente::skizze::enthalpie1};
    forms::Label text18{*this, steuerelemente::skizze::enthalpie2};
    // result panel
    forms::Label bezeichnung6{*this, "Bezeichnung6"};
    forms::PictureBox daten{*this, "Daten"};
    forms::PictureBox werte{*this, steuerelemente::ergebniswerte};
    forms::PictureBox dt{*this, "dt"};
    forms::PictureBox gr{*this, "Gr"};
    // compressor and installation data
    forms::PictureBox n{*this, steuerelemente::verdichtertabelle::tabelle};
    forms::Label bezeichnung21{n, "Bezeichnung21"};
    forms::Label bezeichnung11{n, steuerelemente::verdichtertabelle::anzahl};
    std::vector<std::unique_ptr<forms::Label>> werteZeile;  // steuerelemente::verdichtertabelle::werte after the count
    forms::Label bezeichnung12{*this, steuerelemente::hinweise::anmerkung};
    forms::Label bezeichnung13{*this, steuerelemente::hinweise::paarTyp};
    forms::Label bezeichnung15{*this, steuerelemente::hinweise::paarGleichwert};
    forms::Label bezeichnung17{*this, steuerelemente::hinweise::kuehlung};
    forms::Image bild1{*this, steuerelemente::hinweise::kuehlungBild};
    forms::TextBox vytlac{*this, "vytlac"};
    forms::Image image1{*this, "Image1"};
    forms::Image image2{*this, "Image2"};  // the printed logo, shown while the sheet prints
    forms::Image nh3ico{*this, "NH3ico"}, r134ico{*this, "R134ico"}, r22ico{*this, "r22ico"}, r507ico{*this, "R507ico"},
        r12ico{*this, "R12ico"}, r407ico{*this, "R407ico"};
    forms::Timer zeit1{*this, steuerelemente::hinweise::kuehlungTakt};
    forms::Timer timer1{*this, "Timer1"};
    forms::CommonDialog dialog{*this, "CommonDialog1"};
    // menus
    forms::Menu mnuNH3{*this, "mnuNH3"};
    forms::Menu mnuOeff{mnuNH3, "mnuOeff"};
    forms::Menu mnuSpeiu{mnuNH3, steuerelemente::menue::speichernUnter};
    forms::Menu mnuSpei{mnuNH3, "mnuSpei"};
    forms::Menu mnuDrucken{mnuNH3, steuerelemente::menue::drucken};
    forms::Menu mnuDruck{mnuNH3, "mnuDruck"};
    forms::Menu mnuEnde{mnuNH3, "mnuEnde"};
    forms::Menu mnuHaupt{*this, "mnuHaupt"};
    forms::Menu mnuBild{*this, steuerelemente::menue::zeichnung};
    forms::Menu mnuBlatt{*this, steuerelemente::menue::datenblatt};
    forms::Menu mnuAnzeige{*this, "mnuAnzeige"};
    forms::Menu mnuHotline{*this, "mnuHotline"};
    forms::Menu mnuKurz{*this, "mnuKurz"};
    forms::Menu mnuInfo{*this, "mnuInfo"};
    forms::Menu mnuDatum{*this, "mnuDatum"};

    explicit HauptForm(Auswahlprogramm& programm);

    // The display routines: each writes its bar's value × 0.5 into its display.
    void zeigeUnterkuehlung();
    void zeigeVerfluessigungstemperatur();
    void zeigeVerdampfungstemperatur();
    void zeigeUeberhitzung();
    void aktualisiereKaelteleistung();

    // The input groups opened by pointing.
    enum class Gruppe { unterkuehlung,
                        verfluessigung,
                        verdampfung,
                        ueberhitzung,
                        kaelteleistung };
    enum class Ziffern { lassen,
                         verbergen,
                         zeigen };
    void oeffneGruppe(Gruppe gruppe, Ziffern ziffern, bool fokus = true);

    // Reacts to the window being minimised or restored.
    void passeTitelAn();
    // The window icon: the picture of the current refrigerant's hidden image.
    void zeigeKaeltemittelSymbol();

private:
    // The constructor's parts, in the order of construction.
    void gestalteFenster();
    void gestalteEingabefelder();
    void gestalteEingabebalken();
    void gestalteSkizze();
    void gestalteEingabeuebersicht();
    void gestalteErgebnisfeld();
    void gestalteVerdichtertabelle();
    void gestalteHinweise();
    void gestalteBilderUndZeitgeber();
    void verbindeFensterereignisse();
    void verbindeEingaben();
    void verbindeBefehle();
    void verbindeMenues();

    void laden();
    void schliessenAbfragen(int& cancel, forms::UnloadMode mode);
    void entladen();
    void zehnKelvinWarnung();
    Auswahlprogramm& p_;
};

class AnzForm : public forms::Form {
public:
    forms::Label bezeichnung6{*this, "Bezeichnung6"};
    forms::ControlArray<forms::CheckBox> kontr{*this, "Kontr", anzahlErgebnisgroessen};
    forms::Label bezeichnung13{*this, "Bezeichnung13"};
    forms::PictureBox bez11{*this, "bez11"};
    forms::PictureBox bez15{*this, "bez15"};
    forms::OptionButton option2{*this, "Option2"};
    forms::OptionButton option1{*this, "Option1"};
    forms::CommandButton aus{*this, "Aus"};

    explicit AnzForm(Auswahlprogramm& programm);
    // The selection as the ticks and the display choice hold it (loads the form).
    Anzeigeeinstellungen einstellungen();

private:
    void aktivieren();
    Auswahlprogramm& p_;
};

class AbschlussForm : public forms::Form {
public:
    forms::Label bezeichnung1{*this, "Bezeichnung1"};
    forms::CommandButton befehl1{*this, "Befehl1"};
    forms::CommandButton befehl2{*this, "Befehl2"};
    explicit AbschlussForm(Auswahlprogramm& programm);
};

class UebersichtForm : public forms::Form {
public:
    // Text boxes filled by the R407C calculation.
    forms::TextBox pc{*this, feld(steuerelemente::uebersicht::verfluessigungsdruck)};
    forms::TextBox p0{*this, feld(steuerelemente::uebersicht::verdampfungsdruck)};
    forms::TextBox tempD{*this, feld(steuerelemente::uebersicht::temperaturD)};
    forms::TextBox temp3{*this, feld(steuerelemente::uebersicht::temperatur3)};
    forms::TextBox tempC{*this, feld(steuerelemente::uebersicht::temperaturC)};
    forms::TextBox tempA{*this, feld(steuerelemente::uebersicht::temperaturA)};
    forms::TextBox temp1{*this, feld(steuerelemente::uebersicht::temperatur1)};
    forms::TextBox tempB{*this, feld(steuerelemente::uebersicht::temperaturB)};
    forms::TextBox temp2{*this, feld(steuerelemente::uebersicht::temperatur2)};
    forms::TextBox enthD{*this, feld(steuerelemente::uebersicht::enthalpieD)};
    forms::TextBox enth3{*this, feld(steuerelemente::uebersicht::enthalpie3)};
    forms::TextBox enthC{*this, feld(steuerelemente::uebersicht::enthalpieC)};
    forms::TextBox enthA{*this, feld(steuerelemente::uebersicht::enthalpieA)};
    forms::TextBox enth1{*this, feld(steuerelemente::uebersicht::enthalpie1)};
    forms::TextBox enthB{*this, feld(steuerelemente::uebersicht::enthalpieB)};
    forms::TextBox enth2{*this, feld(steuerelemente::uebersicht::enthalpie2)};
    forms::ControlArray<forms::Label> punkt{*this, "Punkt", 7};
    forms::Label labelTemp{*this, "LabelTemp"}, labelEnth{*this, "LabelEnth"}, labelPc{*this, "LabelPc"}, labelP0{*this, "LabelP0"};
    explicit UebersichtForm(forms::Application& app);

private:
    // A text box's name within the form.
    static std::string feld(std::string_view name) { return std::string(steuerelemente::uebersicht::eigenerName(name)); }
};

// The main window as the calculation and the diagram see it.
class HauptfensterZugang : public Hauptfenster {
public:
    explicit HauptfensterZugang(Auswahlprogramm& programm) : p_(programm) {}
    void setzeLinie(std::string_view name, const Linie& linie) override;
    void setzeLage(std::string_view name, const Lage& lage) override;
    void setzeText(std::string_view name, std::string_view text) override;
    void setzeSichtbar(std::string_view name, bool sichtbar) override;
    void setzeAktiviert(std::string_view name, bool aktiviert) override;
    void setzeVordergrundfarbe(std::string_view name, forms::Colour farbe) override;
    int wert(std::string_view name) const override;
    void setzeMauszeiger(int zeiger) override;
    int meldung(std::string_view text, int stil, std::string_view titel) override;
    void zeigeErgebnisse() override;
    forms::DrawingSurface& zeichenflaeche() override;
    forms::DrawingSurface& bildfeld(std::string_view name) override;

private:
    forms::Control& steuerelement(std::string_view name) const;
    forms::Menu* menue(std::string_view name) const;
    Auswahlprogramm& p_;
};

class Auswahlprogramm {
public:
    explicit Auswahlprogramm(forms::Application& app, Programmdienste dienste = {}, WindowService* fenster = nullptr);
    Auswahlprogramm(const Auswahlprogramm&) = delete;
    Auswahlprogramm& operator=(const Auswahlprogramm&) = delete;

    forms::Application& app;
    Programmzustand zustand;
    Programmdienste dienste;
    WindowService& fensterdienst;

    StartForm start;
    LogoForm logo;
    HauptForm f;
    AnzForm anz;
    AbschlussForm abschluss;
    UebersichtForm form1;
    HauptfensterZugang fenster{*this};

    // Starts the program with its hidden startup form (ends the design of all forms first).
    void starte();

    // The end routine: stores the display settings, asks, and ends on "JA"; returns when the
    // user does not confirm.
    void beendeProgramm();
    // Sets the folder of the settings file.
    void holeWindowsVerzeichnis();
    void schreibeAnzeigeeinstellungen();
    void leseAnzeigeeinstellungen();
    void zeigeErgebnisse();
    void passeErgebnisHoeheAn();
    // Shows or hides the result panel's columns and caption.
    void zeigeErgebnisspalten(bool sichtbar);
    // Closes the reader window with one of the two titles, if there is one.
    void schliesseReaderFenster(std::string_view titel);
    // The start of a calculation from the main window.
    void berechne();
    // Path of a file in the document folder.
    std::string dokument(std::string_view datei) const;

private:
    WindowService keineFenster_;
    // The last calculation ended in an error: the result panel shows no values.
    bool rechnungGescheitert_ = false;
};

}  // namespace vemora
