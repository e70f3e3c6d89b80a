#pragma once
// R407C state points through the refrigerant-property library, a shared library loaded by name
// from the program folder at the first R407C operation, with its data folder REFLIBS beside it.
// Each routine reads and writes the same state-point variables as the own-equation path of
// the cycle. Every failure (library or routine missing, data folder or file missing or
// malformed, a state outside the range of the equation) throws forms::RuntimeError; no routine
// stores a value the library could not compute.
#include "common/fenster.hpp"
#include "common/state.hpp"

namespace vemora {

// Error numbers of the R407C operations.
inline constexpr int fehlerR407CBibliothekFehlt = 53;  // the library cannot be found or loaded
inline constexpr int fehlerR407CRoutineFehlt = 453;    // the library lacks one of its routines
inline constexpr int fehlerR407CStoffwert = 5;         // the library could not give a value

// The file name of the property library in the program folder.
inline constexpr const char* r407cBibliotheksname = "libaserep32.so";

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

// Bubble-point and dew-point enthalpy (kJ/kg) at a pressure in bar, for the saturation
// dome of the R407C diagram.
struct R407CSaettigung {
    double hFluessig;
    double hDampf;
};
R407CSaettigung berechneSaettigungR407C(Programmzustand& zustand, double druckBar);

}  // namespace vemora
