#pragma once
// The main calculation: reads the inputs from the main window's scroll bars, computes the
// theoretical cycle of the chosen refrigerant, places it on the diagram, writes the input
// summary, and goes on with the compressor selection and the installation data.
//
// An error inside the calculation (a property iteration that does not settle, a missing R407C
// property library) ends the call with the window left as after a failed calculation: default
// pointer, printing, saving and the documents disabled. The error then goes to the caller.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

// Step limit of the search for the isentropic discharge temperature; within the input ranges
// it needs some 10 to 25 evaluations.
inline constexpr int isentropenSchrittgrenze = 200;

// The whole calculation, from the scroll bars to the installation data.
void berechneKreisprozess(Programmzustand& zustand, Hauptfenster& fenster);

// Its steps:
// State points and cycle quantities from zustand.eingabe, with the coefficient set of
// kaeltemittelNr loaded first. Returns false, with nothing computed, when the evaporating
// temperature lies above the refrigerant's critical temperature or kaeltemittelNr lies
// outside 0..10.
bool berechneProzess(Programmzustand& zustand);
// The cycle on the log p-h diagram of the refrigerant: its four lines, the point labels, the
// guide lines of the inputs (for R407C ending at the dew points), and the dotted lines with
// the pressure and enthalpy values.
void zeichneKreisprozess(const Programmzustand& zustand, Hauptfenster& fenster);
// The framed box of inputs beside the diagram: names in Bezeichnung9, values in Text2.
void schreibeEingabeuebersicht(const Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
