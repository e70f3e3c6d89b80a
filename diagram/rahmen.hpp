#pragma once
// The two frames of the log p-h diagram and its coordinate mapping, in twips of the main
// window. The cycle is placed with the same mapping, so that it sits on the dome.
#include <cmath>
#include <span>

#include "common/types.hpp"

namespace vemora {

// How a pressure tick is labelled.
enum class Beschriftung {
    keine,    // no label
    zahl,     // the value's shortest decimal text after one blank (the place kept for a sign)
    dezimal,  // the value formatted "#0.#", with the regional decimal separator and no blank
};

// One pressure tick of a frame.
struct Druckmarke {
    double druck;       // bar
    double strichEnde;  // x where the tick ends (it starts at x = 440)
    Beschriftung beschriftung;
    double textRechts;   // right edge of the label's digits
    double textAbstand;  // how far above the tick the label's top lies
};

struct Diagrammrahmen {
    double pSkala;                        // twips per unit of ln p
    double hSkala;                        // twips per kJ/kg
    double hVersatz;                      // x of h = 0 kJ/kg
    double hAchseEnde;                    // x where the enthalpy axis ends
    double pAchseOben;                    // y where the pressure axis begins at the top
    std::span<const Druckmarke> pMarken;  // ascending
    double hMarkeErste;                   // kJ/kg
    double hMarkeLetzte;                  // kJ/kg
    double hMarkeSchritt;                 // kJ/kg
    double hBildAbstand;                  // twips between the last enthalpy label's line and the top of Anzeig1
};

namespace rahmen_detail {
inline constexpr auto D = Beschriftung::dezimal;
inline constexpr auto Z = Beschriftung::zahl;
inline constexpr auto K = Beschriftung::keine;
}  // namespace rahmen_detail

inline constexpr Druckmarke pMarkenHalogen[] = {
    {0.5, 470, rahmen_detail::D, 250, 70},
    {1, 480, rahmen_detail::Z, 300, 70},
    {2, 480, rahmen_detail::Z, 300, 70},
    {5, 480, rahmen_detail::Z, 300, 70},
    {10, 480, rahmen_detail::Z, 300, 70},
    {20, 480, rahmen_detail::Z, 300, 70},
    {30, 480, rahmen_detail::Z, 300, 70},
    {40, 480, rahmen_detail::Z, 300, 70},
    {50, 480, rahmen_detail::Z, 300, 70},
};

inline constexpr Druckmarke pMarkenNH3[] = {
    {0.5, 470, rahmen_detail::D, 250, 70},
    {1, 480, rahmen_detail::Z, 300, 70},
    {2, 480, rahmen_detail::Z, 300, 70},
    {5, 480, rahmen_detail::Z, 300, 70},
    {10, 480, rahmen_detail::Z, 300, 70},
    {20, 480, rahmen_detail::Z, 300, 70},
    {30, 480, rahmen_detail::Z, 300, 70},
    {40, 480, rahmen_detail::Z, 300, 70},
    {50, 480, rahmen_detail::Z, 300, 70},
    {60, 480, rahmen_detail::K, 0, 0},
    {70, 480, rahmen_detail::Z, 300, 70},
    {80, 480, rahmen_detail::K, 0, 0},
    {90, 480, rahmen_detail::K, 0, 0},
    {100, 480, rahmen_detail::Z, 300, 60},
};

// R134a, R22, R507, R12 and R407C.
inline constexpr Diagrammrahmen rahmenHalogen{700, 10, -800, 4000, 600, pMarkenHalogen, 150, 450, 50, 300};
inline constexpr Diagrammrahmen rahmenNH3{600, 2, 450, 4300, 300, pMarkenNH3, 0, 1800, 200, 360};

// The frame of a refrigerant selector: NH3 (0) has its own, every other one the halocarbon frame.
inline const Diagrammrahmen& rahmenFuer(KaeltemittelAuswahl kaeltemittelNr) {
    return istKaeltemittel(kaeltemittelNr, Kaeltemittel::nh3) ? rahmenNH3 : rahmenHalogen;
}

inline double diagrammY(const Diagrammrahmen& rahmen, double p) { return 3500.0 - rahmen.pSkala * std::log(p); }
inline double diagrammX(const Diagrammrahmen& rahmen, double h) { return rahmen.hSkala * h + rahmen.hVersatz; }

}  // namespace vemora
