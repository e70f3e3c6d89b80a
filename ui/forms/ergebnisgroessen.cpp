/*
 * Holds the table of the fifteen cycle quantities that the result panel and the display selection
 * list. Each entry has its names, symbols and units in several wordings, plus a function that
 * reads its current value from the program state. zeichneErgebnisse walks the table in order,
 * skips unticked rows, and prints name, symbol, unit and value onto four surfaces line by line, so
 * the columns stay aligned row for row. A value that is not finite reaches the panel as nothing
 * and prints as an empty line.
 */
#include "ui/forms/ergebnisgroessen.hpp"

#include <cmath>

#include "platform/forms/format.hpp"

namespace vemora {
namespace {

// Turns non-finite results into nothing, which the value column prints as a blank line instead of
// a number.
std::optional<double> wert(double w) {
    if (!std::isfinite(w)) return std::nullopt;
    return w;
}

// Builds a captureless lambda, which converts to the plain function pointer that quelle expects;
// each row reads one field of z.kreis through wert.
#define VEMORA_KREIS(feld) [](const Programmzustand& z) { return wert(z.kreis.feld); }

}  // namespace

const std::array<Ergebnisgroesse, anzahlErgebnisgroessen> ergebnisgroessen = {{
    {" Verflüssigungsdruck", " Verflüssigungsdruck", "Verflüssigungsdruck",
     " condensing pressure", " condensing pressure", "condensing pressure",
     " pc ", "pc", " bar", " bar", " bar", VEMORA_KREIS(verfluessigungsdruck)},
    {" Verdampfungsdruck", "  Verdampfungsdruck", "Verdampfungsdruck",
     " evaporation pressure", "  evaporation pressure", "evaporation pressure",
     " po", "po", " bar", " bar", " bar", VEMORA_KREIS(verdampfungsdruck)},
    {" Druckverhältnis", "  Druckverhältnis", "Druckverhältnis",
     " pressure ratio", "  pressure ratio", "pressure ratio",
     " pc/po ", "pc/po", " --", " --", " --",
     // Divided anew from the two pressures; before a calculation has given an evaporating
     // pressure there is no ratio to show.
     [](const Programmzustand& z) -> std::optional<double> {
         // The negated comparison rejects zero, negative values and NaN alike. With 12 bar and 3
         // bar the ratio is 4.
         if (!(z.kreis.verdampfungsdruck > 0)) return std::nullopt;
         return wert(z.kreis.verfluessigungsdruck / z.kreis.verdampfungsdruck);
     }},
    {" Kältemittel-Massenstrom", "  stündl. Kältemittel-Massenstrom", "theor. Kältemittel-Massenstrom",
     " refrigerant mass flow", "  refrigerant mass flow", "theor. mass flow of refrigerant",
     " mtheor", "mtheor", " kg / h", " kg/h", " kg/h", VEMORA_KREIS(sollMassenstrom)},
    {" Leistungszahl", "  Leistungszahl", "Leistungszahl",
     " characteristic of capacity", "  characteristic of capacity", "characteristic of capacity",
     " e", "eps", " --", " --", " --", VEMORA_KREIS(leistungszahlIsentrop)},
    {" spez.Ansaugvolumen", "  spez. Ansaugvolumen", "spezifisches Ansaugvolumen",
     " spec. suction volume", "  spec. suction volume", "specific suction volume",
     " v1", "v1", " dm³/kg", " dm³/kg", " dm3/kg", VEMORA_KREIS(volumen1)},
    {" spez. Verdichtungsvol.", "  spez. Verdichtungsvolumen", "spezifisches Verdichtungsvolumen",
     " spec. compression volume", "  spec. compression volume", "specific compression volume",
     " v2", "v2", " dm³/kg", " dm³/kg", " dm3/kg", VEMORA_KREIS(volumen2)},
    {" Verd.-Endtemp. isentrop", "  Verdampfungsendtemp. isentrop", "Verdichtungsendtemp. isentrop",
     " discharge temper. isentrop", "  discharge temperature isentrop", "discharge temperature isentropic",
     " tve", "tve", " °C", " °C", "°C", VEMORA_KREIS(endtemperaturIsentrop)},
    {" spez. Verdampf.-Wärmestr.", "  spez. Verdampf.-Wärmestrom", "spez. Verdampfer-Wärmestrom",
     " spec. evapor. heat flow", "  spec. evaporation heat flow", "spec. evaporation heat flow",
     " q0", "q0", " kJ / kg", " kJ/kg", " kJ/kg", VEMORA_KREIS(spezKaelteleistung)},
    {" spez. Verflüssig.-Wärmestr.", "  spez. Verflüssig.-Wärmestrom", "spez. Verflüssiger-Wärmestrom",
     " spec. condens. heat flow", "  spec. condensing heat flow", "spec. condensing heat flow",
     " qc", "qc", " kJ / kg", " kJ/kg", " kJ/kg", VEMORA_KREIS(spezKondensatorleistung)},
    {" spez. Verdichterarbeit", "  spez. Verdichterarbeit", "spezifische Verdichterarbeit",
     " spec. compression work", "  spec. compression work", "spec. compression work",
     " qe", "qe", " kJ / kg", " kJ/kg", " kJ/kg", VEMORA_KREIS(spezArbeitIsentrop)},
    {" volumetr. Kälteleistung", "  volumetrische Kälteleistung", "volumetrische Kälteleistung",
     " volumetric refrig. capacity", "  volumetric refrig. capacity", "volumetric refrigeration capacity",
     " qov", "qov", " kJ / m³", " kJ/m³", " kJ/m3", VEMORA_KREIS(volKaelteleistung)},
    {" Saugdampf-Volum.-Strom", "  stündl. Saugdampf-Volumenstrom", "Saugdampf-Volumenstrom",
     " volume flow suction gas", "  volume flow suction gas ", "volume flow suction gas",
     " Vs", "Vs", " m³/ h", " m³/h", " m3/h", VEMORA_KREIS(sollVolumenstrom)},
    {" theor. Verflüssigerleistung", "  theor. Verflüssigerleistung", "theoretische Verflüssigerleistung",
     " theor. condenser capacity", "  theor. condenser capacity", "theoretical condenser capacity",
     " Qc", "Qc", " kW", " kW", " kW", VEMORA_KREIS(kondensatorleistungTheor)},
    {" theor. Verdichterleistung", "  theor. Verdichterleistung", "theoretische Verdichterleistung",
     " theor. compressor capacity", "  theor. compressor capacity", "theoretical compressor capacity",
     " Qv", "Qv", " kW", " kW", " kW", VEMORA_KREIS(leistungIsentrop)},
}};

#undef VEMORA_KREIS

// Sums the stored flags, which einstellungen writes as 0 or 1, so the sum is the number of ticked
// rows. Six ticks give a panel height of 1200 through ergebnisHoehe.
int anzahlAngehakt(const Anzeigeeinstellungen& anzeige) {
    int n = 0;
    for (int haken : anzeige.anzeigeAuswahl) n += haken;
    return n;
}

void schreibeAnzeigeWert(std::optional<double> anzeigeWert, forms::DrawingSurface& dt, const forms::RegionalSettings& gebietsschema) {
    // Formatting uses the regional settings, so the decimal separator follows the locale.
    std::string text = anzeigeWert ? forms::formatNumber(*anzeigeWert, "####0.00", gebietsschema) : std::string();
    // Right-aligns the text by starting it at 620 minus its width; an empty text has width zero,
    // and printing it still keeps this column in step with the others.
    dt.setCurrentX(620 - dt.textWidth(text));
    dt.print(text);
}

void zeichneErgebnisse(const Programmzustand& zustand, const Ergebnisspalten& spalten) {
    // All four columns are cleared first, so rows that were unticked since the last drawing
    // disappear.
    spalten.daten.cls();
    spalten.werte.cls();
    spalten.gr.cls();
    spalten.dt.cls();
    forms::Font schrift = spalten.werte.font();
    schrift.name = ergebnisSchrift;
    spalten.werte.setFont(schrift);

    bool englisch = istEnglisch(zustand.sprache);
    for (int i = 0; i < anzahlErgebnisgroessen; ++i) {
        // An unticked row is skipped in all four columns together, which keeps names, symbols,
        // units and values on the same lines.
        if (!zustand.projekt.anzeige.angehakt(i)) continue;
        const Ergebnisgroesse& zeile = ergebnisgroessen[static_cast<std::size_t>(i)];
        spalten.daten.print(englisch ? zeile.nameEnglisch : zeile.nameDeutsch);
        // Only the symbol column changes font, and only for this one row; the next line restores
        // the result font.
        if (i == epsilonZeile) {
            schrift.name = symbolSchrift;
            spalten.werte.setFont(schrift);
        }
        spalten.werte.print(zeile.symbol);
        if (i == epsilonZeile) {
            schrift.name = ergebnisSchrift;
            spalten.werte.setFont(schrift);
        }
        spalten.gr.print(zeile.einheit);
        schreibeAnzeigeWert(zeile.quelle(zustand), spalten.dt, zustand.gebietsschema);
    }
}

}  // namespace vemora
