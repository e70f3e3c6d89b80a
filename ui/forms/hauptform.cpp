// The main window `f`: the diagram with the cycle sketch, the input fields opened by pointing,
// the input summary, the result panel and the compressor table, and the menus.
#include "diagram/diagramm.hpp"
#include "ui/forms/gestaltung.hpp"
#include "ui/forms/programm.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {

using forms::resumeNext;

namespace {

constexpr forms::Colour weiss = 0xFFFFFF;
constexpr forms::Colour schwarz = 0x000000;
constexpr forms::Colour magenta = 0xFF00FF;
constexpr forms::Colour dunkelrot = 0x0000C0;
constexpr forms::Colour hellblau = forms::rgb(0, 0, 255);
constexpr forms::Colour symbolBlau = 0xFF0000;
constexpr forms::Colour hellgelb = forms::rgb(255, 255, 192);
constexpr forms::Colour grau = 0x808080;

const forms::Font klein{"Arial", 6, false, false};
const forms::Font normal{"MS Sans Serif", 8.25, false, false};
const forms::Font fett{"MS Sans Serif", 8.25, true, false};
const forms::Font winzig{"Small Fonts", 6, false, false};
const forms::Font symbol{"Symbol", 8.25, false, false};

// Every fixed text is transparent, so the window or frame behind it shows through.
void beschrifte(forms::Label& l, double left, double top, double width, double height, std::string_view text,
                const forms::Font& font = normal, forms::Colour farbe = schwarz) {
    gestalte(l, left, top, width, height, text, font);
    l.setForeColor(farbe);
    l.setTransparent(true);
}

// Bars start hidden and appear only when oeffneGruppe opens their group. Several bars below are
// given a min larger than their max.
void balken(forms::ScrollBar& b, double left, double top, double width, double height, int min, int max, int wert) {
    b.setGeometry(left, top, width, height);
    b.setMin(min);
    b.setMax(max);
    b.setValue(wert);
    b.setVisible(false);
}

void linie(forms::LineControl& l, double x1, double y1, double x2, double y2, forms::Colour farbe, int breite = 1) {
    l.setEnds(x1, y1, x2, y2);
    l.setBorderColor(farbe);
    l.setBorderWidth(breite);
}

// All four result columns share one top edge and height. The canvas colour is set as well, because
// the values are printed onto the canvas rather than set as captions.
void spalte(forms::PictureBox& b, double left, double width, forms::Colour farbe) {
    b.setGeometry(left, 1830, width, 3000);
    b.setBorderStyle(0);
    b.setBackColor(weiss);
    b.setForeColor(farbe);
    b.setFont(normal);
    b.canvasRaw().setForeColor(farbe);
}

// Column places of the compressor table's values (Bezeichnung25 .. Bezeichnung34).
constexpr double tabellenSpalten[] = {365, 1230, 2320, 3340, 4330, 5170, 6210, 7020, 7840, 8600, 9555};

}  // namespace

// Builds the whole layout first, sets the German menu captions, and only then connects the events;
// laden later switches the texts to English where needed.
HauptForm::HauptForm(Auswahlprogramm& p) : Form(p.app, "f"), p_(p) {
    gestalteFenster();
    gestalteEingabefelder();
    gestalteEingabebalken();
    gestalteSkizze();
    gestalteEingabeuebersicht();
    gestalteErgebnisfeld();
    gestalteVerdichtertabelle();
    gestalteHinweise();
    gestalteBilderUndZeitgeber();
    for (const Menutext& m : hauptmenue) findMenu(m.name)->setCaption(m.deutsch);

    verbindeFensterereignisse();
    verbindeEingaben();
    verbindeBefehle();
    verbindeMenues();
}

// The window itself.
void HauptForm::gestalteFenster() {
    setCaption("Vemora");
    setGeometry(0, 0, 9555, 6435);
    setBorderStyle(1);
    setMaxButton(false);
    setBackColor(weiss);
    setFont(klein);

    // the diagram's axis-title pictures, placed by the diagram drawing
    anzeige2.setGeometry(0, 0, 600, 480);
    anzeig1.setGeometry(4200, 3800, 660, 390);
}

// The five input fields: a magenta frame with a label that receives the mouse, the fixed
// texts and the value displays, and the capacity's three digit boxes.
void HauptForm::gestalteEingabefelder() {
    // Each input field is a magenta frame with a transparent, bordered label of the same rectangle
    // laid over it; the label receives the mouse and click events wired in verbindeEingaben.
    struct Feld {
        forms::Label& label;
        double left, top, width, height;
    };
    Feld felder[] = {{option1, 510, 75, 1065, 255}, {option2, 2700, 60, 1035, 255}, {option3, 1020, 4320, 1125, 300}, {option4, 4335, 3150, 1065, 255}, {option5, 5640, 1350, 2055, 225}};
    for (int i = 0; i < 5; ++i) {
        const Feld& feld = felder[i];
        figur1[i].setGeometry(feld.left, feld.top, feld.width, feld.height);
        figur1[i].setBorderColor(magenta);
        figur1[i].setBorderWidth(2);
        figur1[i].setFillStyle(1);
        figur1[i].setTransparent(true);
        feld.label.setGeometry(feld.left, feld.top, feld.width, feld.height);
        feld.label.setTransparent(true);
        feld.label.setBorderStyle(1);
    }
    // In the Symbol font the "D" shows as Δ, placed before the Tu and Tü texts.
    beschrifte(deltaTu, 560, 105, 120, 195, "D", symbol);
    // The fixed texts end where the displays begin, and the units keep off the fields' frames.
    beschrifte(labelTu, 680, 90, 340, 195, "Tu =");
    beschrifte(einheitTu, 1425, 90, 115, 195, "K");
    beschrifte(labelTc, 2730, 90, 345, 195, " tc =");
    beschrifte(einheitTc, 3510, 90, 190, 195, "°C");
    beschrifte(labelT0, 1050, 4365, 345, 195, "to =");
    beschrifte(einheitT0, 1845, 4365, 200, 195, "°C");
    beschrifte(deltaTh, 4380, 3180, 120, 195, "D", symbol);
    beschrifte(labelTh, 4500, 3165, 390, 195, "Tü =");
    beschrifte(einheitTh, 5265, 3165, 105, 195, "K");

    struct Anzeige {
        forms::TextBox& box;
        double left, top, width;
    };
    // The five value displays, right-aligned in dark red, that show the bars' values as text and
    // can also be typed into.
    for (const Anzeige& a : {Anzeige{textTu, 1020, 90, 400}, Anzeige{textTc, 3075, 90, 420}, Anzeige{textT0, 1395, 4365, 435},
                             Anzeige{textdTh, 4890, 3165, 375}, Anzeige{textq0, 7200, 1365, 435}}) {
        a.box.setGeometry(a.left, a.top, a.width, 195);
        a.box.setBorderStyle(0);
        a.box.setAlignment(forms::Alignment::Right);
        a.box.setForeColor(dunkelrot);
        a.box.setBackColor(weiss);
        a.box.setFont(normal);
    }
    // The three capacity digit boxes share their left edges with the three capacity bars. They
    // stay hidden until the capacity group opens with Ziffern::zeigen.
    for (auto [box, left] : {std::pair{&text1, 5100.0}, {&text3, 5280.0}, {&text4, 5460.0}}) {
        box->setGeometry(left, 1410, 165, 165);
        box->setBorderStyle(0);
        box->setFont(winzig);
        box->setBackColor(weiss);
        box->setVisible(false);
    }
}

// The input bars (hidden until their group opens), their guide lines and the " OK" label.
void HauptForm::gestalteEingabebalken() {
    // Bar values count half units, as halbe shows them: tc starts at 80 and shows 40.0 °C, t0 at
    // -10 shows -5.0 °C, and dTh at 40 shows 20.0 K. laden later replaces the tc, t0 and dTh
    // limits and the dTh start value with the refrigerant's.
    balken(dTu, 510, 360, 1065, 210, 12, 0, 0);
    balken(tc, 3780, 60, 225, 1215, 120, 15, 80);
    balken(t0, 2190, 3840, 225, 1215, 30, -60, -10);
    balken(dTh, 4350, 3480, 1065, 225, 0, 50, 40);
    // The capacity is set on three bars, one per digit place, under the dekade label;
    // kaelteleistungstexte combines them.
    balken(q10, 5100, 1170, 165, 645, 25, 0, 0);
    balken(q1, 5280, 1170, 165, 645, 9, 0, 5);
    balken(q00, 5460, 1170, 165, 645, 9, 0, 0);
    q00.setLargeChange(10);
    beschrifte(dekade, 5070, 1005, 570, 165, " 10  1   0,1", winzig);
    dekade.setVisible(false);

    // Dotted guide lines from each field to its bar, shown and hidden together with the group.
    linie(linie1, 3510, 2700, 4290, 3270, magenta);
    linie(linie2, 2520, 1440, 3300, 360, magenta);
    linie(linie3, 1050, 360, 1440, 1500, magenta);
    linie(linie4, 2400, 2700, 1650, 4320, magenta);
    for (forms::LineControl* l : {&linie1, &linie2, &linie3, &linie4}) {
        l->setVisible(false);
        l->setBorderStyle(forms::lineDot);
    }
    // The single " OK" label, which oeffneGruppe moves next to whichever group is open.
    gestalte(befehl1, 1620, 60, 405, 285, " OK", fett, weiss);
    befehl1.setForeColor(dunkelrot);
    befehl1.setBorderStyle(1);
    befehl1.setVisible(false);
}

// The cycle sketch; the calculation places it.
void HauptForm::gestalteSkizze() {
    // The four cycle strokes are drawn in dark red, and grey dotted lines run from the corners to
    // the left and downward. The point numbers 1 to 4 sit at the corners.
    linie(kond, 1200, 1500, 2500, 1500, dunkelrot, 2);
    linie(vapor, 1200, 2800, 2300, 2800, dunkelrot, 2);
    linie(expan, 1200, 1500, 1200, 2800, dunkelrot, 2);
    linie(komp, 2300, 2800, 2500, 1500, dunkelrot, 2);
    linie(linie5, 450, 2800, 1200, 2800, grau);
    linie(linie6, 450, 1500, 1200, 1500, grau);
    linie(linie7, 1200, 2800, 1200, 4000, grau);
    linie(linie8, 2300, 2800, 2300, 4000, grau);
    linie(linie9, 2500, 1500, 2500, 4000, grau);
    for (forms::LineControl* l : {&linie5, &linie6, &linie7, &linie8, &linie9}) l->setBorderStyle(forms::lineDot);
    const forms::Font punktSchrift{"Arial", 7, true, false};
    beschrifte(text10, 2330, 2800, 150, 180, "1", punktSchrift);
    beschrifte(text11, 2530, 1320, 150, 180, "2", punktSchrift);
    beschrifte(text12, 1000, 1280, 150, 180, "3", punktSchrift);
    beschrifte(text13, 1000, 2820, 150, 180, "4", punktSchrift);
    beschrifte(text14, 0, 2800, 420, 150, "", klein);
    beschrifte(text15, 0, 1380, 420, 150, "", klein);
    beschrifte(text16, 1050, 3850, 360, 150, "", klein);
    beschrifte(text17, 2125, 3850, 360, 150, "", klein);
    beschrifte(text18, 2325, 3850, 360, 150, "", klein);
}

// The input summary: the refrigerant, the heading, the names and values of the inputs.
void HauptForm::gestalteEingabeuebersicht() {
    medium.setGeometry(5730, 30, 3825, 255);
    medium.setFont(fett);
    medium.setForeColor(weiss);
    medium.setBackColor(grau);
    beschrifte(bezeichnung2, 5730, 300, 3825, 240, "EINGABEDATEN", fett);
    bezeichnung2.setAlignment(forms::Alignment::Center);
    beschrifte(bezeichnung9, 5640, 555, 2070, 1005, "", normal);
    b10.setGeometry(7710, 555, 1845, 1020);
    b10.setBorderStyle(0);
    b10.setBackColor(weiss);
    b10.setFont(normal);
    beschrifte(text2, 540, 0, 680, 1020, "", normal);
    text2.setAlignment(forms::Alignment::Right);
}

// The result panel: its heading and its four columns.
void HauptForm::gestalteErgebnisfeld() {
    gestalte(bezeichnung6, 5730, 1560, 3825, 285, "Berechnung: theoretischer Kreisprozeß", fett, hellgelb);
    bezeichnung6.setAlignment(forms::Alignment::Center);
    bezeichnung6.setBorderStyle(1);
    spalte(daten, 5730, 2025, forms::systemWindowText);
    spalte(werte, 7710, 585, symbolBlau);
    spalte(dt, 8280, 675, forms::rgb(128, 0, 0));
    spalte(gr, 8940, 615, forms::systemWindowText);
}

// The compressor and installation data.
void HauptForm::gestalteVerdichtertabelle() {
    // Below the lowest input bar (t0 ends at 5055) and the result panel at its longest
    // (15 rows end at 4830), down to the window's lower edge.
    n.setGeometry(0, 5070, 9555, 1365);
    n.setBorderStyle(0);
    n.setBackColor(weiss);
    n.setFont(klein);
    n.canvasRaw().setForeColor(schwarz);
    // The heading takes one line; each value label below it holds five empty lines and the
    // value, which so ends at the table's lower edge.
    beschrifte(bezeichnung21, 0, 0, 3200, 195, " Verdichter- und Anlagendaten  ", fett);
    // Each value label is 1170 twips high, six lines of 195: five empty lines and then the value.
    beschrifte(bezeichnung11, 0, 195, 360, 1170, "", normal);
    for (int i = 0; i < 10; ++i) {
        // The ten labels are created at run time on n, named from the verdichtertabelle entries
        // starting at the second one, and owned by werteZeile.
        werteZeile.push_back(std::make_unique<forms::Label>(n, std::string(steuerelemente::verdichtertabelle::werte[i + 1])));
        // The eleven edges give ten columns, each running from its edge to the next: the first
        // runs from 365 to 1230, 865 twips wide.
        double left = tabellenSpalten[i];
        beschrifte(*werteZeile.back(), left, 195, tabellenSpalten[i + 1] - left, 1170, "", normal);
    }
}

// The notes beside the diagram and the note shown while the data sheet prints.
void HauptForm::gestalteHinweise() {
    // The notes lie below the enthalpy axis and its title, left of the result panel.
    beschrifte(bezeichnung12, 4380, 4400, 1300, 160, " Anmerkung:", klein);
    beschrifte(bezeichnung13, 4380, 4560, 1300, 160, "", klein);
    beschrifte(bezeichnung15, 4380, 4720, 1300, 160, "", klein);
    // The cylinder-head note occupies the same place as the three note lines and wraps its text.
    beschrifte(bezeichnung17, 4380, 4400, 1320, 480, "Frischwassergekühlte \r\nZylinderköpfe \r\nerforderlich   ", klein,
               forms::rgb(255, 0, 0));
    bezeichnung17.setWordWrap(true);
    // All notes start hidden. bild1 beside them is the picture that zeit1 blinks.
    for (forms::Label* l : {&bezeichnung12, &bezeichnung13, &bezeichnung15, &bezeichnung17}) l->setVisible(false);
    bild1.setGeometry(4140, 4440, 210, 210);
    bild1.setStretch(true);
    bild1.setVisible(false);
    // The printing note is a disabled multi-line text box that stays hidden until printing.
    gestalte(vytlac, 3840, 1500, 1275, 1335, "  Projekt    wird  gedruckt. Bitte  warten!",
             forms::Font{"MS Sans Serif", 9.75, true, false}, forms::rgb(192, 192, 192));
    vytlac.setMultiLine(true);
    vytlac.setAlignment(forms::Alignment::Center);
    vytlac.setEnabled(false);
    vytlac.setVisible(false);
}

// The pictures (the refrigerant icons hidden) and the two timers.
void HauptForm::gestalteBilderUndZeitgeber() {
    image1.setGeometry(4560, 390, 900, 600);
    image1.setStretch(true);
    image2.setGeometry(8520, 3720, 825, 585);
    image2.setStretch(true);
    // Pictures from the program folder; a missing one leaves its place empty.
    auto bild = [this](forms::Image& image, const char* datei) {
        resumeNext([&] { image.setPicture(p_.app.path() + "/" + datei); });
    };
    bild(anzeige2, "logp.bmp");
    bild(anzeig1, "h.bmp");
    bild(image1, "kreis.bmp");
    bild(bild1, "hinweis.bmp");
    bild(nh3ico, "NH3.bmp");
    bild(r134ico, "R134a.bmp");
    bild(r22ico, "R22.bmp");
    bild(r507ico, "R507.bmp");
    bild(r12ico, "R12.bmp");
    bild(r407ico, "R407C.bmp");
    // The refrigerant icons stay hidden; zeigeKaeltemittelSymbol uses them as sources for the
    // window icon.
    for (forms::Image* i : {&nh3ico, &r134ico, &r22ico, &r507ico, &r12ico, &r407ico}) i->setVisible(false);
    // Both timers tick once a second and start disabled.
    zeit1.setInterval(1000);
    zeit1.setEnabled(false);
    timer1.setInterval(1000);
    timer1.setEnabled(false);
}

// ------------------------------------------------------------ events

// Loading, minimising and closing the window.
void HauptForm::verbindeFensterereignisse() {
    onLoad = [this] { laden(); };
    onResize = [this] { passeTitelAn(); };
    onQueryUnload = [this](int& cancel, forms::UnloadMode mode) { schliessenAbfragen(cancel, mode); };
    onUnload = [this](int&) { entladen(); };
}

// The bars and displays show their values; pointing at a field opens its group.
void HauptForm::verbindeEingaben() {
    // Moving or changing a bar rewrites its display through halbe; typing into a display calls the
    // same method.
    dTu.onScroll = dTu.onChange = [this] { zeigeUnterkuehlung(); };
    dTh.onScroll = dTh.onChange = [this] { zeigeUeberhitzung(); };
    tc.onScroll = tc.onChange = [this] {
        zeigeVerfluessigungstemperatur();
        // tc may not come closer to t0 than mindestabstandTcT0 half units. A move below that warns
        // and sets tc to exactly t0 plus the distance, and t0 is held back the same way from
        // above.
        if (tc.value() < t0.value() + mindestabstandTcT0) {
            zehnKelvinWarnung();
            tc.setValue(t0.value() + mindestabstandTcT0);
        }
    };
    t0.onScroll = t0.onChange = [this] {
        zeigeVerdampfungstemperatur();
        if (t0.value() > tc.value() - mindestabstandTcT0) {
            zehnKelvinWarnung();
            t0.setValue(tc.value() - mindestabstandTcT0);
        }
        // Evaporating temperatures below zero show in blue; otherwise the display takes the tc
        // display's colour.
        textT0.setForeColor(t0.value() < 0 ? hellblau : textTc.foreColor());
    };
    // Any of the three capacity bars, or the capacity display, recomputes the target capacity in
    // the state.
    q10.onChange = q1.onChange = q00.onChange = [this] { aktualisiereKaelteleistung(); };
    textTu.onChange = [this] { zeigeUnterkuehlung(); };
    textTc.onChange = [this] { zeigeVerfluessigungstemperatur(); };
    textT0.onChange = [this] { zeigeVerdampfungstemperatur(); };
    textdTh.onChange = [this] { zeigeUeberhitzung(); };
    textq0.onChange = [this] { aktualisiereKaelteleistung(); };

    // Makes a mouse-move handler that opens a group. fokus is false only for the capacity display,
    // so pointing at it leaves the focus where it is.
    auto bewegt = [this](Gruppe g, Ziffern z, bool fokus = true) {
        return [this, g, z, fokus](int, int, double, double) { oeffneGruppe(g, z, fokus); };
    };
    // Pointing at a frame shows the capacity digits for the capacity group and hides them for the
    // others. Pointing at a display leaves them as they are.
    option1.onMouseMove = bewegt(Gruppe::unterkuehlung, Ziffern::lassen);
    textTu.onMouseMove = bewegt(Gruppe::unterkuehlung, Ziffern::lassen);
    option1.onClick = [this] { oeffneGruppe(Gruppe::unterkuehlung, Ziffern::verbergen); };
    option2.onMouseMove = bewegt(Gruppe::verfluessigung, Ziffern::verbergen);
    textTc.onMouseMove = bewegt(Gruppe::verfluessigung, Ziffern::lassen);
    option3.onMouseMove = bewegt(Gruppe::verdampfung, Ziffern::verbergen);
    textT0.onMouseMove = bewegt(Gruppe::verdampfung, Ziffern::lassen);
    option4.onMouseMove = bewegt(Gruppe::ueberhitzung, Ziffern::verbergen);
    textdTh.onMouseMove = bewegt(Gruppe::ueberhitzung, Ziffern::lassen);
    option5.onMouseMove = bewegt(Gruppe::kaelteleistung, Ziffern::zeigen);
    textq0.onMouseMove = bewegt(Gruppe::kaelteleistung, Ziffern::lassen, false);
}

// The " OK" label calculates; the timers blink the cooling sign and watch the reader window;
// the cycle picture opens the R407C overview; a click on the result values redraws the panel.
void HauptForm::verbindeBefehle() {
    befehl1.onClick = [this] { p_.berechne(); };
    zeit1.onTimer = [this] { bild1.setVisible(!bild1.visible()); };
    timer1.onTimer = [this] {
        if (p_.dienste.readerTimer) p_.dienste.readerTimer(p_);
    };
    image1.onDblClick = [this] { p_.form1.show(); };
    werte.onClick = [this] { p_.zeigeErgebnisse(); };
}

// The menu entries.
void HauptForm::verbindeMenues() {
    // The services are optional callables, and each handler calls its service only when one is
    // set.
    mnuOeff.onClick = [this] {
        if (p_.dienste.oeffneProjekt) p_.dienste.oeffneProjekt(p_);
    };
    mnuSpeiu.onClick = [this] {
        if (p_.dienste.speichereProjektUnter) p_.dienste.speichereProjektUnter(p_);
    };
    mnuDrucken.onClick = [this] {
        if (p_.dienste.drucke) p_.dienste.drucke(p_);
    };
    mnuBild.onClick = [this] {
        if (p_.dienste.zeigeZeichnung) p_.dienste.zeigeZeichnung(p_);
    };
    mnuBlatt.onClick = [this] {
        if (p_.dienste.zeigeDatenblatt) p_.dienste.zeigeDatenblatt(p_);
    };
    mnuEnde.onClick = [this] { p_.beendeProgramm(); };
    // Going back to the start screen unloads this window first and then shows logo.
    mnuHaupt.onClick = [this] {
        unload();
        p_.logo.show();
    };
    // The display selection opens modally.
    mnuAnzeige.onClick = [this] { p_.anz.show(forms::Modal); };
    mnuHotline.onClick = [this] { p_.app.msgBox(hotlineText(), forms::msgbox::okOnly, "Hotline"); };
    mnuKurz.onClick = [this] {
        p_.app.msgBox(kurzanleitungText(p_.zustand.sprache), forms::msgbox::okOnly, kurzanleitungTitel(p_.zustand.sprache));
    };
    mnuInfo.onClick = [this] { p_.app.msgBox(infoText(), forms::msgbox::okOnly, programmTitel); };
}

// Runs each step in its own resumeNext, in this order: texts, legend, title, refrigerant limits
// and icon, value displays, then panel height, diagram, calculation and reading the display
// settings.
void HauptForm::laden() {
    Programmzustand& z = p_.zustand;
    const bool englisch = istEnglisch(z.sprache);
    const KaeltemittelAuswahl nr = z.kaeltemittelNr;

    resumeNext([this] { centre(); });
    if (englisch) {
        resumeNext([this] {
            bezeichnung21.setCaption("Compressor and installation data");
            vytlac.setText("Project data are printing. Please wait");
            bezeichnung17.setCaption("Fresh water cooled cylinder heads required");
            bezeichnung2.setCaption("INPUT DATA");
            bezeichnung6.setCaption("Calculation: theoretical process");
            bezeichnung12.setCaption("Annotation:");
            // All menus get English captions except mnuDatum, which receives its creation-date
            // caption below.
            for (const Menutext& m : hauptmenue)
                if (std::string_view(m.name) != "mnuDatum") findMenu(m.name)->setCaption(m.englisch);
        });
    }
    resumeNext([this] { vytlac.setVisible(false); });

    // the input legend
    resumeNext([this] {
        // Prints five legend rows onto b10's canvas: Δ in the Symbol font where a row has one,
        // then the symbol in the result symbols' colour, then the unit in black from x 1220. print
        // with false keeps the line open between these parts.
        forms::Canvas& legende = b10.canvas();
        forms::Font schrift = legende.font();
        schrift.bold = false;
        legende.setFont(schrift);
        legende.setCurrentX(0);
        legende.setCurrentY(0);
        struct Zeile {
            const char* delta;
            const char* symbol;
            const char* einheit;
        };
        const Zeile zeilen[] = {{" D", "Tu", " K"}, {nullptr, " tc", " °C"}, {" D", "Tü", " K"}, {nullptr, " to", " °C"}, {nullptr, " Qo soll", " kW"}};
        for (const Zeile& zeile : zeilen) {
            legende.setForeColor(werte.foreColor());
            if (zeile.delta) {
                schrift.name = "symbol";
                legende.setFont(schrift);
                legende.print(zeile.delta, false);
            }
            schrift.name = "MS Sans Serif";
            legende.setFont(schrift);
            legende.print(zeile.symbol, false);
            legende.setForeColor(schwarz);
            legende.setCurrentX(1220);
            legende.print(zeile.einheit);
        }
    });
    resumeNext([this] { befehl1.setVisible(false); });
    resumeNext([this, englisch, &z] {
        // Only the first eight characters of the stored project date are shown.
        mnuDatum.setCaption((englisch ? "created : " : "Erstellt am: ") + z.projekt.projektDatum.substr(0, 8));
    });
    resumeNext([this, nr, &z] {
        // The title prefix depends on refrigerant and language. The resulting caption is kept in
        // fensterTitel so that passeTitelAn can restore it.
        setCaption(std::string(titelPraefix(nr, z.sprache)) + z.projekt.projektPfad);
        z.projekt.fensterTitel = caption();
    });

    // refrigerant: icon, bar ends, name
    const Kaeltemittelgrenzen& g = grenzenFuer(nr);
    resumeNext([this] { zeigeKaeltemittelSymbol(); });
    // The bar ends come from the refrigerant in the same half units: tcOben becomes the min of tc,
    // and t0Oben and t0Unten become the min and max of t0.
    resumeNext([this, &g] { tc.setMin(g.tcOben); });
    resumeNext([this, &g] { t0.setMin(g.t0Oben); });
    resumeNext([this, &g] { t0.setMax(g.t0Unten); });
    resumeNext([this, &g] { dTh.setMax(g.dThRechts); });
    // dTh is set to the refrigerant's start superheat before zeigeUeberhitzung below shows it.
    resumeNext([this, &g] { dTh.setValue(g.dThStart); });
    resumeNext([this, nr, &z] { medium.setCaption(mediumText(nr, z.sprache)); });

    // value displays
    resumeNext([this] { zeigeUnterkuehlung(); });
    resumeNext([this] { zeigeVerfluessigungstemperatur(); });
    resumeNext([this] {
        if (t0.value() <= 0) textT0.setForeColor(hellblau);
    });
    resumeNext([this] { zeigeVerdampfungstemperatur(); });
    // Sets the capacity display and the stored target from the three bars; unlike
    // aktualisiereKaelteleistung, it leaves the digit boxes untouched.
    resumeNext([this, &z] {
        Kaelteleistungstexte t = kaelteleistungstexte(q10.value(), q1.value(), q00.value(), z.gebietsschema);
        textq0.setText(t.textq0);
        z.kreis.sollKaelteleistung = t.sollKaelteleistung;
    });
    resumeNext([this] { zeigeUeberhitzung(); });

    // The panel height follows the ticked rows and is set before the diagram is drawn and the
    // cycle calculated; the display settings are read last.
    resumeNext([this] { p_.passeErgebnisHoeheAn(); });
    resumeNext([this, &z] { zeichneDiagramm(z, p_.fenster); });
    resumeNext([this] { p_.berechne(); });
    resumeNext([this] { p_.leseAnzeigeeinstellungen(); });
}

void HauptForm::zeigeKaeltemittelSymbol() {
    const KaeltemittelAuswahl nr = p_.zustand.kaeltemittelNr;
    forms::Image* icons[] = {&nh3ico, &r134ico, &r22ico, &r507ico, &r12ico, &r407ico};  // in the order of Kaeltemittel
    // The index follows the Kaeltemittel order of the icon array, and a selection without a
    // refrigerant falls back to the R407C icon. An empty picture leaves the window icon unchanged.
    const auto welches = static_cast<std::size_t>(kaeltemittelVon(nr).value_or(Kaeltemittel::r407c));
    const std::string& bild = icons[welches]->picture();
    if (!bild.empty()) setIcon(bild);
}

void HauptForm::zehnKelvinWarnung() {
    p_.app.beep();
    // The qualified name calls the free function for the message text rather than this member of
    // the same name.
    p_.app.msgBox(vemora::zehnKelvinWarnung(), forms::msgbox::exclamation, warnungTitel);
}

namespace {
// Turns a bar value in half units into display text: 81 gives 40.5 and -10 gives -5.0, using the
// locale's decimal separator.
std::string halbe(int wert, const forms::RegionalSettings& g) { return forms::formatNumber(wert * 0.5, "##0.0", g); }
}  // namespace

void HauptForm::zeigeUnterkuehlung() { textTu.setText(halbe(dTu.value(), p_.zustand.gebietsschema)); }
void HauptForm::zeigeVerfluessigungstemperatur() { textTc.setText(halbe(tc.value(), p_.zustand.gebietsschema)); }
void HauptForm::zeigeVerdampfungstemperatur() { textT0.setText(halbe(t0.value(), p_.zustand.gebietsschema)); }
void HauptForm::zeigeUeberhitzung() { textdTh.setText(halbe(dTh.value(), p_.zustand.gebietsschema)); }

// Rebuilds the target capacity from the three digit bars and writes both the total and each digit
// box.
void HauptForm::aktualisiereKaelteleistung() {
    Kaelteleistungstexte t = kaelteleistungstexte(q10.value(), q1.value(), q00.value(), p_.zustand.gebietsschema);
    p_.zustand.kreis.sollKaelteleistung = t.sollKaelteleistung;
    textq0.setText(t.textq0);
    text1.setText(t.text1);
    text3.setText(t.text3);
    text4.setText(t.text4);
}

// Shows the chosen group's controls and hides every other group's. befehl1 moves to the group's OK
// position, the digit boxes follow ziffern, and the group's bar takes the focus unless fokus is
// false.
void HauptForm::oeffneGruppe(Gruppe gruppe, Ziffern ziffern, bool fokus) {
    struct Teil {
        Gruppe gruppe;
        std::vector<forms::Control*> elemente;
        forms::ScrollBar* fokus;
        double okLeft, okTop;
    };
    const Teil teile[] = {
        {Gruppe::unterkuehlung, {&dTu, &linie3}, &dTu, 1620, 60},
        {Gruppe::verfluessigung, {&tc, &linie2}, &tc, 4020, 60},
        {Gruppe::verdampfung, {&t0, &linie4}, &t0, 2460, 4320},
        {Gruppe::ueberhitzung, {&dTh, &linie1}, &dTh, 5010, 3750},
        {Gruppe::kaelteleistung, {&q10, &q1, &q00, &dekade}, &q00, 5130, 1830},
    };
    const Teil* gewaehlt = nullptr;
    for (const Teil& t : teile) {
        bool sichtbar = t.gruppe == gruppe;
        for (forms::Control* c : t.elemente) c->setVisible(sichtbar);
        if (sichtbar) gewaehlt = &t;
    }
    befehl1.move(gewaehlt->okLeft, gewaehlt->okTop);
    befehl1.setVisible(true);
    // Ziffern::lassen leaves the digit boxes untouched; zeigen shows them and verbergen hides
    // them.
    if (ziffern != Ziffern::lassen)
        for (forms::TextBox* z : {&text1, &text3, &text4}) z->setVisible(ziffern == Ziffern::zeigen);
    if (fokus) gewaehlt->fokus->setFocus();
}

// When the window is minimised the caption becomes the text from minimierterTitel; in any other
// state the stored full title comes back.
void HauptForm::passeTitelAn() {
    const Projektzustand& projekt = p_.zustand.projekt;
    if (windowState() != forms::WindowState::Minimized) {
        setCaption(projekt.fensterTitel);
        return;
    }
    setCaption(minimierterTitel(projekt.projektDateiname, projekt.projektPfad, caption()));
}

// Only a close from the window menu asks the question; other unload modes return without asking
// and without the clean-up below.
void HauptForm::schliessenAbfragen(int& cancel, forms::UnloadMode mode) {
    const std::string frage =
        istEnglisch(p_.zustand.sprache) ? "Do you wish to close this application?" : "Möchten Sie die Anwendung wirklich beenden?";
    if (mode != forms::UnloadMode::ControlMenu) return;
    int antwort = forms::msgbox::no;
    // When resumeNext returns nonzero, the method returns with cancel unchanged and skips the
    // clean-up.
    if (resumeNext([&] { antwort = p_.app.msgBox(frage, forms::msgbox::yesNo | forms::msgbox::question, caption()); }) != 0) return;
    if (antwort != forms::msgbox::yes) {
        cancel = 1;
        return;
    }
    // On yes: the Windows folder is fetched, the display settings are written, both reader windows
    // are closed and the window and dialog are unloaded, each step on its own, before the
    // application ends.
    resumeNext([this] { p_.holeWindowsVerzeichnis(); });
    resumeNext([this] { p_.schreibeAnzeigeeinstellungen(); });
    resumeNext([this] { p_.schliesseReaderFenster(readerTitel1); });
    resumeNext([this] { p_.schliesseReaderFenster(readerTitel2); });
    resumeNext([this] { entladen(); });
    resumeNext([this] { p_.anz.unload(); });
    p_.app.end();
}

void HauptForm::entladen() {
    auto& projekt = p_.zustand.projekt;
    // A reader window is closed only if its title still matches one of the two reader titles; the
    // stored handle is cleared either way.
    if (projekt.readerFenster != 0) {
        auto titel = p_.fensterdienst.title(projekt.readerFenster);
        if (titel && (*titel == readerTitel1 || *titel == readerTitel2)) p_.fensterdienst.closeWindow(projekt.readerFenster);
        projekt.readerFenster = 0;
    }
    p_.anz.unload();
}

}  // namespace vemora
