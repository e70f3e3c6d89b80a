#pragma once
// R407C state points through the outside property library. Each routine reads and writes the
// same state-point variables as the own-equation path of the cycle.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

void berechneVerfluessigungsdruckR407C(Programmzustand& zustand);
void berechneVerdampfungsdruckR407C(Programmzustand& zustand);
void berechneSaugzustandR407C(Programmzustand& zustand);
void berechneSaugzustandUeberhitztR407C(Programmzustand& zustand);
void berechneVerdichtungsendeR407C(Programmzustand& zustand);
void berechneFluessigkeitsenthalpieR407C(Programmzustand& zustand);
void berechneUnterkuehlungR407C(Programmzustand& zustand);
void berechneTaupunktenthalpienR407C(Programmzustand& zustand);
// Fills the 16 text boxes of the R407C overview `Form1`.
void zeigeUebersichtR407C(Programmzustand& zustand, Hauptfenster& fenster);

}  // namespace vemora
