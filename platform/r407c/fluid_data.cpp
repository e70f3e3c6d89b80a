#include "platform/r407c/fluid_data.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace vemora::r407c {
namespace {

class Leser {
public:
    Leser(const std::string& quelle) : quelle_(quelle) {}

    [[noreturn]] void fehler(const std::string& text) const {
        throw Stoffwertfehler(Fehlerart::dateiFehlerhaft,
                              "malformed data file " + quelle_ + ", line " + std::to_string(zeile_) + ": " + text);
    }

    void naechsteZeile(int nummer) { zeile_ = nummer; }

    // The numbers after the keyword; exactly `anzahl` of them, each finite.
    std::vector<double> zahlen(std::istringstream& rest, const std::string& schluessel, std::size_t anzahl) const {
        std::vector<double> werte;
        std::string wort;
        while (rest >> wort) {
            double wert = 0;
            auto [ende, ec] = std::from_chars(wort.data(), wort.data() + wort.size(), wert);
            if (ec != std::errc() || ende != wort.data() + wort.size() || !std::isfinite(wert))
                fehler("'" + wort + "' after " + schluessel + " is not a number");
            werte.push_back(wert);
        }
        if (werte.size() != anzahl)
            fehler(schluessel + " takes " + std::to_string(anzahl) + " numbers, found " + std::to_string(werte.size()));
        return werte;
    }

private:
    std::string quelle_;
    int zeile_ = 0;
};

int ganzzahl(const Leser& leser, double wert, int bis) {
    if (wert != std::floor(wert) || wert < 0 || wert > bis)
        leser.fehler("exponent " + std::to_string(wert) + " is not a whole number from 0 to " + std::to_string(bis));
    return static_cast<int>(wert);
}

}  // namespace

Stoffdaten leseStoffdaten(std::istream& ein, const std::string& quelle) {
    Leser leser(quelle);
    Stoffdaten d;
    std::map<std::string, int> gesehen;
    std::string zeile;
    int nummer = 0;
    while (std::getline(ein, zeile)) {
        leser.naechsteZeile(++nummer);
        if (auto k = zeile.find('#'); k != std::string::npos) zeile.erase(k);
        std::istringstream rest(zeile);
        std::string s;
        if (!(rest >> s)) continue;
        const bool wiederholbar = s == "ideal_power" || s == "ideal_planck" || s == "residual" ||
                                  s == "bubble_pressure" || s == "dew_pressure";
        if (++gesehen[s] > 1 && !wiederholbar) leser.fehler(s + " appears twice");

        if (s == "fluid") {
            if (!(rest >> d.name)) leser.fehler("fluid needs a name");
            std::string mehr;
            if (rest >> mehr) leser.fehler("fluid takes one name");
        } else if (s == "molar_mass") {
            d.molmasse = leser.zahlen(rest, s, 1)[0];
        } else if (s == "gas_constant") {
            d.gaskonstante = leser.zahlen(rest, s, 1)[0];
        } else if (s == "reducing") {
            auto w = leser.zahlen(rest, s, 3);
            d.tR = w[0], d.rhoR = w[1], d.pKrit = w[2];
        } else if (s == "limits") {
            auto w = leser.zahlen(rest, s, 3);
            d.tMin = w[0], d.tMax = w[1], d.pMax = w[2];
        } else if (s == "ideal_lead") {
            auto w = leser.zahlen(rest, s, 2);
            d.a1 = w[0], d.a2 = w[1];
        } else if (s == "ideal_log_tau") {
            d.logTau = leser.zahlen(rest, s, 1)[0];
        } else if (s == "ideal_power" || s == "ideal_planck") {
            auto w = leser.zahlen(rest, s, 2);
            (s == "ideal_power" ? d.idealPotenz : d.idealPlanck).push_back({w[0], w[1]});
        } else if (s == "residual") {
            auto w = leser.zahlen(rest, s, 4);
            d.rest.push_back({w[0], w[1], ganzzahl(leser, w[2], 12), ganzzahl(leser, w[3], 6)});
        } else if (s == "bubble_pressure_reducing" || s == "dew_pressure_reducing") {
            auto w = leser.zahlen(rest, s, 2);
            auto& linie = s == "bubble_pressure_reducing" ? d.siedelinie : d.taulinie;
            linie.tR = w[0], linie.pR = w[1];
        } else if (s == "bubble_pressure" || s == "dew_pressure") {
            auto w = leser.zahlen(rest, s, 2);
            (s == "bubble_pressure" ? d.siedelinie : d.taulinie).terme.push_back({w[0], w[1]});
        } else {
            leser.fehler("unknown keyword " + s);
        }
    }
    if (ein.bad()) leser.fehler("read error");

    leser.naechsteZeile(nummer);
    for (const char* pflicht : {"fluid", "molar_mass", "gas_constant", "reducing", "limits", "ideal_lead",
                                "ideal_log_tau", "residual", "bubble_pressure_reducing", "bubble_pressure",
                                "dew_pressure_reducing", "dew_pressure"})
        if (!gesehen.count(pflicht)) leser.fehler(std::string("keyword ") + pflicht + " is missing");
    if (d.molmasse <= 0 || d.gaskonstante <= 0 || d.tR <= 0 || d.rhoR <= 0 || d.pKrit <= 0)
        leser.fehler("molar mass, gas constant and reducing state must be positive");
    if (!(0 < d.tMin && d.tMin < d.tR && d.tR < d.tMax) || d.pMax <= 0)
        leser.fehler("limits must enclose the reducing temperature");
    for (const Drucklinie* linie : {&d.siedelinie, &d.taulinie})
        if (linie->tR <= d.tMin || linie->pR <= 0) leser.fehler("saturation-pressure reducing values out of range");
    for (const auto& p : d.idealPlanck)
        if (p.t <= 0) leser.fehler("ideal_planck exponents must be positive");
    return d;
}

}  // namespace vemora::r407c
