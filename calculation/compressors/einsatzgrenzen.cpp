/*
 * Decides, for the model under evaluation, its design code and whether it lies outside the
 * application range. Each test compares the real mass flow of one unit with a limit line of that
 * model, taken as a function of the condensing temperature. The rules are kept in per-refrigerant
 * tables with one row per model. Some tables are straight lines with an optional kink, R22/R407C
 * uses piecewise lines, and R507 uses a line that bends at 50 °C for the six smallest models.
 * Sections A to F run in order, and later sections may overwrite the design code set by earlier
 * ones.
 */
#include "calculation/compressors/einsatzgrenzen.hpp"

#include <optional>

namespace vemora {
namespace {

// Kinks of some lines: they rise from 20 °C (35 °C) and fall beyond the bend.
double k40(double tc) { return tc < 40 ? tc - 20 : 60 - tc; }
// Examples: k35(30) = 10, k35(40) = 10, with a peak of 15 at 35; k40 peaks at 20 at 40 °C; k45
// rises from 35 °C and peaks at 10 at 45 °C.
double k35(double tc) { return tc < 35 ? tc - 20 : 50 - tc; }
double k45(double tc) { return tc < 45 ? tc - 35 : 55 - tc; }

// Chooses which kink term is added; `keiner` leaves the line straight.
enum class Knick { keiner,
                   k35,
                   k40,
                   k45 };

// A limit line L(tc) = b + a·(tc − r) + c·k(tc) in kg/h. Lines written "b + a·(60 − tc)" carry
// a negative a with r = 60.
struct Grenzlinie {
    // b is the value at tc = r, a is the slope per kelvin, and c weighs the kink term.
    double b, a, r;
    double c = 0;
    Knick knick = Knick::keiner;

    // Example with the linienA row {266.76, −0.453, 60, 0.4837, k40} at tc 40: 266.76 + 9.06 +
    // 0.4837·20 = 285.49.
    double operator()(double tc) const {
        double l = b + a * (tc - r);
        switch (knick) {
            case Knick::keiner: break;
            case Knick::k35: l += c * k35(tc); break;
            case Knick::k40: l += c * k40(tc); break;
            case Knick::k45: l += c * k45(tc); break;
        }
        return l;
    }
};

// Design code "VL" for semi-hermetic R12 (and, × 0.72, R134a).
const Grenzlinie linienA[17] = {
    {9.27, 0.0865, 40},
    {10.32, 0.334, 40},
    {15.68, 0.108, 40},
    {41.45, 0.171, 20},
    {63, -0.2197, 60},
    {73.84, -0.192, 60},
    {83.64, -0.2065, 60},
    {103.34, -0.1952, 60},
    {104.43, -0.1745, 60},
    {123.34, -0.3912, 60},
    {143.71, -0.387, 60},
    {171.46, -0.0781, 60},
    {200.24, -0.379, 60},
    {227.39, -0.506, 60},
    {266.76, -0.453, 60, 0.4837, Knick::k40},
    {354.5, -0.4315, 60, 0.593, Knick::k40},
    {422.42, -0.8895, 60, 0.511, Knick::k40},
};

// Application range of R12 (and, × 0.72, R134a).
const Grenzlinie linienB[17] = {
    {5.7, 0.196, 51},
    {8.15, 0.599, 49},
    {11.76, 0.295, 49.5},
    {21.55, 0.584, 40},
    {25.91, 0.698, 40},
    {30.6, 0.826, 40},
    {38.72, 0.995, 42.5},
    {44.77, 1.098, 40},
    {47.31, 1.141, 41.5},
    {53.09, 1.436, 40},
    {59.37, 1.602, 40},
    {64.87, 3.528, 46},
    {78.41, 4.129, 47},
    {88.32, 5.383, 46.5},
    {103.07, 5.336, 46.5},
    {140.77, 6.273, 46.5},
    {166.25, 7.235, 46},
};

// Design code "VL" for semi-hermetic R22 and R407C.
const Grenzlinie linienC[17] = {
    {22, 1.1, 20},
    {34.46, 1.928, 25},
    {42.67, 1.8028, 25},
    {31.37, 2.3933, 20, -0.618, Knick::k35},
    {38.91, 3.083, 20, -0.9303, Knick::k35},
    {47.27, 3.594, 20, -1.153, Knick::k35},
    {79.18, 3.583, 20, -0.892, Knick::k35},
    {71.71, 5.101, 20, -1.283, Knick::k35},
    {100.77, 3.699, 20, -0.3963, Knick::k35},
    {94.35, 5.119, 20, -1.0613, Knick::k35},
    {111.98, 6.6, 20, -1.797, Knick::k35},
    {105, 7.8, 20, -2.133, Knick::k35},
    {129.64, 9.612, 20, -2.243, Knick::k35},
    {155, 11.419, 20, -2.663, Knick::k35},
    {159.21, 14.118, 20, -3.532, Knick::k35},
    {200.32, 18.438, 20, -5.022, Knick::k35},
    {248.35, 22.688, 20, -6.159, Knick::k35},
};

// Application range of R22 and R407C: pieces, each valid up to and including its bound; above
// 55 °C no limit applies.
struct Stueck {
    // This is an inclusive upper bound in °C; pieces have no lower bound of their own.
    double bis;
    Grenzlinie linie;
};
// At most five pieces are needed, as the last row of linienD uses.
constexpr int maxStuecke = 5;
struct StueckLinie {
    Stueck stuecke[maxStuecke];
    int anzahl;
};
// Pieces are in ascending `bis`, and the first match wins, so any tc up to the first bound uses
// the first piece.
const StueckLinie linienD[17] = {
    {{{55, {7.13, 2.787, 35, -0.997, Knick::k45}}}, 1},
    {{{45, {9.17, 2.575, 36}}, {50, {32.34, 5.47, 45}}, {55, {59.69, 7.728, 50}}}, 3},
    {{{45, {10.79, 2.55, 36}}, {50, {33.74, 5.384, 45}}, {55, {60.66, 7.824, 50}}}, 3},
    {{{45, {14.64, 2.83, 43}}, {50, {20.3, 7.294, 45}}, {55, {56.77, 16.646, 50}}}, 3},
    {{{45, {16.4, 4.11, 43}}, {50, {24.62, 9.136, 45}}, {55, {70.3, 20.884, 50}}}, 3},
    {{{45, {18.7, 4.9, 43}}, {50, {28.5, 10.8, 45}}, {55, {82.5, 24.76, 50}}}, 3},
    {{{45, {35.8, 7.106, 42}}, {50, {57.12, 14.576, 45}}, {55, {130, 24.988, 50}}}, 3},
    {{{47, {25.38, 9.176, 44}}, {50, {52.91, 14.95, 47}}, {55, {97.76, 34.888, 50}}}, 3},
    {{{45, {46.78, 8.84, 42}}, {50, {73.3, 16.34, 45}}, {55, {155, 28.808, 50}}}, 3},
    {{{44, {30, 0, 44}}, {49, {30, 11.77, 44}}, {52, {93.86, 27.1, 49}}, {55, {175.14, 59, 52}}}, 4},
    {{{45, {37.19, 11.14, 43}}, {49, {59.47, 20.632, 45}}, {52, {142, 25, 49}}, {55, {217, 53.33, 52}}}, 4},
    {{{48, {56.35, 40.69, 45}}, {49, {178.4, 51.6, 48}}, {52, {230, 35, 49}}, {55, {335, 40.667, 52}}}, 4},
    {{{49, {69.51, 55.37, 45}}, {52, {291, 41, 49}}, {55, {414, 65.23, 52}}}, 3},
    {{{49, {81.49, 66.627, 45}}, {52, {348, 48, 49}}, {55, {492, 64, 52}}}, 3},
    {{{46, {73, 71.666, 43}}, {49, {288, 56.66, 46}}, {52, {458, 48, 49}}, {55, {602, 82.66, 52}}}, 4},
    {{{46, {88.26, 94.58, 43}}, {49, {372, 78, 46}}, {52, {606, 97.33, 49}}, {55, {898, 116, 52}}}, 4},
    {{{46, {113, 61, 43}}, {47, {296, 110, 46}}, {49, {406, 138, 47}}, {52, {682, 85.7, 49}}, {55, {939, 88.7, 52}}}, 5},
};

// Returns nullopt above the last bound, which is 55 °C in every row; the caller reads that as no
// limit. Example: row 2 at tc 47 takes the second piece: 32.34 + 5.47·2 = 43.28.
std::optional<double> stueckweise(const StueckLinie& linie, double tc) {
    for (int i = 0; i < linie.anzahl; ++i)
        if (tc <= linie.stuecke[i].bis) return linie.stuecke[i].linie(tc);
    return std::nullopt;
}

// Design code "VL" for semi-hermetic R507.
const Grenzlinie linienE[17] = {
    {13.99, 1.246, 35},
    {18.04, 1.56, 35},
    {22.24, 1.878, 35},
    {33.47, 2.768, 35},
    {39.05, 3.089, 35},
    {45.24, 3.69, 35},
    {64.46, 3.364, 35},
    {69.83, 3.657, 35},
    {77.26, 4.013, 35},
    {81.43, 4.309, 35},
    {95.78, 5.104, 35},
    {106.27, 5.493, 35},
    {130.57, 6.89, 35},
    {144.5, 7.674, 35},
    {181.11, 9.375, 35},
    {223.14, 11.81, 35},
    {279.46, 14.635, 35},
};

// Application range of R507: models 1 to 6 bend at 50 °C (the upper piece from 50 °C on).
const Grenzlinie linienFunten[6] = {
    {11.7, 0.5146, 42.5},
    {15.44, 0.6453, 42.5},
    {19.19, 0.8026, 42.5},
    {29.22, 1.2013, 42.5},
    {34.05, 1.4013, 42.5},
    {39.77, 1.616, 42.5},
};
// Rows 0 to 5 use this line from 50 °C on; the other rows use it at every tc.
const Grenzlinie linienF[17] = {
    {15.56, 9.81, 50},
    {20.28, 12.14, 50},
    {25.21, 14.48, 50},
    {38.23, 21.15, 50},
    {44.56, 23.505, 50},
    {51.89, 28.08, 50},
    {55.16, 4.91, 45},
    {59.54, 5.344, 45},
    {66.44, 5.847, 45},
    {68.22, 6.385, 45},
    {80.24, 7.494, 45},
    {91.89, 7.98, 45},
    {110.53, 10.085, 45},
    {121.51, 11.254, 45},
    {156.29, 13.646, 45},
    {188.35, 17.297, 45},
    {238.4, 20.23, 45},
};

// For rows 0 to 5 the two pieces meet at 50 °C. Example, row 0: the lower piece gives 11.7 +
// 0.5146·7.5 ≈ 15.56, and the upper piece gives 15.56 there.
double linieF(int zeile, double tc) {
    if (zeile < 6 && tc < 50) return linienFunten[zeile](tc);
    return linienF[zeile](tc);
}

}  // namespace

// `ausserhalbEinsatzbereich` is only ever set true after the reset below, so one failing section
// decides the result.
void pruefeEinsatzgrenzen(Verdichterzustand& v, KaeltemittelAuswahl kaeltemittelNr,
                          double t0, double tc) {
    const int nr = v.verdichterNr;
    const std::size_t zeile = Verdichtermodelle::zeile(nr);
    const double mk = v.massenstrom;
    // If the choice maps to no refrigerant, every flag below is false and only the defaults
    // remain: "Y" and in range.
    const std::optional<Kaeltemittel> kaeltemittel = kaeltemittelVon(kaeltemittelNr);
    const bool halbhermetisch = istHalbhermetisch(kaeltemittelNr);
    const bool r134a = kaeltemittel == Kaeltemittel::r134a, r22 = kaeltemittel == Kaeltemittel::r22,
               r507 = kaeltemittel == Kaeltemittel::r507, r12 = kaeltemittel == Kaeltemittel::r12,
               r407c = kaeltemittel == Kaeltemittel::r407c;
    const double faktorR134a = r134a ? 0.72 : 1.0;  // R134a uses 0.72 times the R12 lines

    // "Y" stays for every case no section below touches, such as non-semi-hermetic units or NH3.
    v.bauart = "Y";
    v.zylinderkopfKuehlung = false;
    v.ausserhalbEinsatzbereich = false;

    // A: semi-hermetic R12 and R134a (R407C only takes the "VK" here).
    if (halbhermetisch && (r134a || r12 || r407c)) {
        v.bauart = "VK";
        // A mass flow below the line gives "VL". R407C is skipped here because section C decides
        // its code.
        if (!r407c && mk < faktorR134a * linienA[zeile](tc)) v.bauart = "VL";
        // For models 1 to 3 at t0 ≤ −40 °C and tc ≤ 40 °C, R12 gets "VL" whatever the mass flow.
        if (r12 && nr <= 3 && t0 <= -40 && tc <= 40) v.bauart = "VL";
    }
    // B: range of R12 and R134a, both lines.
    if (r134a || r12) {
        // A lower mass flow lies outside. Example, R134a: a line value of 100 becomes a limit of
        // 72 kg/h.
        if (mk < faktorR134a * linienB[zeile](tc)) v.ausserhalbEinsatzbereich = true;
    }
    // C: semi-hermetic R22 and R407C.
    if (halbhermetisch && (r22 || r407c)) {
        // R407C, which section A left at "VK", is set again here, so this section alone fixes its
        // code.
        v.bauart = "VK";
        if (mk < linienC[zeile](tc)) v.bauart = "VL";
        // For models 1 to 3 at t0 ≤ −30 °C and tc ≤ 25 °C, the code is "VL" regardless of mass
        // flow.
        if (nr <= 3 && t0 <= -30 && tc <= 25) v.bauart = "VL";
    }
    // D: range of R22 and R407C, both lines.
    if (r22 || r407c) {
        // Above 55 °C `stueckweise` gives no value and this test is skipped.
        if (auto l = stueckweise(linienD[zeile], tc); l && mk < *l) v.ausserhalbEinsatzbereich = true;
    }
    // E: semi-hermetic R507.
    if (halbhermetisch && r507) {
        v.bauart = "VK";
        if (mk < linienE[zeile](tc)) v.bauart = "VL";
    }
    // F: range of R507, both lines.
    if (r507) {
        if (mk < linieF(static_cast<int>(zeile), tc)) v.ausserhalbEinsatzbereich = true;
    }
}

}  // namespace vemora
