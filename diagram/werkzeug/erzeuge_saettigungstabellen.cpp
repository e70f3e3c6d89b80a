// Writes diagram/saettigungstabellen_daten.cpp, the saturation tables of the diagram, from the
// program's own property routines (NH3, R134a, R22, R507, R12) and the R407C property library.
// Run once when a routine or a fixed row changes, and commit the result:
//   erzeuge_saettigungstabellen <source folder>/diagram/saettigungstabellen_daten.cpp <REFLIBS folder>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram/werkzeug/saettigungsregel.hpp"
#include "platform/r407c/aserep32.h"

namespace vemora {
namespace {

// How many digits a column keeps: decimals, or significant digits where `signifikant`.
struct Stellen {
    int anzahl;
    bool signifikant = false;
};

double runde(double x, Stellen s) {
    int dezimalen = s.anzahl;
    if (s.signifikant) dezimalen = s.anzahl - 1 - static_cast<int>(std::floor(std::log10(std::fabs(x))));
    const double faktor = std::pow(10.0, dezimalen);
    return std::round(x * faktor) / faktor;
}

struct Temperaturtabelle {
    const char* name;
    const Stoffroutinen& stoff;
    double tAnfang;  // °C, row 1
    int anzahl;
    Stellen p, hFluessig, hDampf;
    // Rows taken as they stand: the anchors of the 0.5 K grid and the fixed rows at the
    // critical end, where the equations no longer give a usable dome.
    std::map<int, Saettigungspunkt> fest;
};

std::vector<Saettigungspunkt> zeilen(const Temperaturtabelle& t) {
    std::vector<Saettigungspunkt> z;
    for (int k = 1; k <= t.anzahl; ++k) {
        if (auto it = t.fest.find(k); it != t.fest.end()) {
            z.push_back(it->second);
            continue;
        }
        const Saettigungspunkt r = saettigungsregel(t.stoff, t.tAnfang + 0.5 * (k - 1));
        z.push_back({runde(r.p, t.p), runde(r.hFluessig, t.hFluessig), runde(r.hDampf, t.hDampf)});
    }
    return z;
}

std::string zahl(double x) {
    char puffer[40];
    auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, x);
    std::string s(puffer, ende);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

void schreibeTabelle(std::ostream& aus, const std::string& name, const std::vector<Saettigungspunkt>& z) {
    aus << "constexpr Saettigungspunkt zeilen" << name << "[" << z.size() << "] = {\n";
    for (const auto& r : z)
        aus << "    {" << zahl(r.p) << ", " << zahl(r.hFluessig) << ", " << zahl(r.hDampf) << "},\n";
    aus << "};\n\n";
}

// R407C: rows at the bubble pressures of a 0.5 K grid of bubble temperatures, pressures to
// two decimals, with the bubble-point and the dew-point enthalpy at each pressure. The rows
// given below stand as they are. Between two of them the grid runs evenly in bubble
// temperature, and each curve is the library's, mapped linearly so that its values at the two
// given rows become theirs: the curves keep the library's shape and pass through every given
// row without a step. At the cold end the dew line is a straight ramp to row 13; above row
// 269, beyond the critical point, the dome closes by fixed steps.
constexpr char r407c[] = "R407C";

// A library value, or an exception with the library's text when the routine failed.
double pruefe(double wert) {
    char text[256];
    if (ILK_Error(text, sizeof text) != 0 || !std::isfinite(wert)) throw std::runtime_error(text);
    return wert;
}

// The bubble pressure at tK, searched between two pressures (bar) whose bubble temperatures
// enclose it.
double siededruckBar(double tK, double unten, double oben) {
    for (int i = 0; i < 100; ++i) {
        const double mitte = 0.5 * (unten + oben);
        (pruefe(T_B(r407c, mitte * 1e5)) < tK ? unten : oben) = mitte;
    }
    return 0.5 * (unten + oben);
}

double siedeenthalpie(double pBar) { return pruefe(H_L(r407c, pruefe(T_B(r407c, pBar * 1e5)))) / 1000; }
double tauenthalpie(double pBar) {
    return pruefe(H_TP(r407c, pruefe(T_D(r407c, pBar * 1e5)), pBar * 1e5)) / 1000;
}

// Maps a library value onto a stretch between two given rows: the library's values at the two
// ends (a, b) go to the given values (zuA, zuB), linearly in between.
struct Eingepasst {
    double a, b, zuA, zuB;
    double operator()(double wert) const {
        if (std::fabs(b - a) < 1e-6) return wert + (zuA - a);
        return zuA + (wert - a) * (zuB - zuA) / (b - a);
    }
};

std::vector<Saettigungspunkt> r407cZeilen() {
    const std::map<int, Saettigungspunkt> fest = {
        {1, {0.75, 133.030445983862, 386.358}},
        {13, {1.01, 140.823602708841, 389.154218274608}},
        {101, {5.67, 199.937096530719, 411.652}},
        {204, {22.8, 279.214693546449, 425.68784851673}},
        {268, {44.09, 353.646662402541, 408.980181637997}},
        {269, {44.51, 355.386154402952, 405.883588558684}},
    };
    std::vector<Saettigungspunkt> z(274);
    for (auto a = fest.begin(), b = std::next(a); b != fest.end(); ++a, ++b) {
        const auto& [ka, za] = *a;
        const auto& [kb, zb] = *b;
        z[ka - 1] = za;
        const double ta = pruefe(T_B(r407c, za.p * 1e5)), tb = pruefe(T_B(r407c, zb.p * 1e5));
        const Eingepasst fluessig{siedeenthalpie(za.p), siedeenthalpie(zb.p), za.hFluessig, zb.hFluessig};
        const Eingepasst dampf{tauenthalpie(za.p), tauenthalpie(zb.p), za.hDampf, zb.hDampf};
        for (int k = ka + 1; k < kb; ++k) {
            const double p = runde(siededruckBar(ta + (tb - ta) * (k - ka) / (kb - ka), za.p, zb.p), {2});
            z[k - 1] = {p, fluessig(siedeenthalpie(p)), k <= 12 ? 386.358 + 0.233 * (k - 1) : dampf(tauenthalpie(p))};
        }
    }
    const struct { double p, hoch, tief; } schluss[] = {
        {44.51, 0, 0}, {44.93, 1.8, 2}, {45.35, 3.8, 5}, {45.78, 6.8, 10}, {46.21, 9.8, 15}, {46.64, 13.8, 25}};
    const Saettigungspunkt z269 = fest.at(269);
    for (int i = 0; i < 6; ++i)
        z[268 + i] = {schluss[i].p, z269.hFluessig + schluss[i].hoch, z269.hDampf - schluss[i].tief};
    return z;
}

}  // namespace
}  // namespace vemora

int main(int argc, char** argv) {
    using namespace vemora;
    if (argc != 3) {
        std::cerr << "usage: erzeuge_saettigungstabellen <output .cpp> <REFLIBS folder>\n";
        return 2;
    }
    if (!ILK_Set_Fluids(argv[2])) {
        std::cerr << "no property-library data folder at " << argv[2] << "\n";
        return 1;
    }
    const Stellen d2{2}, d3{3};
    const Temperaturtabelle tabellen[] = {
        {"NH3", stoffNH3, -40, 346, d2, d2, d2, {{1, {0.72, 15.78, 1405.73}}, {81, {4.3, 200, 1457.22}}, {342, {110, 971.46, 1100}}, {343, {110.95, 975.67, 1050}}, {344, {111.94, 979.32, 1035}}, {345, {112.93, 1000.45, 1025}}, {346, {113.43, 1010.59, 1017}}}},
        {"R134a", stoffR134a, -40, 283, Stellen{7, true}, d2, d3, {{1, {0.5163737, 149.34, 372.775}}, {81, {2.929105, 200, 397.555}}, {283, {40.52007, 384.56, 403.255}}}},
        {"R22", stoffR22, -55, 303, d3, d2, d3, {{1, {0.497, 137.87, 380.605}}, {111, {4.98, 199.99, 404.935}}, {303, {49.731, 357.08, 374.765}}}},
        {"R507", stoffR507, -55, 252, d2, d2, d3, {{1, {0.66, 123.47, 330.035}}, {111, {6.29, 200, 359.935}}, {252, {37.74, 338.15, 321.335}}}},
        {"R12", stoffR12, -40, 305, d3, d2, d3, {{1, {0.642, 163.85, 334.075}}, {81, {3.088992, 200, 352.545}}, {305, {41.576, 351.715, 351.715}}}},
    };

    std::ofstream aus(argv[1]);
    aus << "// The saturation tables of the diagram. Written by diagram/werkzeug/erzeuge_saettigungstabellen.cpp;\n"
           "// change the tool, not this file.\n"
           "#include \"diagram/saettigungstabellen.hpp\"\n\n"
           "namespace vemora {\n\nnamespace {\n\n";
    for (const auto& t : tabellen) schreibeTabelle(aus, t.name, zeilen(t));
    schreibeTabelle(aus, "R407C", r407cZeilen());
    aus << "}  // namespace\n\n";
    for (const auto& t : tabellen)
        aus << "const Saettigungstabelle saettigungstabelle" << t.name << "{zeilen" << t.name << ", "
            << zahl(t.tAnfang) << "};\n";
    aus << "const Saettigungstabelle saettigungstabelleR407C{zeilenR407C, std::nullopt};\n\n"
           "}  // namespace vemora\n";
    if (!aus) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
