#pragma once
// The second half of the cycle calculation: compressor selection, power chain, application
// limits and the table of compressor and installation data on the main window.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

void berechneAnlagendaten(Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
