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

void berechneKreisprozess(Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
