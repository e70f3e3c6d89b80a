#pragma once
// The main calculation: reads the inputs from the main window's scroll bars, computes the
// theoretical cycle of the chosen refrigerant, places it on the diagram, writes the input
// summary, and goes on with the compressor selection and the installation data.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

void berechneKreisprozess(Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
