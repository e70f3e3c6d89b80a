#pragma once
// The second half of the cycle calculation: compressor selection, power chain, application
// limits and the table of compressor and installation data on the main window.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

void berechneAnlagendaten(Programmzustand& zustand, Hauptfenster& fenster);
// Empties the values of the compressor table (no compressor shown).
void leereVerdichterwerte(Hauptfenster& fenster);

// Shaft power, drive efficiency ηm, power input Pe and real discharge temperature th of one
// unit from its capacity and efficiencies.
void berechneLeistungskette(Verdichterzustand& verdichter, const Kreisprozess& kreis);
// Real mass flow, design code, application range and type names of the model `verdichterNr`.
void pruefeModell(Verdichterzustand& verdichter, KaeltemittelAuswahl kaeltemittelNr, const Kreisprozess& kreis);
// One unit of any model at the computed cycle, as the calculation judges the model it selects:
// efficiencies, capacity, power chain, mass flow, design code and application range (the
// discharge-temperature limit included). For the data sheets of every model.
void bewerteModell(Verdichterzustand& verdichter, int verdichterNr, KaeltemittelAuswahl kaeltemittelNr,
                   const Kreisprozess& kreis);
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
