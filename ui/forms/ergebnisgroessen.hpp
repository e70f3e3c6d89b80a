#pragma once
// The 15 optional quantities of the theoretical cycle that the result panel, the display
// selection and the printed data sheet list, each with its three wordings, and the drawing of
// the result panel's four columns. No Qt here.
#include <array>
#include <optional>
#include <string_view>

#include "common/state.hpp"
#include "platform/forms/surface.hpp"

namespace vemora {

struct Ergebnisgroesse {
    // Names: result panel, list of the display selection, printed sheet.
    std::string_view nameDeutsch, listeDeutsch, blattDeutsch;
    std::string_view nameEnglisch, listeEnglisch, blattEnglisch;
    // Symbol on screen (panel and list) and on the sheet. The screen symbol of row 4 is " e"
    // in the symbol font (ε).
    std::string_view symbol, symbolBlatt;
    // Units: panel, list, sheet.
    std::string_view einheit, einheitListe, einheitBlatt;
    // The value shown, from the last calculation; nothing when it has no meaning yet (the
    // pressure ratio before any pressure was computed).
    std::optional<double> (*quelle)(const Programmzustand&);
};

extern const std::array<Ergebnisgroesse, anzahlErgebnisgroessen> ergebnisgroessen;

// The row whose screen symbol is drawn in the symbol font.
inline constexpr int epsilonZeile = 4;
inline constexpr std::string_view symbolSchrift = "symbol";
inline constexpr std::string_view ergebnisSchrift = "MS Sans Serif";

// The four columns of the result panel: names, symbols, values, units.
struct Ergebnisspalten {
    forms::DrawingSurface& daten;
    forms::DrawingSurface& werte;
    forms::DrawingSurface& dt;
    forms::DrawingSurface& gr;
};

// Redraws the four columns from the ticks, the language and the current values.
void zeichneErgebnisse(const Programmzustand& zustand, const Ergebnisspalten& spalten);

// Writes one value into the value column, right-aligned at 620 twips, and ends the line.
// A value that cannot be shown leaves an empty line.
void schreibeAnzeigeWert(std::optional<double> anzeigeWert, forms::DrawingSurface& dt, const forms::RegionalSettings& gebietsschema);

// The number of ticked quantities, and the height of the panel's columns for it.
int anzahlAngehakt(const Anzeigeeinstellungen& anzeige);
inline double ergebnisHoehe(int angehakt) { return 200.0 * angehakt; }

}  // namespace vemora
