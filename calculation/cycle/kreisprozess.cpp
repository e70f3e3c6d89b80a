#include "calculation/cycle/kreisprozess.hpp"

#include "calculation/compressors/anlagendaten.hpp"

namespace vemora {

void berechneKreisprozess(Programmzustand& zustand, Hauptfenster& fenster) {
    berechneAnlagendaten(zustand, fenster);
}

}  // namespace vemora
