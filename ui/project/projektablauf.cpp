#include "ui/project/projektablauf.hpp"

#include "diagram/diagramm.hpp"
#include "platform/forms/errors.hpp"
#include "ui/forms/texte.hpp"
#include "ui/project/projektdatei.hpp"

namespace vemora {

namespace {

namespace fehler = forms::errors;

constexpr forms::Colour hellblau = forms::rgb(0, 0, 255);

// An error by its number followed directly by its text.
void meldeFehler(Auswahlprogramm& p, const forms::RuntimeError& e) {
    p.app.msgBox(std::to_string(e.number()) + p.app.errorMessage(e), forms::msgbox::exclamation, "Hinweis");
}

// Sets a bar from a project: its change handling runs as for any change.
void setze(forms::ScrollBar& balken, long wert) { balken.setValue(static_cast<int>(wert)); }

// Switches the main window to the project's refrigerant and restores its inputs.
void stelleWiederHer(Auswahlprogramm& p, const Projektdatensatz& satz) {
    HauptForm& f = p.f;
    Programmzustand& z = p.zustand;
    z.kaeltemittelNr = static_cast<KaeltemittelAuswahl>(satz.kaeltemittelNr);
    const Kaeltemittelgrenzen& g = grenzenFuer(z.kaeltemittelNr);
    f.tc.setMin(g.tcOben);
    f.t0.setMin(g.t0Oben);
    f.t0.setMax(g.t0Unten);
    f.dTh.setMax(g.dThRechts);
    f.medium.setCaption(mediumText(z.kaeltemittelNr, z.sprache));
    f.zeigeKaeltemittelSymbol();
    zeichneDiagramm(z, p.fenster);

    // Each bar checks the 10 K rule against the other one the moment it is set: the bar set
    // first is the one whose new value still keeps the rule with the other's present value,
    // so a pair that keeps the rule comes back without a warning or a correction.
    auto setzeT0 = [&] {
        setze(f.t0, satz.t0);
        if (f.t0.value() <= 0) f.textT0.setForeColor(hellblau);
    };
    if (satz.t0 <= f.tc.value() - mindestabstandTcT0) {
        setzeT0();
        setze(f.tc, satz.tc);
    } else {
        setze(f.tc, satz.tc);
        setzeT0();
    }
    setze(f.dTh, satz.dTh);
    setze(f.dTu, satz.dTu);
    setze(f.q10, satz.q10);
    setze(f.q1, satz.q1);
    setze(f.q00, satz.q00);
}

}  // namespace

void speichereProjektUnter(Auswahlprogramm& p, const Tagesquelle& heute) {
    HauptForm& f = p.f;
    Programmzustand& z = p.zustand;
    forms::CommonDialog& dialog = f.dialog;
    dialog.flags = forms::fileflags::overwritePrompt | forms::fileflags::hideReadOnly;
    for (;;) {
        try {
            dialog.filter = std::string(speichernFilter(z.kaeltemittelNr));
            dialog.filterIndex = 1;
            dialog.showSave();
            const std::string pfad = dialog.fileName;
            z.projekt.projektDateiname = ohneOrdner(pfad);
            if (std::string meldung = endungsFehler(pfad, z.kaeltemittelNr, z.sprache); !meldung.empty()) {
                p.app.msgBox(meldung, forms::msgbox::critical, endungsHinweisTitel(z.sprache));
                continue;
            }
            const Datumstexte datum = datumstexte(heute ? heute() : heutigerTag());
            Projektdatensatz satz{z.kaeltemittelNr, f.t0.value(), f.tc.value(), f.dTh.value(), f.dTu.value(),
                                  f.q10.value(), f.q1.value(), f.q00.value(), datum.tag, datum.monat, datum.jahr};
            schreibeProjektdatei(pfad, satz);
            z.projekt.projektPfad = pfad;
            z.projekt.projektDatum = datum.projektDatum;
            f.mnuDatum.setCaption(datumsmenue(z.projekt.projektDatum, z.sprache));
            f.setCaption(std::string(titelNachSpeichern(z.kaeltemittelNr, z.sprache)) + z.projekt.projektPfad);
            z.projekt.fensterTitel = f.caption();
            return;
        } catch (const forms::RuntimeError& e) {
            switch (e.number()) {
                case fehler::cancelled: return;
                case fehler::pathFileAccessError:
                    p.app.msgBox(schreibschutzHinweis(z.sprache), forms::msgbox::exclamation, "Hinweis");
                    return;
                case fehler::invalidFileName: break;
                default: meldeFehler(p, e); break;
            }
            dialog.fileName.clear();
        }
    }
}

bool oeffneProjekt(Auswahlprogramm& p) {
    HauptForm& f = p.f;
    Programmzustand& z = p.zustand;
    forms::CommonDialog& dialog = f.dialog;
    dialog.flags = forms::fileflags::hideReadOnly;
    const std::string gemerkterPfad = z.projekt.projektPfad;
    const std::string gemerkterName = z.projekt.projektDateiname;
    Projektdatensatz satz;
    for (;;) {
        try {
            dialog.filter = std::string(oeffnenFilter);
            dialog.filterIndex = oeffnenFilterIndex(z.kaeltemittelNr);
            dialog.showOpen();
            z.projekt.projektPfad = dialog.fileName;
            z.projekt.projektDateiname = ohneOrdner(dialog.fileName);
            // The whole file is read and checked before anything of it reaches the window.
            satz = leseProjektdatei(dialog.fileName);
            pruefeProjektwerte(satz);
            break;
        } catch (const forms::RuntimeError& e) {
            z.projekt.projektPfad = gemerkterPfad;
            switch (e.number()) {
                case fehler::cancelled: return false;
                // A name that leads nowhere: the user may choose another one.
                case fehler::badFileName:
                case fehler::fileNotFound:
                case fehler::pathNotFound:
                case fehler::invalidFileName:
                    meldeFehler(p, e);
                    dialog.fileName.clear();
                    break;
                // A file that is there but cannot be read as a project: the message, and the
                // operation ends with nothing changed.
                default:
                    z.projekt.projektDateiname = gemerkterName;
                    meldeFehler(p, e);
                    return false;
            }
        }
    }

    try {
        const KaeltemittelAuswahl nr = static_cast<KaeltemittelAuswahl>(satz.kaeltemittelNr);
        z.projekt.projektDatum = gelesenesProjektDatum(satz);
        f.mnuDatum.setCaption(datumsmenue(z.projekt.projektDatum, z.sprache));
        f.setCaption(std::string(titelNachOeffnen(nr, z.sprache)) + z.projekt.projektPfad);
        z.projekt.fensterTitel = f.caption();
        stelleWiederHer(p, satz);
        p.berechne();
    } catch (const forms::RuntimeError& e) {
        meldeFehler(p, e);
        return false;
    }
    if (z.projekt.oeffnenVomStart == 1) f.show();
    z.projekt.oeffnenVomStart = 0;
    return true;
}

Programmdienste mitProjektdatei(Programmdienste dienste, Tagesquelle heute) {
    dienste.oeffneProjekt = [](Auswahlprogramm& p) { return oeffneProjekt(p); };
    dienste.speichereProjektUnter = [heute = std::move(heute)](Auswahlprogramm& p) { speichereProjektUnter(p, heute); };
    return dienste;
}

}  // namespace vemora
