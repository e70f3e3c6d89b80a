#pragma once
// Shared types of the selection program: refrigerant selector, language, inputs.
#include <string>

namespace vemora {

// Refrigerant and compressor line, 0..10: 0 NH3, 1 R134a, 2 R22, 3 R507, 4 R12, 9 R407C with
// open-type compressors; 5 R134a, 6 R22, 7 R507, 8 R12, 10 R407C with semi-hermetic ones.
using KaeltemittelAuswahl = int;

// Interface language: "deutsch" or "english"; anything other than "english" means German.
inline bool istEnglisch(const std::string& sprache) { return sprache == "english"; }

// The seven input values as the scroll bars of the main window hold them: temperatures and
// temperature differences in half units, the required capacity as three decade digits.
struct Eingabewerte {
    int t0 = 0;   // evaporating temperature × 2
    int tc = 0;   // condensing temperature × 2
    int dTh = 0;  // suction superheat × 2
    int dTu = 0;  // liquid subcooling × 2
    int q10 = 0;  // tens of kW, 0..25
    int q1 = 0;   // kW, 0..9
    int q00 = 0;  // tenths of kW, 0..9
};

}  // namespace vemora
