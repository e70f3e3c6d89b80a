#include "diagram/diagramm.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "common/state.hpp"

namespace vemora {

namespace {

// The shortest decimal text of a value: 1, 50, 1800.
std::string dezimaltext(double wert) {
    char puffer[32];
    auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, wert);
    return std::string(puffer, ende);
}

// Writes a label with its top left corner at (x, y); the print position then moves to the
// start of the next line.
void schreibe(forms::DrawingSurface& flaeche, double x, double y, const std::string& text) {
    flaeche.setCurrentX(x);
    flaeche.setCurrentY(y);
    flaeche.print(text);
}

void zeichneDruckskala(const Diagrammrahmen& rahmen, Hauptfenster& fenster,
                       const forms::RegionalSettings& gebietsschema) {
    auto& flaeche = fenster.zeichenflaeche();
    for (const Druckmarke& marke : rahmen.pMarken) {
        const double y = diagrammY(rahmen, marke.druck);
        flaeche.line(440, y, marke.strichEnde, y);
        if (marke.beschriftung == Beschriftung::keine) continue;
        const bool zahl = marke.beschriftung == Beschriftung::zahl;
        const std::string ziffern =
            zahl ? dezimaltext(marke.druck) : forms::formatNumber(marke.druck, "#0.#", gebietsschema);
        // The digits end at textRechts; a number's blank (the place kept for a sign) lies before.
        schreibe(flaeche, marke.textRechts - flaeche.textWidth(ziffern), y - marke.textAbstand,
                 zahl ? " " + ziffern : ziffern);
    }
    // The pressure-axis title sits above the last label, its arrow continuing the axis.
    fenster.setzeLage(steuerelemente::diagramm::druckachsentitel, {.left = static_cast<float>(flaeche.currentX()),
                                                                   .top = static_cast<float>(flaeche.currentY() - 700)});
}

void zeichneEnthalpieskala(const Diagrammrahmen& rahmen, Hauptfenster& fenster) {
    auto& flaeche = fenster.zeichenflaeche();
    const int schritte =
        static_cast<int>(std::lround((rahmen.hMarkeLetzte - rahmen.hMarkeErste) / rahmen.hMarkeSchritt));
    for (int i = 0; i <= schritte; ++i) {
        const double h = rahmen.hMarkeErste + i * rahmen.hMarkeSchritt;
        const double x = diagrammX(rahmen, h);
        flaeche.line(x, 4020, x, 3980);
        const std::string ziffern = dezimaltext(h);
        schreibe(flaeche, x - flaeche.textWidth(ziffern) / 2, 4100, " " + ziffern);
    }
    // The enthalpy-axis title follows the axis, one step beyond the last tick.
    fenster.setzeLage(steuerelemente::diagramm::enthalpieachsentitel,
                      {.left = static_cast<float>(diagrammX(rahmen, rahmen.hMarkeLetzte + rahmen.hMarkeSchritt)),
                       .top = static_cast<float>(flaeche.currentY() - rahmen.hBildAbstand)});
}

void zeichneDom(const Diagrammwahl& wahl, forms::DrawingSurface& flaeche) {
    const auto& r = wahl.rahmen;
    const auto& t = wahl.tabelle;
    const Saettigungspunkt* vorher = &t.zeile(1);
    for (int k = 1; k <= wahl.letzteZeile; ++k) {
        const Saettigungspunkt& jetzt = t.zeile(k);
        const double y0 = diagrammY(r, vorher->p), y1 = diagrammY(r, jetzt.p);
        flaeche.line(diagrammX(r, vorher->hDampf), y0, diagrammX(r, jetzt.hDampf), y1);
        flaeche.line(diagrammX(r, vorher->hFluessig), y0, diagrammX(r, jetzt.hFluessig), y1);
        vorher = &jetzt;
    }
    const Saettigungspunkt& schluss = t.zeile(wahl.schlussZeile);
    const double y = diagrammY(r, schluss.p);
    flaeche.line(diagrammX(r, schluss.hDampf), y, diagrammX(r, schluss.hFluessig), y);
}

}  // namespace

std::optional<Diagrammwahl> diagrammwahlFuer(KaeltemittelAuswahl kaeltemittelNr) {
    auto bisZumEnde = [](const Saettigungstabelle& t) {
        return Diagrammwahl{rahmenHalogen, t, t.anzahl(), t.anzahl()};
    };
    const std::optional<Kaeltemittel> kaeltemittel = kaeltemittelVon(kaeltemittelNr);
    if (!kaeltemittel) return std::nullopt;
    switch (*kaeltemittel) {
        // The last NH3 row lies above the critical point: the dome ends one row before it and is
        // closed one row lower still.
        case Kaeltemittel::nh3: return Diagrammwahl{rahmenNH3, saettigungstabelleNH3, 345, 344};
        case Kaeltemittel::r134a: return bisZumEnde(saettigungstabelleR134a);
        case Kaeltemittel::r22: return bisZumEnde(saettigungstabelleR22);
        case Kaeltemittel::r507: return bisZumEnde(saettigungstabelleR507);
        case Kaeltemittel::r12: return bisZumEnde(saettigungstabelleR12);
        case Kaeltemittel::r407c: return bisZumEnde(saettigungstabelleR407C);
    }
    return std::nullopt;
}

void zeichneDiagramm(KaeltemittelAuswahl kaeltemittelNr, Hauptfenster& fenster,
                     const forms::RegionalSettings& gebietsschema) {
    const auto wahl = diagrammwahlFuer(kaeltemittelNr);
    if (!wahl) return;
    const Diagrammrahmen& rahmen = wahl->rahmen;
    auto& flaeche = fenster.zeichenflaeche();

    flaeche.cls();
    flaeche.setForeColor(0);
    flaeche.line(450, 4000, rahmen.hAchseEnde, 4000);
    flaeche.line(450, rahmen.pAchseOben, 450, 4000);
    zeichneDruckskala(rahmen, fenster, gebietsschema);
    zeichneEnthalpieskala(rahmen, fenster);
    zeichneDom(*wahl, flaeche);
}

void zeichneDiagramm(const Programmzustand& zustand, Hauptfenster& fenster) {
    zeichneDiagramm(zustand.kaeltemittelNr, fenster, zustand.gebietsschema);
}

}  // namespace vemora
