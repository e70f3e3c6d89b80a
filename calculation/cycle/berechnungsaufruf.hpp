#pragma once
// Starts the calculation from the main window (the " OK" label): an error inside it leaves no
// hourglass behind, no printing, saving or documents without valid results, and neither a
// cycle sketch nor a compressor on the window. False when the calculation ended in an error.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

bool starteBerechnung(Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
