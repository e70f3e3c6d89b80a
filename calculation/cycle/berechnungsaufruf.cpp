#include "calculation/cycle/berechnungsaufruf.hpp"

#include <exception>
#include <string>

#include "calculation/cycle/kreisprozess.hpp"
#include "platform/forms/errors.hpp"

namespace vemora {
namespace {

void meldeFehler(Programmzustand& zustand, Hauptfenster& fenster, const std::string& fehler) {
    fenster.setzeMauszeiger(0);
    fenster.setzeErgebnisMenues(false);
    const bool englisch = istEnglisch(zustand.sprache);
    const std::string text = (englisch ? "The calculation was stopped by an error:\r\n"
                                       : "Die Berechnung wurde durch einen Fehler abgebrochen:\r\n") +
                             fehler;
    fenster.meldung(text, 16, englisch ? "Note" : "Hinweis");
}

}  // namespace

void starteBerechnung(Programmzustand& zustand, Hauptfenster& fenster) {
    try {
        berechneKreisprozess(zustand, fenster);
    } catch (const forms::RuntimeError& e) {
        meldeFehler(zustand, fenster, std::to_string(e.number()) + " " + e.what());
    } catch (const std::exception& e) {
        meldeFehler(zustand, fenster, e.what());
    }
}

}  // namespace vemora
