#pragma once
// The log p-h diagram background of the main window: axes, pressure and enthalpy scales, the
// two axis-title pictures and the saturation dome of the chosen refrigerant.
#include <optional>

#include "common/fenster.hpp"
#include "common/types.hpp"
#include "diagram/rahmen.hpp"
#include "diagram/saettigungstabellen.hpp"
#include "platform/forms/format.hpp"

namespace vemora {

struct Programmzustand;

// What one refrigerant selector draws: its frame, its table, the last row of the dome and the
// row at which the dome is closed by a horizontal line.
struct Diagrammwahl {
    const Diagrammrahmen& rahmen;
    const Saettigungstabelle& tabelle;
    int letzteZeile;
    int schlussZeile;
};

// The choice for kaeltemittelNr 0..10; none for any other value.
std::optional<Diagrammwahl> diagrammwahlFuer(KaeltemittelAuswahl kaeltemittelNr);

// Clears the window's drawing surface and draws the diagram of `kaeltemittelNr` on it in
// black, in the surface's current font; moves the pictures `Anzeige2` and `Anzeig1` to the ends
// of the axes. A value outside 0..10 changes nothing. The 0.5 bar label follows the regional
// decimal separator.
void zeichneDiagramm(KaeltemittelAuswahl kaeltemittelNr, Hauptfenster& fenster,
                     const forms::RegionalSettings& gebietsschema);
// The same for the state's refrigerant and regional settings.
void zeichneDiagramm(const Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
