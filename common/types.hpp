#pragma once
// Shared types of the selection program: refrigerant selector, language, inputs.
#include <optional>
#include <string>

namespace vemora {

// Refrigerant and compressor line, 0..10: 0 NH3, 1 R134a, 2 R22, 3 R507, 4 R12, 9 R407C with
// open-type compressors; 5 R134a, 6 R22, 7 R507, 8 R12, 10 R407C with semi-hermetic ones.
using KaeltemittelAuswahl = int;

// The highest selector value; every value from 0 to it is a refrigerant of a line.
inline constexpr KaeltemittelAuswahl hoechsteKaeltemittelAuswahl = 10;

// The refrigerants, whatever the compressor line, in the order of the open-type line.
enum class Kaeltemittel { nh3,
                          r134a,
                          r22,
                          r507,
                          r12,
                          r407c };

// The refrigerant of a selector; none for values outside 0..10.
constexpr std::optional<Kaeltemittel> kaeltemittelVon(KaeltemittelAuswahl nr) {
    if (nr < 0 || nr > hoechsteKaeltemittelAuswahl) return std::nullopt;
    if (nr == 0) return Kaeltemittel::nh3;
    if (nr >= 9) return Kaeltemittel::r407c;
    return static_cast<Kaeltemittel>((nr - 1) % 4 + 1);  // 1..4 and 5..8 run R134a, R22, R507, R12
}
constexpr bool istKaeltemittel(KaeltemittelAuswahl nr, Kaeltemittel kaeltemittel) {
    return kaeltemittelVon(nr) == kaeltemittel;
}
constexpr bool istR407C(KaeltemittelAuswahl nr) { return istKaeltemittel(nr, Kaeltemittel::r407c); }
// The compressor line: open-type (0..4, 9) or semi-hermetic (5..8, 10); neither outside 0..10.
constexpr bool istOffen(KaeltemittelAuswahl nr) { return (nr >= 0 && nr <= 4) || nr == 9; }
constexpr bool istHalbhermetisch(KaeltemittelAuswahl nr) { return (nr >= 5 && nr <= 8) || nr == 10; }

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

// The evaporating temperature stays at least 10 K below the condensing temperature; as the
// bars hold them, `tc - t0` is at least this many half kelvins.
inline constexpr int mindestabstandTcT0 = 20;

}  // namespace vemora
