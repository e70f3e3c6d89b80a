#pragma once
// Compressor selection: the smallest model whose capacity reaches the required capacity, else
// two units of the smallest of the three largest models that together exceed it.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

// Sets `druckverhaeltnis`, `verdichterNr`, `verdichterKaelteleistung`, the efficiencies of the
// selected model, `paarVerdichterNr`, `verdichterAnzahl` and `anzahlText`. When nothing
// suffices, `verdichterNr` and `paarVerdichterNr` are 18; the capacity message is shown and
// printing, the data sheet, the drawing and saving are disabled.
void waehleVerdichter(Programmzustand& zustand, Hauptfenster& fenster);
// Refrigerating capacity Qov (kW) of one unit of the model `verdichterNr` with its `liefergrad`.
double verdichterKaelteleistung(const Verdichterzustand& verdichter, const Kreisprozess& kreis);

}  // namespace vemora
