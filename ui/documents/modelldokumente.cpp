/*
 * Builds the compressor data sheets and renders each one as an HTML page. modelldatenblaetter
 * first creates an empty sheet for every model and design. Then, for every refrigerant of a design
 * and every standard operating point inside its limits, it computes the cycle once in the shared
 * program state and rates every sheet of that design on it, adding a row wherever the model runs.
 * datenblattHtml turns a finished sheet into markup, and datenblattZahl formats every number on
 * it.
 */
#include "ui/documents/modelldokumente.hpp"

#include <cmath>
#include <cstdio>

#include "calculation/compressors/anlagendaten.hpp"
#include "calculation/compressors/modelle.hpp"
#include "calculation/cycle/kreisprozess.hpp"
#include "ui/documents/dokumente.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {

namespace {

// The models that the selection pairs when no single one suffices.
constexpr int erstesPaarmodell = 15;

// Converts a temperature into the half-degree steps that the limits and input bars count in,
// rounding to the nearest step: 5 °C gives 10, -10 °C gives -20, 2.3 gives 5.
int halbeEinheiten(double wert) { return static_cast<int>(std::lround(2 * wert)); }

// Compares in half-degree steps. t0 must lie between t0Unten and t0Oben, tc must not exceed
// tcOben, and tc must stay at least mindestabstandTcT0 steps above t0, the same rule the main
// window's bars enforce. The point {-25, 40} becomes t0 = -50 and tc = 80, a distance of 130
// steps.
bool imEingabebereich(KaeltemittelAuswahl nr, const Betriebspunkt& punkt) {
    const Kaeltemittelgrenzen& g = grenzenFuer(nr);
    const int t0 = halbeEinheiten(punkt.t0), tc = halbeEinheiten(punkt.tc);
    return t0 <= g.t0Oben && t0 >= g.t0Unten && tc <= g.tcOben && tc - t0 >= mindestabstandTcT0;
}

// The cycle of one operating point; false when the refrigerant cannot run it.
bool rechneKreis(Programmzustand& z, KaeltemittelAuswahl nr, const Betriebspunkt& punkt) {
    // Overwrites the selection and the input of the shared state, so any earlier calculation in it
    // is lost. The superheat is the refrigerant's start value, already in half-kelvin steps, and
    // the subcooling is converted the same way.
    z.kaeltemittelNr = nr;
    z.eingabe = {halbeEinheiten(punkt.t0), halbeEinheiten(punkt.tc), grenzenFuer(nr).dThStart,
                 halbeEinheiten(datenblattUnterkuehlung), 0, 1, 0};
    return berechneProzess(z);
}

// Sets the design code before setzeTypenbezeichnungen runs, so the type name and the document name
// follow the chosen design. A missing document name leaves the name empty.
Modelldatenblatt leeresBlatt(int verdichterNr, bool halbhermetisch, int anzahl) {
    Verdichterzustand v;
    setzeVerdichterdaten(v);
    v.bauart = halbhermetisch ? "VK" : "Y";
    setzeTypenbezeichnungen(v);
    v.verdichterNr = verdichterNr;
    v.verdichterAnzahl = anzahl;
    Modelldatenblatt blatt;
    blatt.name = dokumentname(v, Dokumentart::datenblatt).value_or("");
    blatt.verdichterNr = verdichterNr;
    blatt.typenbezeichnung = v.modelle[verdichterNr].typenbezeichnung;
    blatt.halbhermetisch = halbhermetisch;
    blatt.anzahl = anzahl;
    blatt.hubvolumen = v.modelle[verdichterNr].hubvolumen;
    return blatt;
}

// Escapes the three characters that would break element text; it is applied to the strings that
// come from data.
std::string html(const std::string& text) {
    std::string aus;
    for (char c : text) {
        if (c == '<') aus += "&lt;";
        else if (c == '>') aus += "&gt;";
        else if (c == '&') aus += "&amp;";
        else aus += c;
    }
    return aus;
}

// Positive temperatures get an explicit sign: 5 gives "+5", -10 gives "-10" (the minus comes from
// datenblattZahl) and 0 gives "0".
std::string gradText(double wert) { return (wert > 0 ? "+" : "") + datenblattZahl(wert, 0); }

}  // namespace

std::vector<Modelldatenblatt> modelldatenblaetter(Programmzustand& z) {
    std::vector<Modelldatenblatt> blaetter;
    // Fixes the sheet order: all open models, then all semi-hermetic ones, then the semi-hermetic
    // pairs from erstesPaarmodell upward, each pair as two units.
    for (const bool halbhermetisch : {false, true})
        for (int nr = 1; nr <= Verdichtermodelle::anzahl; ++nr) blaetter.push_back(leeresBlatt(nr, halbhermetisch, 1));
    for (int nr = erstesPaarmodell; nr <= Verdichtermodelle::anzahl; ++nr) blaetter.push_back(leeresBlatt(nr, true, 2));

    // Each cycle is computed once per design, refrigerant and point and then reused for every
    // sheet of that design. A sheet's rows therefore come grouped by refrigerant in selection
    // order, and within one refrigerant in the order of datenblattPunkte.
    for (const bool halbhermetisch : {false, true}) {
        for (KaeltemittelAuswahl kaeltemittel = 0; kaeltemittel <= hoechsteKaeltemittelAuswahl; ++kaeltemittel) {
            if (istHalbhermetisch(kaeltemittel) != halbhermetisch) continue;
            for (const Betriebspunkt& punkt : datenblattPunkte) {
                // A point outside the limits, or one whose cycle fails, gives no row on any sheet.
                if (!imEingabebereich(kaeltemittel, punkt) || !rechneKreis(z, kaeltemittel, punkt)) continue;
                for (Modelldatenblatt& blatt : blaetter) {
                    if (blatt.halbhermetisch != halbhermetisch) continue;
                    Verdichterzustand& v = z.verdichter;
                    // Rating reads z.kreis from the cycle just computed, so it must follow
                    // rechneKreis. Its result lands in z.verdichter, which is reused for every
                    // model.
                    bewerteModell(v, blatt.verdichterNr, kaeltemittel, z.kreis);
                    if (v.ausserhalbEinsatzbereich) continue;
                    // Capacity and power are scaled by the unit count, while the COP comes from
                    // one unit because the ratio is the same; the superheat is halved back to
                    // kelvin. A pair with 30 kW and 10 kW per unit gives 60, 20 and 3.
                    blatt.zeilen.push_back({std::string(grenzenFuer(kaeltemittel).symbol), punkt.t0, punkt.tc,
                                            grenzenFuer(kaeltemittel).dThStart / 2.0, v.bauart,
                                            blatt.anzahl * v.verdichterKaelteleistung, blatt.anzahl * v.leistungsaufnahme,
                                            v.verdichterKaelteleistung / v.leistungsaufnahme});
                }
            }
        }
    }
    return blaetter;
}

std::string datenblattZahl(double wert, int stellen) {
    char puffer[48];
    std::snprintf(puffer, sizeof puffer, "%.*f", stellen, wert);
    std::string text = puffer;
    // Strips the sign from a negative value that rounds to zero: -0.001 with two decimals prints
    // "-0.00" and becomes "0.00", and -0.4 with none goes from "-0" to "0".
    if (text == "-0" || (text.starts_with("-0.") && text.find_first_not_of("-0.") == std::string::npos)) text.erase(0, 1);
    return text;
}

std::string datenblattHtml(const Modelldatenblatt& b) {
    // A pair's type name and displacement get the "2 x " prefix; the displacement stays that of
    // one unit.
    const std::string anzahl = b.anzahl == 2 ? "2 x " : "";
    std::string s;
    s += "<html><body style=\"font-family: 'Liberation Sans'; font-size: 9pt\">";
    s += "<p style=\"font-size: 9pt; color: #555555\">" + html(std::string(programmTitel)) + "</p>";
    s += "<h1 style=\"font-size: 18pt\">Datenblatt / Data sheet " + html(anzahl + b.typenbezeichnung) + "</h1>";
    s += "<table cellspacing=\"0\" cellpadding=\"3\">";
    auto zeile = [&](const std::string& was, const std::string& wert) {
        s += "<tr><td width=\"300\">" + was + "</td><td><b>" + wert + "</b></td></tr>";
    };
    zeile("Typ / Type", html(anzahl + b.typenbezeichnung));
    zeile("Bauart / Design",
          b.halbhermetisch ? "halbhermetisch / semi-hermetic (VK, or VL where the table shows it)" : "offen / open type (Y)");
    if (b.anzahl == 2) zeile("Verdichter / Units", "2, parallel");
    zeile("Geometrisches Hubvolumen / Displacement", anzahl + datenblattZahl(b.hubvolumen, 2) + " m³/h");
    zeile("Unterkühlung / Liquid subcooling", datenblattZahl(datenblattUnterkuehlung, 0) + " K");
    s += "</table>";
    s += "<h2 style=\"font-size: 12pt\">Leistungsdaten / Performance data</h2>";
    s += "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-color: #888888\">";
    s += "<tr style=\"background-color: #e8eef6\"><th>Kältemittel<br>Refrigerant</th><th>t0<br>°C</th><th>tc<br>°C</th><th>ΔTü<br>K</th>"
         "<th>Bauart<br>Design</th><th>Kälteleistung<br>Refrig. capacity<br>Qo kW</th>"
         "<th>Leistungsaufnahme<br>Power input<br>Pe kW</th><th>COP<br>Qo/Pe</th></tr>";
    for (const Datenblattzeile& z : b.zeilen) {
        s += "<tr><td>" + html(z.kaeltemittel) + "</td><td align=\"right\">" + gradText(z.t0) + "</td><td align=\"right\">" +
             gradText(z.tc) + "</td><td align=\"right\">" + datenblattZahl(z.ueberhitzung, 0) + "</td><td align=\"center\">" + html(z.bauart) + "</td><td align=\"right\">" +
             datenblattZahl(z.kaelteleistung, 2) + "</td><td align=\"right\">" + datenblattZahl(z.leistungsaufnahme, 2) +
             "</td><td align=\"right\">" + datenblattZahl(z.leistungszahl, 2) + "</td></tr>";
    }
    s += "</table>";
    s += "<p style=\"font-size: 8pt; color: #555555\">Theoretischer einstufiger Kreisprozess, Werte wie im Programm "
         "berechnet; Betriebspunkte außerhalb des Einsatzbereichs fehlen. / Theoretical single-stage cycle, values as "
         "the program computes them; operating points outside the application range are left out. "
         "Dezimalpunkt / decimal point.</p>";
    s += "</body></html>";
    return s;
}

}  // namespace vemora
