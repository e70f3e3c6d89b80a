#include "calculation/cycle/berechnungsaufruf.hpp"

#include <exception>
#include <string>
#include <string_view>

#include "calculation/compressors/anlagendaten.hpp"
#include "calculation/cycle/kreisprozess.hpp"
#include "platform/forms/errors.hpp"

namespace vemora {
namespace {

namespace skizze = steuerelemente::skizze;

// The cycle sketch: the cycle's lines, the dotted lines to the axes and the labels of its
// points, pressures and enthalpies.
constexpr std::string_view skizzenelemente[] = {
    skizze::verfluessigung, skizze::verdampfung, skizze::entspannung, skizze::verdichtung,
    skizze::verdampfungsdruckLinie, skizze::verfluessigungsdruckLinie,
    skizze::enthalpie3Linie, skizze::enthalpie1Linie, skizze::enthalpie2Linie,
    skizze::punkt1, skizze::punkt2, skizze::punkt3, skizze::punkt4,
    skizze::verdampfungsdruck, skizze::verfluessigungsdruck, skizze::enthalpie3, skizze::enthalpie1, skizze::enthalpie2};

void zeigeSkizze(Hauptfenster& fenster, bool sichtbar) {
    for (auto name : skizzenelemente) fenster.setzeSichtbar(name, sichtbar);
}

void meldeFehler(Programmzustand& zustand, Hauptfenster& fenster, const std::string& fehler) {
    fenster.setzeMauszeiger(0);
    fenster.setzeErgebnisMenues(false);
    // A calculation that did not run shows nothing that looks like a result: neither the
    // sketch of an earlier cycle (or the one the window is designed with) nor a compressor.
    zeigeSkizze(fenster, false);
    leereVerdichterwerte(fenster);
    const bool englisch = istEnglisch(zustand.sprache);
    const std::string text = (englisch ? "The calculation was stopped by an error:\r\n"
                                       : "Die Berechnung wurde durch einen Fehler abgebrochen:\r\n") +
                             fehler;
    fenster.meldung(text, 16, englisch ? "Note" : "Hinweis");
}

}  // namespace

bool starteBerechnung(Programmzustand& zustand, Hauptfenster& fenster) {
    try {
        berechneKreisprozess(zustand, fenster);
        zeigeSkizze(fenster, true);
        return true;
    } catch (const forms::RuntimeError& e) {
        meldeFehler(zustand, fenster, std::to_string(e.number()) + " " + e.what());
    } catch (const std::exception& e) {
        meldeFehler(zustand, fenster, e.what());
    }
    return false;
}

}  // namespace vemora
