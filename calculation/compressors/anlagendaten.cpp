/*
 * Computes and shows the installation data once a compressor is chosen. waehleVerdichter picks the
 * model; berechneLeistungskette turns its refrigerating capacity into shaft power, drive
 * efficiency, power input and discharge temperature; pruefeModell adds mass flow, operating limits
 * and type names. Then either an out-of-range message is shown and the table emptied, or the
 * notes, the table header and the values are drawn. bewerteModell runs the same chain for one
 * candidate model. Every step reads the cycle in zustand.kreis and writes zustand.verdichter, so
 * the cycle has to be computed for the current inputs before these run.
 */
#include "calculation/compressors/anlagendaten.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "calculation/compressors/auswahl.hpp"
#include "calculation/compressors/einsatzgrenzen.hpp"
#include "calculation/compressors/kennwerte.hpp"
#include "calculation/compressors/modelle.hpp"
#include "calculation/properties/r407c.hpp"

namespace vemora {
namespace {

// Number pattern for every value in the table, formatted with the locale held in
// zustand.gebietsschema.
constexpr std::string_view zahlenformat = "####0.#0 ";
// Five line breaks put a value below the two header lines and the symbol and unit lines.
constexpr std::string_view unterDenKoepfen = "\r\r\r\r\r";

// One column of the two header lines at position x; an empty text leaves that column blank on that
// line in that language.
struct Kopfspalte {
    double x;
    std::string_view englisch1, englisch2, deutsch1, deutsch2;
};
constexpr Kopfspalte kopfspalten[] = {
    {0, " Pcs", "", " St.", ""},
    {365, "compressor", "", "Verdichter", ""},
    {495, "", "Typ", "", "Typ"},
    {1230, "geometrical", "stroke volume", "geometrisches", "Hubvolumen"},
    {2320, "required re-", "frig. capacity", "erforderliche", "Kälteleistung"},
    {3340, "compressor", "refr. capacity", "Verdichter-", "kälteleistung"},
    {4330, "discharge", "temperat.", "Verdicht.-", "endtemp."},
    {5170, "refrigerant", "mass flow", "Kältemittel-", "massenstrom"},
    {6210, "power con", "sumption", "Leistungs-", "aufnahme"},
    {7020, "current", "cosumpt.", "Strom-", "aufnahme"},
    {7840, " COP", "", " COP", ""},
    {8600, "condenser", "capacity", "Kondensator", "leistung"},
};

struct Zeichen {
    double x;
    std::string_view text;
};
// Symbol and unit lines, printed below the headers with x positions of their own.
constexpr Zeichen symbole[] = {
    {1550, "Vg"},
    {2540, "Qo soll"},
    {3620, "Qov"},
    {4585, "th"},
    {5440, "mk"},
    {6480, "Pe"},
    {7240, "Ie"},
    {7900, "Qov/Pe"},
    {8845, "Qc"},
};
constexpr Zeichen einheiten[] = {
    {1480, "m ³/h"},
    {2595, "kW"},
    {3620, "kW"},
    {4590, "°C"},
    {5400, "kg/h"},
    {6450, "kW"},
    {7240, "A"},
    {8010, "--"},
    {8845, "kW"},
};

// Prints the items of one text line at their x positions; the last one ends the line.
void druckeZeile(forms::DrawingSurface& n, std::span<const Zeichen> texte) {
    for (std::size_t i = 0; i < texte.size(); ++i) {
        n.setCurrentX(texte[i].x);
        n.print(texte[i].text, i + 1 == texte.size());
    }
}

// Draws the header in plain black type from y 280: two header lines in the chosen language, then
// the symbols in the colour of the result value field and the units in black.
void druckeTabellenkopf(const Programmzustand& zustand, Hauptfenster& fenster) {
    auto& n = fenster.bildfeld(steuerelemente::verdichtertabelle::tabelle);
    auto schrift = n.font();
    schrift.bold = false;
    n.setFont(schrift);
    n.setForeColor(0);
    n.setCurrentY(280);

    const bool englisch = istEnglisch(zustand.sprache);
    for (int zeile = 1; zeile <= 2; ++zeile) {
        // Sized for every column, but only the non-empty texts of this line are copied in and
        // counted by anzahl. For example, the English second line skips " Pcs", so `first(anzahl)`
        // passes just the filled items and the line break lands on the last of them.
        std::array<Zeichen, std::size(kopfspalten)> texte;
        std::size_t anzahl = 0;
        for (const auto& s : kopfspalten) {
            auto text = englisch ? (zeile == 1 ? s.englisch1 : s.englisch2) : (zeile == 1 ? s.deutsch1 : s.deutsch2);
            if (!text.empty()) texte[anzahl++] = {s.x, text};
        }
        druckeZeile(n, std::span(texte).first(anzahl));
    }

    n.setCurrentY(730);
    n.setForeColor(fenster.bildfeld(steuerelemente::ergebniswerte).foreColor());
    druckeZeile(n, symbole);
    n.setForeColor(0);
    druckeZeile(n, einheiten);
}

void zeigeKuehlungUndPaarhinweis(const Programmzustand& zustand, Hauptfenster& fenster) {
    const auto& v = zustand.verdichter;
    const auto nr = zustand.kaeltemittelNr;
    namespace hinweise = steuerelemente::hinweise;
    // The cooling note is only switched on here and is never hidden in this function.
    if (istOffen(nr) && v.zylinderkopfKuehlung) {
        fenster.setzeAktiviert(hinweise::kuehlungTakt, true);
        fenster.setzeSichtbar(hinweise::kuehlung, true);
    }

    // For a non-open compressor counted twice, the equivalent model is built from the last two
    // characters of the type name. The name must have at least two characters.
    const bool paarhinweis = !istOffen(nr) && v.verdichterAnzahl == 2;
    if (paarhinweis) {
        const auto& typ = v.modelle[v.verdichterNr].typenbezeichnung;
        fenster.setzeText(hinweise::paarTyp,
                          " " + v.anzahlText + typ + (v.bauart == "VL" ? " =" : "="));
        fenster.setzeText(hinweise::paarGleichwert, " 1 x DX 7" + typ.substr(typ.size() - 2));
    }
    // All three pair fields follow the same flag, so they are hidden again when no pair note
    // applies.
    for (auto feld : {hinweise::anmerkung, hinweise::paarTyp, hinweise::paarGleichwert}) fenster.setzeSichtbar(feld, paarhinweis);
}

void zeigeWerte(const Programmzustand& zustand, Hauptfenster& fenster) {
    namespace tabelle = steuerelemente::verdichtertabelle;
    const auto& v = zustand.verdichter;
    const auto& kreis = zustand.kreis;
    const auto& modell = v.modelle[v.verdichterNr];
    auto zahl = [&](double wert) { return forms::formatNumber(wert, zahlenformat, zustand.gebietsschema); };
    // Each value is preceded by unterDenKoepfen, so it lands below the header block.
    auto setze = [&](std::string_view feld, const std::string& wert) {
        std::string text(unterDenKoepfen);
        text += wert;
        fenster.setzeText(feld, text);
    };

    setze(tabelle::anzahl, std::to_string(v.verdichterAnzahl));
    setze(tabelle::typ, modell.typenbezeichnung);
    setze(tabelle::hubvolumen, v.anzahlText + zahl(modell.hubvolumen));
    setze(tabelle::sollKaelteleistung, zahl(kreis.sollKaelteleistung));
    setze(tabelle::verdichterKaelteleistung, v.anzahlText + zahl(v.verdichterKaelteleistung));
    setze(tabelle::endtemperatur, zahl(v.endtemperatur));
    setze(tabelle::massenstrom, v.anzahlText + zahl(v.massenstrom));
    setze(tabelle::leistungsaufnahme, v.anzahlText + zahl(v.leistungsaufnahme));
    setze(tabelle::stromaufnahme, v.anzahlText + zahl(stromaufnahme(v)));
    // The COP divides capacity by power input, for example 20 kW / 5 kW gives 4.
    setze(tabelle::leistungszahl, zahl(v.verdichterKaelteleistung / v.leistungsaufnahme));
    setze(tabelle::kondensatorleistung, v.anzahlText + zahl(kondensatorleistung(v, kreis)));
}

void meldeEinsatzbereich(const Programmzustand& zustand, Hauptfenster& fenster) {
    if (istEnglisch(zustand.sprache)) {
        fenster.meldung(
            "Out of the application range. \r\nPlease enter other values, \r\n"
            "or consult the manufacturer (see Hot Line).",
            16, "Comment");
    } else {
        fenster.meldung(
            "Außerhalb des Einsatzbereichs. \r\nBitte andere Werte eingeben, \r\n"
            "bzw. Hersteller konsultieren (siehe Hot Line).",
            16, "Hinweis");
    }
    // After the message, the result menus are switched off; the button code returned by meldung is
    // not used.
    fenster.setzeErgebnisMenues(false);
}

}  // namespace

// Drive efficiency by shaft power p. It is 0.78 up to 2.5 and 0.9 from 23.4; between them it grows
// in a straight line. For example, p = 10 gives 0.81 + 0.13 · 7.8 / 27.8 ≈ 0.846.
double antriebsWirkungsgrad(double p) {
    if (p >= 23.4) return 0.9;
    if (p <= 2.5) return 0.78;
    return 0.81 + 0.13 * (p - 2.2) / 27.8;
}

bool endtemperaturZuHoch(KaeltemittelAuswahl nr, double th) {
    // A selection with no known refrigerant falls to the R407C case and so never counts as too
    // hot.
    switch (kaeltemittelVon(nr).value_or(Kaeltemittel::r407c)) {
        case Kaeltemittel::nh3: return th > 185;
        case Kaeltemittel::r22: return th > 195;
        case Kaeltemittel::r507: return th > 165;
        case Kaeltemittel::r134a:
        case Kaeltemittel::r12: return th > 220;
        case Kaeltemittel::r407c: break;  // no limit of its own
    }
    return false;
}

// For example, an efficiency of 0.85 and 10 kW give 8500 / 380 ≈ 22.4.
double stromaufnahme(const Verdichterzustand& v) { return 1000 * v.antriebsWirkungsgrad * v.leistungsaufnahme / 380; }

double kondensatorleistung(const Verdichterzustand& v, const Kreisprozess& kreis) {
    // Compressor work is mass flow per hour times specific isentropic work, per second, divided by
    // the inner efficiency. For example, 360 · 30 / (3600 · 0.75) = 4, which added to 20 gives 24.
    // Bauart "VK" also divides by the drive efficiency.
    double verdichteranteil = v.massenstrom * kreis.spezArbeitIsentrop / (3600 * v.innererGuetegrad);
    if (v.bauart == "VK") verdichteranteil /= v.antriebsWirkungsgrad;
    return v.verdichterKaelteleistung + verdichteranteil;
}

bool brauchtZylinderkopfKuehlung(KaeltemittelAuswahl nr, double th) {
    // Ammonia is checked before the open test, so its limit of 165 applies whether or not the
    // compressor is open.
    if (istKaeltemittel(nr, Kaeltemittel::nh3)) return th >= 165;
    if (istOffen(nr)) return th > 129.99;
    return false;
}

void berechneLeistungskette(Verdichterzustand& v, const Kreisprozess& kreis) {
    // For example, 20 / 4 / 0.8 = 6.25 for the shaft power. Its drive efficiency is about 0.829,
    // so the power input is about 7.54. The efficiency must be stored before stromaufnahme or
    // kondensatorleistung read it.
    const double wellenleistung = v.verdichterKaelteleistung / kreis.leistungszahlIsentrop / v.guetegrad;
    v.antriebsWirkungsgrad = antriebsWirkungsgrad(wellenleistung);
    v.leistungsaufnahme = wellenleistung / v.antriebsWirkungsgrad;
    v.endtemperatur = kreis.endtemperaturIsentrop / v.innererGuetegrad;
}

void pruefeModell(Verdichterzustand& v, KaeltemittelAuswahl nr, const Kreisprozess& kreis) {
    // Indexes modelle with verdichterNr, so a valid model number must already be set.
    v.massenstrom = 1000 * v.liefergrad * v.modelle[v.verdichterNr].hubvolumen / kreis.volumen1;
    pruefeEinsatzgrenzen(v, nr, kreis.verdampfungstemperatur, kreis.verfluessigungstemperatur);
    setzeTypenbezeichnungen(v);
}

void bewerteModell(Verdichterzustand& v, int verdichterNr, KaeltemittelAuswahl nr, const Kreisprozess& kreis) {
    // verdichterNr and the pressure ratio are stored before the characteristic values and the
    // capacity are computed. pruefeModell, at the end, then uses the same index.
    setzeVerdichterdaten(v);
    v.druckverhaeltnis = kreis.verfluessigungsdruck / kreis.verdampfungsdruck;
    v.verdichterNr = verdichterNr;
    berechneVerdichterkennwerte(v, nr, kreis.verdampfungstemperatur);
    v.verdichterKaelteleistung = verdichterKaelteleistung(v, kreis);
    berechneLeistungskette(v, kreis);
    pruefeModell(v, nr, kreis);
    // Only sets the out-of-range flag; clearing it is left to the caller.
    if (endtemperaturZuHoch(nr, v.endtemperatur)) v.ausserhalbEinsatzbereich = true;
}

void leereVerdichterwerte(Hauptfenster& fenster) {
    for (auto feld : steuerelemente::verdichtertabelle::werte) fenster.setzeText(feld, "");
}

void berechneAnlagendaten(Programmzustand& zustand, Hauptfenster& fenster) {
    auto& v = zustand.verdichter;
    const auto& kreis = zustand.kreis;
    const auto nr = zustand.kaeltemittelNr;

    // Cleared first because the selection and the checks below only ever set it.
    v.ausserhalbEinsatzbereich = false;
    waehleVerdichter(zustand, fenster);

    // Power chain, also when nothing was found.
    berechneLeistungskette(v, kreis);
    // keinModell and above mean nothing was found, and pruefeModell would then index past the
    // models.
    if (v.verdichterNr < Verdichterzustand::keinModell) pruefeModell(v, nr, kreis);
    if (endtemperaturZuHoch(nr, v.endtemperatur)) v.ausserhalbEinsatzbereich = true;

    // The table is emptied both when out of range and when paarVerdichterNr holds keinModell; the
    // message appears only in the first case.
    if (v.ausserhalbEinsatzbereich || v.paarVerdichterNr == Verdichterzustand::keinModell) {
        if (v.ausserhalbEinsatzbereich) meldeEinsatzbereich(zustand, fenster);
        leereVerdichterwerte(fenster);
    } else {
        v.zylinderkopfKuehlung = brauchtZylinderkopfKuehlung(nr, v.endtemperatur);
        zeigeKuehlungUndPaarhinweis(zustand, fenster);
        druckeTabellenkopf(zustand, fenster);
        zeigeWerte(zustand, fenster);
    }
    // The result panel lists the cycle, which was computed for these inputs also when no
    // compressor fits them: it never keeps the values of other inputs beside the sketch and
    // the input summary of these.
    fenster.zeigeErgebnisse();

    fenster.setzeMauszeiger(0);
    // For R407C, the overview of that refrigerant is also shown after the results.
    if (istR407C(nr)) zeigeUebersichtR407C(zustand, fenster);
}

}  // namespace vemora
