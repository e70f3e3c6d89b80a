#pragma once
// The second half of the cycle calculation: compressor selection, power chain, application
// limits and the table of compressor and installation data on the main window.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

void berechneAnlagendaten(Programmzustand& zustand, Hauptfenster& fenster);

// Drive efficiency ηm from the shaft power P (kW).
double antriebsWirkungsgrad(double wellenleistung);
// Whether a real discharge temperature (°C) lies above the refrigerant's limit; R407C has none.
bool endtemperaturZuHoch(KaeltemittelAuswahl kaeltemittelNr, double endtemperatur);
// Whether an open compressor at this real discharge temperature (°C) needs water-cooled
// cylinder heads; semi-hermetic ones never do.
bool brauchtZylinderkopfKuehlung(KaeltemittelAuswahl kaeltemittelNr, double endtemperatur);

// Current consumption Ie (A) of one unit on 380 V.
double stromaufnahme(const Verdichterzustand& verdichter);
// Condenser capacity Qc (kW) of one unit: its refrigerating capacity plus the heat of the real
// compression; a semi-hermetic motor ("VK") is cooled by the suction gas, so its loss ends in
// the condenser too.
double kondensatorleistung(const Verdichterzustand& verdichter, const Kreisprozess& kreis);

}  // namespace vemora
