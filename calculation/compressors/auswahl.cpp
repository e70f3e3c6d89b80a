/*
 * Chooses which compressor model, and how many units, cover the cycle's required capacity. The
 * models are tried in order of rising displacement, all at the cycle's pressure ratio, and the
 * first whose single-unit capacity reaches the target wins. While passing models 15 to 17, their
 * capacity and efficiencies are stored, so that a pair can be picked afterwards without evaluating
 * them again. If no pair suffices either, a message is shown and the result menus are switched
 * off.
 */
#include "calculation/compressors/auswahl.hpp"

#include "calculation/compressors/kennwerte.hpp"
#include "calculation/compressors/modelle.hpp"

namespace vemora {
namespace {

// Models 15, 16 and 17 are the pair candidates; `paarKandidaten` is indexed by nr − 15, so 0 to 2.
constexpr int ersterPaarKandidat = 15;

// Shows the message in the program's language and switches off the result menus, so no result of a
// failed selection can be used.
void meldeLeistungsbereich(const Programmzustand& zustand, Hauptfenster& fenster) {
    if (istEnglisch(zustand.sprache)) {
        fenster.meldung("Out of the capacity range. Please enter other values or consult the manufacturer (Hot Line).",
                        48, "Comment");
    } else {
        fenster.meldung(
            "Außerhalb des Leistungsbereichs. Bitte andere Werte eingeben, bzw. Hersteller "
            "konsultieren (siehe Hot Line).",
            48, "Hinweis");
    }
    fenster.setzeErgebnisMenues(false);
}

}  // namespace

// Example: hubvolumen 6 (model 1), λ 0.75 and volKaelteleistung 2000 give 6·0.75·2000/3600 = 2.5.
double verdichterKaelteleistung(const Verdichterzustand& v, const Kreisprozess& kreis) {
    return v.modelle[v.verdichterNr].hubvolumen * v.liefergrad * kreis.volKaelteleistung / 3600;
}

void waehleVerdichter(Programmzustand& zustand, Hauptfenster& fenster) {
    auto& v = zustand.verdichter;
    const auto& kreis = zustand.kreis;
    const double soll = kreis.sollKaelteleistung;

    v.paarVerdichterNr = 0;
    v.verdichterAnzahl = 1;
    v.anzahlText.clear();
    // Loads displacement and clearance into `modelle`, which the loop reads.
    setzeVerdichterdaten(v);
    // This is set once because every model is judged at the same π, which also lets the λ tables
    // fill only once.
    v.druckverhaeltnis = kreis.verfluessigungsdruck / kreis.verdampfungsdruck;

    // The state field itself is the loop variable, so berechneVerdichterkennwerte sees the current
    // model, and an early return leaves the chosen one in place.
    for (v.verdichterNr = 1; v.verdichterNr <= Verdichtermodelle::anzahl; ++v.verdichterNr) {
        berechneVerdichterkennwerte(v, zustand.kaeltemittelNr, kreis.verdampfungstemperatur);
        v.verdichterKaelteleistung = verdichterKaelteleistung(v, kreis);
        if (v.verdichterNr >= ersterPaarKandidat) {
            v.paarKandidaten[v.verdichterNr - ersterPaarKandidat] = {v.verdichterKaelteleistung, v.liefergrad,
                                                                     v.guetegrad, v.innererGuetegrad};
        }
        if (v.verdichterKaelteleistung >= soll) return;
    }

    // No single model suffices (verdichterNr is now 18): two units of model 15, 16 or 17.
    for (int nr = ersterPaarKandidat; nr <= Verdichtermodelle::anzahl; ++nr) {
        const auto& kandidat = v.paarKandidaten[nr - ersterPaarKandidat];
        // A pair must strictly exceed the target. Example: soll 100, model 15 gives 45 (90, too
        // little), model 16 gives 58 (116, chosen).
        if (2 * kandidat.kaelteleistung > soll) {
            v.paarVerdichterNr = nr;
            v.verdichterAnzahl = 2;
            v.anzahlText = "2 x ";
            // The state still holds model 17's values from the loop, so the stored ones of the
            // chosen model replace them.
            v.verdichterNr = nr;
            v.verdichterKaelteleistung = kandidat.kaelteleistung;
            v.liefergrad = kandidat.liefergrad;
            v.guetegrad = kandidat.guetegrad;
            v.innererGuetegrad = kandidat.innererGuetegrad;
            return;
        }
    }

    v.paarVerdichterNr = Verdichterzustand::keinModell;
    meldeLeistungsbereich(zustand, fenster);
}

}  // namespace vemora
