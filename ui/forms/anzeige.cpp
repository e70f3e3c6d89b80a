// The display selection `Anz`: which result quantities the panel of the main window lists,
// and whether the panel is shown.
#include "ui/forms/ergebnisgroessen.hpp"
#include "ui/forms/gestaltung.hpp"
#include "ui/forms/programm.hpp"

namespace vemora {

// Lays out the dialog with German texts and wires its events; aktivieren puts in the English texts
// each time the dialog is activated.
AnzForm::AnzForm(Auswahlprogramm& p) : Form(p.app, "Anz"), p_(p) {
    setCaption("Wahl der anzuzeigenden Daten");
    setGeometry(0, 0, 4035, 4440);
    setBorderStyle(1);
    setMinButton(false);
    setMaxButton(false);
    setBackColor(forms::rgb(192, 192, 192));
    const forms::Font fett{"MS Sans Serif", 8.25, true, false};
    setFont(fett);

    gestalte(bezeichnung6, 360, 60, 3645, 255, "Berechnung: theoretischer Kreisprozeß", fett, forms::rgb(255, 255, 224));
    bezeichnung6.setBorderStyle(1);
    bezeichnung6.setAlignment(forms::Alignment::Center);
    // One check box per result quantity, each 195 twips below the last beside the list of names,
    // and all of them ticked at the start.
    for (int i = 0; i < anzahlErgebnisgroessen; ++i) {
        kontr[i].setGeometry(120, 315 + 195 * i, 195, 195);
        kontr[i].setBackColor(forms::rgb(192, 192, 192));
        kontr[i].setValue(1);
    }
    bezeichnung13.setGeometry(360, 300, 2475, 2985);
    bezeichnung13.setBorderStyle(1);
    // One name per line beside its check box: a long name is cut at the symbol column rather
    // than wrapped onto the next line.
    bezeichnung13.setFont({"MS Sans Serif", 8.25, false, false});
    bezeichnung13.setAutoSize(true);
    bez11.setGeometry(2805, 300, 615, 2985);
    bez11.setForeColor(forms::rgb(0, 0, 128));
    bez11.canvasRaw().setForeColor(forms::rgb(0, 0, 128));
    bez11.setFont(fett);
    bez15.setGeometry(3405, 300, 585, 2985);
    bez15.setFont(fett);
    gestalte(option2, 120, 3480, 2200, 255, " Anzeige an", fett, forms::rgb(192, 192, 192));
    option2.setValue(true);
    gestalte(option1, 120, 3780, 2200, 255, " Anzeige aus", fett, forms::rgb(192, 192, 192));
    gestalte(aus, 2520, 3630, 1215, 375, " OK", fett);
    aus.setDefault(true);
    aus.setCancel(true);  // Escape closes it as " OK" and its window menu do

    // Loading and unloading both reset the project's display settings to their defaults, and
    // anzeigeGeladen records whether the dialog is loaded.
    onLoad = [this] {
        p_.zustand.projekt.anzeigeGeladen = true;
        p_.zustand.projekt.anzeige = Anzeigeeinstellungen{};
    };
    onUnload = [this](int&) {
        p_.zustand.projekt.anzeigeGeladen = false;
        p_.zustand.projekt.anzeige = Anzeigeeinstellungen{};
    };
    // Closed from its window menu it only hides, as " OK" does: the selection lives on with
    // the main window and the panel keeps its size.
    onQueryUnload = [this](int& cancel, forms::UnloadMode mode) {
        if (mode != forms::UnloadMode::ControlMenu) return;
        cancel = 1;
        hide();
    };
    onActivate = [this] { aktivieren(); };
    // A tick changes how many quantities are listed, so the panel height is adjusted before the
    // panel is redrawn.
    kontr.onClick = [this](int) {
        p_.passeErgebnisHoeheAn();
        p_.zeigeErgebnisse();
    };
    // Switching the panel on or off shows or hides the main window's result columns. In both
    // handlers the stored flag follows option1.
    option1.onClick = [this] {
        if (option1.value()) p_.zeigeErgebnisspalten(false);
        p_.zustand.projekt.anzeige.anzeigeAus = option1.value();
    };
    option2.onClick = [this] {
        if (option2.value()) p_.zeigeErgebnisspalten(true);
        p_.zustand.projekt.anzeige.anzeigeAus = option1.value();
    };
    aus.onClick = [this] { hide(); };
}

Anzeigeeinstellungen AnzForm::einstellungen() {
    Anzeigeeinstellungen e;
    // Any check box value other than 1 is stored as 0, which keeps anzahlAngehakt a plain count of
    // ticks.
    for (int i = 0; i < anzahlErgebnisgroessen; ++i) e.anzeigeAuswahl[static_cast<std::size_t>(i)] = kontr[i].value() == 1 ? 1 : 0;
    e.anzeigeAus = option1.value();
    return e;
}

void AnzForm::aktivieren() {
    const forms::Form::Props& haupt = p_.f.props();
    // Uses the main window's size, not its own, so the dialog's top-left corner lands where a
    // centred main window's would be.
    setTop((p_.app.screenHeight() - haupt.height) / 2);
    setLeft((p_.app.screenWidth() - haupt.width) / 2);
    const bool englisch = istEnglisch(p_.zustand.sprache);
    // Only the English texts are set here; the German ones stay from the constructor.
    if (englisch) {
        setCaption("data selection for displaying");
        bezeichnung6.setCaption("Calculation: theoretical circular process");
        option2.setCaption("data displaying on");
        option1.setCaption("data displaying off");
    }
    std::string namen;
    // Joins the names into one label, one name per line in table order, so that each name sits
    // beside its check box.
    for (const Ergebnisgroesse& g : ergebnisgroessen) {
        if (!namen.empty()) namen += '\n';
        namen += englisch ? g.listeEnglisch : g.listeDeutsch;
    }
    bezeichnung13.setCaption(namen);

    // The canvas is cleared before the units are printed one per line, so repeated activations do
    // not pile up text.
    forms::Canvas& einheiten = bez15.canvas();
    einheiten.cls();
    for (const Ergebnisgroesse& g : ergebnisgroessen) einheiten.print(g.einheitListe);

    forms::Canvas& symbole = bez11.canvas();
    symbole.cls();
    forms::Font schrift = symbole.font();
    schrift.name = ergebnisSchrift;
    symbole.setFont(schrift);
    // The symbol column switches to the symbol font only for epsilonZeile and switches back at
    // once, so no other row is affected.
    for (int i = 0; i < anzahlErgebnisgroessen; ++i) {
        if (i == epsilonZeile) {
            schrift.name = symbolSchrift;
            symbole.setFont(schrift);
        }
        symbole.print(ergebnisgroessen[static_cast<std::size_t>(i)].symbol);
        if (i == epsilonZeile) {
            schrift.name = ergebnisSchrift;
            symbole.setFont(schrift);
        }
    }
}

}  // namespace vemora
