// The welcome form: language, refrigerant and compressor line, or an existing project.
#include "ui/forms/gestaltung.hpp"
#include "ui/forms/programm.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {

using forms::resumeNext;

namespace {

// Background colour of the form and of the cover bild2, so the cover blends into the form until
// GO! hides it.
constexpr forms::Colour hintergrund = 0xFDE6B9;
constexpr forms::Colour grau = 0xC0C0C0;

// One refrigerant button: its index in kaltemitt, its caption and its top. A click stores the
// index, not the table order, as kaeltemittelNr, so the second "R134a" (top 3060) reports 5 and
// the first "R407C" reports 9.
struct Wahl {
    int index;
    const char* text;
    double top;
};
// The first six tops (810 to 2220) lie inside the offene frame (372 to 2592) and the last five
// (3060 to 4160) inside the halbherm frame (2670 to 4545); the second column repeats every
// refrigerant but NH3.
constexpr Wahl wahlen[] = {
    {0, "NH3", 810},
    {1, "R134a", 1100},
    {2, "R22", 1380},
    {3, "R507", 1650},
    {4, "R12", 1950},
    {9, "R407C", 2220},
    {5, "R134a", 3060},
    {6, "R22", 3340},
    {7, "R507", 3610},
    {8, "R12", 3890},
    {10, "R407C", 4160},
};

}  // namespace

LogoForm::LogoForm(Auswahlprogramm& p) : Form(p.app, "Logo"), p_(p) {
    setCaption("Willkommen bei Vemora-Auswahlprogramm    Welcome to Select Vemora Compressors ");
    setGeometry(0, 0, 9615, 6900);
    setBorderStyle(1);
    setMaxButton(false);
    setBackColor(hintergrund);
    const forms::Font fett{"MS Sans Serif", 8.25, true, false};
    setFont(fett);

    picture1.setGeometry(120, 240, 7455, 6495);
    picture1.setBackColor(0xFFFFFF);
    picture2.setGeometry(735, 240, 6135, 4455);
    picture2.setBorderStyle(0);
    picture2.setBackColor(0xFFFFFF);
    image1.setGeometry(1320, 4680, 2355, 1545);
    image1.setStretch(true);
    gestalte(label1, 3840, 5640, 2700, 255, "Orsani - Kälte - Technik", fett);
    label1.setTransparent(true);

    // The three grey framed labels are the columns on the right. Their German captions are set in
    // onLoad, and GO! replaces them with English ones.
    for (forms::Label* l : {&offene, &halbherm, &projekt}) {
        l->setBackColor(grau);
        l->setBorderStyle(1);
        l->setFont(fett);
    }
    offene.setGeometry(8016, 372, 1308, 2220);
    halbherm.setGeometry(8010, 2670, 1305, 1875);
    projekt.setGeometry(8010, 4740, 1305, 855);

    for (const Wahl& w : wahlen) {
        gestalte(kaltemitt[w.index], 8070, w.top, 975, 345, w.text, fett, grau);
    }
    gestalte(option1, 8070, 5220, 975, 345, "Öffnen", fett, grau);
    gestalte(weiter, 8040, 5760, 1275, 405, "OK", fett);
    // OK stays disabled until a refrigerant button is clicked, and Öffnen disables it again.
    weiter.setEnabled(false);
    weiter.setDefault(true);
    gestalte(befehl1, 8040, 6330, 1215, 405, "Abbrechen", fett);
    // Until "GO!" the cover hides the right column: what lies under it takes neither the
    // focus nor a key ("OK" waits for a choice anyway).
    for (forms::Control* c : verdeckteSteuerelemente()) c->setEnabled(false);

    // bild2 covers the whole right column (x 7770 to 9630) in the form's background colour, and
    // bild1 lies on it; GO! hides both.
    bild2.setGeometry(7770, 270, 1860, 6600);
    bild2.setBorderStyle(0);
    bild2.setBackColor(hintergrund);
    bild1.setGeometry(7845, 2010, 1665, 2475);
    bild1.setBackColor(grau);
    const forms::Font gross{"MS Sans Serif", 9.75, true, false};
    gestalte(bezeichnung1, 360, 60, 1100, 285, "Sprache ", gross);
    gestalte(bezeichnung2, 270, 390, 1200, 285, "Language", gross);
    bezeichnung1.setTransparent(true);
    bezeichnung2.setTransparent(true);
    anzeige2.setGeometry(45, 750, 480, 480);
    anzeige1.setGeometry(45, 1200, 480, 480);
    anzeige2.setStretch(true);
    anzeige1.setStretch(true);
    gestalte(option11, 585, 885, 1000, 255, "Deutsch", fett, grau);
    gestalte(option22, 600, 1290, 1000, 255, "English", fett, grau);
    option22.setValue(true);
    gestalte(befehl2, 405, 1830, 750, 360, "GO!", fett);
    zeit1.setInterval(300);
    zeit1.setEnabled(true);

    onLoad = [this] {
        auto& projekt_ = p_.zustand.projekt;
        projekt_.programmPfad = p_.app.path();
        projekt_.oeffnenVomStart = 0;
        projekt_.dokumentPfad = projekt_.programmPfad;
        farbZaehler = 0;
        resumeNext([this] { centre(); });
        // Pictures that are missing leave their places empty.
        resumeNext([this] { picture2.setPicture(p_.dokument("256.bmp")); });
        resumeNext([this] { image1.setPicture(p_.dokument("logo2.bmp")); });
        resumeNext([this] { anzeige2.setPicture(p_.dokument("deutsch.bmp")); });
        resumeNext([this] { anzeige1.setPicture(p_.dokument("english.bmp")); });
        halbherm.setCaption(" Halbhermetik-\n  Verdichter");
        offene.setCaption(" Offene \r\n  Verdichter");
        projekt.setCaption(" Bestehendes\r\n  Projekt");
        projekt_.projektPfad = std::string(unbenannt);
        projekt_.projektDatum = heutigesProjektDatum();
    };

    // Each tick moves the two headings through textpalette in opposite directions: on tick 3
    // bezeichnung1 gets entry 3 and bezeichnung2 gets entry 12. At 15 the counter goes back to 0,
    // so bezeichnung1 cycles through 1 to 15 and bezeichnung2 through 14 to 0; the palette needs
    // 16 entries.
    zeit1.onTimer = [this] {
        ++farbZaehler;
        bezeichnung1.setForeColor(textpalette[static_cast<std::size_t>(farbZaehler)]);
        bezeichnung2.setForeColor(textpalette[static_cast<std::size_t>(15 - farbZaehler)]);
        if (farbZaehler == 15) farbZaehler = 0;
    };

    // If neither option is set, the language already in zustand stays. Only English needs new
    // captions, because the German ones are already in place; removing the cover and enabling its
    // controls comes last.
    befehl2.onClick = [this] {
        zeit1.setEnabled(false);
        if (option11.value()) p_.zustand.sprache = "deutsch";
        if (option22.value()) p_.zustand.sprache = "english";
        p_.app.setEnglish(istEnglisch(p_.zustand.sprache));
        if (istEnglisch(p_.zustand.sprache)) {
            halbherm.setCaption(" Semi-hermetic\n  Compressors");
            offene.setCaption(" Open type \r\n  Compressors");
            projekt.setCaption(" Existing\r\n  project");
            option1.setCaption("Open");
            befehl1.setCaption("Cancel");
        }
        bild2.setVisible(false);
        bild1.setVisible(false);
        for (forms::Control* c : verdeckteSteuerelemente()) c->setEnabled(true);
    };

    kaltemitt.onClick = [this](int index) {
        p_.zustand.kaeltemittelNr = index;
        weiter.setEnabled(true);
    };

    // After Öffnen the main window is already loaded, so it is unloaded before show. In both cases
    // the welcome form closes once the main window is shown.
    weiter.onClick = [this] {
        if (p_.zustand.projekt.oeffnenVomStart == 1) p_.f.unload();
        p_.f.show();
        unload();
    };

    // Öffnen loads the main window before the open service runs, with no refrigerant chosen and OK
    // disabled, and resets its own option button so it can be clicked again. The service may
    // change oeffnenVomStart: the welcome form closes only if the value is no longer 1, otherwise
    // it stays open for another choice.
    option1.onClick = [this] {
        auto& projekt_ = p_.zustand.projekt;
        p_.app.setMousePointer(forms::pointerHourglass);
        projekt_.oeffnenVomStart = 1;
        weiter.setEnabled(false);
        p_.zustand.kaeltemittelNr = 0;
        p_.f.load();
        if (p_.dienste.oeffneProjekt) p_.dienste.oeffneProjekt(p_);
        option1.setValue(false);
        p_.app.setMousePointer(forms::pointerDefault);
        if (projekt_.oeffnenVomStart != 1) unload();
    };

    befehl1.onClick = [this] { p_.beendeProgramm(); };

    // An unload from code, as OK and Öffnen do, goes through without ending the program.
    onQueryUnload = [this](int&, forms::UnloadMode mode) {
        if (mode != forms::UnloadMode::ControlMenu) return;
        // Closed from its window menu: the program ends, a main window loaded hidden with it.
        p_.f.unload();
        p_.app.end();
    };
}

// Lists the controls under the cover: every refrigerant button, Öffnen and Abbrechen. OK is not in
// the list, because a choice enables it.
std::vector<forms::Control*> LogoForm::verdeckteSteuerelemente() {
    std::vector<forms::Control*> verdeckt;
    for (auto& wahl : kaltemitt) verdeckt.push_back(wahl.get());
    verdeckt.push_back(&option1);
    verdeckt.push_back(&befehl1);
    return verdeckt;
}

}  // namespace vemora
