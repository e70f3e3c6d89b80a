#pragma once
// A grid of operating points over every refrigerant and compressor line, each calculated the
// way the main window calculates it, written as text: every text the window and its picture
// boxes were given, every line and position, every message, every result-panel value, and
// every double of the cycle, R407C and compressor state as the shortest text that reads back as
// exactly that value. A set
// of number texts in every digit pattern the program uses follows. Number texts are German
// (decimal comma) whatever the environment's locale, so the text is the same everywhere.
//
// The committed table (rechengitter.txt) was written by erzeuge_rechengitter; the grid test
// recalculates it and expects every line unchanged, bit for bit.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/cycle/kreisprozess.hpp"
#include "platform/forms/errors.hpp"
#include "platform/forms/format.hpp"
#include "tests/support/recording_window.hpp"
#include "ui/forms/ergebnisgroessen.hpp"

namespace vemora::test {

// The shortest text that reads back as exactly this double (or float), independent of any
// locale.
template <class Zahl>
std::string exakt(Zahl x) {
    char text[64];
    auto [ende, fehler] = std::to_chars(text, text + sizeof text, x);
    return fehler == std::errc() ? std::string(text, ende) : std::string("?");
}

class Gitterschreiber {
public:
    void zeile(std::string_view name, std::string_view wert) {
        aus_ += name;
        aus_ += '\t';
        // Line breaks inside texts stay visible and keep one entry on one line.
        for (char c : wert) {
            if (c == '\r') aus_ += "\\r";
            else if (c == '\n') aus_ += "\\n";
            else if (c == '\t') aus_ += "\\t";
            else aus_ += c;
        }
        aus_ += '\n';
    }
    void zahl(std::string_view name, double x) { zeile(name, exakt(x)); }
    std::string text() && { return std::move(aus_); }

private:
    std::string aus_;
};

inline void schreibeZustand(Gitterschreiber& g, const Programmzustand& z) {
    const Kreisprozess& k = z.kreis;
    const std::pair<const char*, double> kreis[] = {
        {"t0", k.verdampfungstemperatur},
        {"tc", k.verfluessigungstemperatur},
        {"dtu", k.unterkuehlung},
        {"Q0soll", k.sollKaelteleistung},
        {"p0", k.verdampfungsdruck},
        {"t1", k.sauggastemperatur},
        {"v1", k.volumen1},
        {"h1", k.enthalpie1},
        {"s1", k.entropie1},
        {"pc", k.verfluessigungsdruck},
        {"t2s", k.endtemperaturIsentrop},
        {"v2", k.volumen2},
        {"h2", k.enthalpie2},
        {"h'tc", k.fluessigEnthalpieTc},
        {"h3", k.enthalpie3},
        {"dhu", k.unterkuehlungsEnthalpie},
        {"q0", k.spezKaelteleistung},
        {"qc", k.spezKondensatorleistung},
        {"w", k.spezArbeitIsentrop},
        {"qov", k.volKaelteleistung},
        {"m", k.sollMassenstrom},
        {"V", k.sollVolumenstrom},
        {"Qc", k.kondensatorleistungTheor},
        {"P", k.leistungIsentrop},
        {"eps", k.leistungszahlIsentrop},
    };
    for (const auto& [name, wert] : kreis) g.zahl(std::string("k.") + name, wert);

    const R407CZustand& r = z.r407c;
    const std::pair<const char*, double> r407c[] = {
        {"hA", r.enthalpieA},
        {"hB", r.enthalpieB},
        {"hC", r.enthalpieC},
        {"hD", r.enthalpieD},
        {"TsiedeKond", r.siedetemperaturKond},
        {"TsiedeVerd", r.siedetemperaturVerd},
        {"s1", r.saugEntropieR407C},
    };
    for (const auto& [name, wert] : r407c) g.zahl(std::string("r407c.") + name, wert);

    const Verdichterzustand& v = z.verdichter;
    g.zeile("v.nr", std::to_string(v.verdichterNr) + " " + std::to_string(v.paarVerdichterNr) + " " +
                        std::to_string(v.verdichterAnzahl) + " '" + v.anzahlText + "' '" + v.bauart + "' " +
                        std::to_string(v.ausserhalbEinsatzbereich) + std::to_string(v.zylinderkopfKuehlung));
    const std::pair<const char*, double> verdichter[] = {
        {"pi", v.druckverhaeltnis},
        {"lambda", v.liefergrad},
        {"eta", v.guetegrad},
        {"etai", v.innererGuetegrad},
        {"A", v.schadraumLiefergrad},
        {"B", v.guetegradFaktor},
        {"C", v.liefergradAbzug},
        {"f", v.tieftemperaturFaktor},
        {"Qov", v.verdichterKaelteleistung},
        {"mk", v.massenstrom},
        {"Pe", v.leistungsaufnahme},
        {"etam", v.antriebsWirkungsgrad},
        {"th", v.endtemperatur},
    };
    for (const auto& [name, wert] : verdichter) g.zahl(std::string("v.") + name, wert);
    for (const auto& p : v.paarKandidaten)
        g.zeile("v.paar", exakt(p.kaelteleistung) + " " + exakt(p.liefergrad) + " " + exakt(p.guetegrad) + " " +
                              exakt(p.innererGuetegrad));
    const std::pair<const char*, const std::array<double, 18>*> tabellen[] = {
        {"R22", &v.liefergradTabelleR22},
        {"R507", &v.liefergradTabelleR507},
        {"R134aR12", &v.liefergradTabelleR134aR12},
        {"R407C", &v.liefergradTabelleR407C},
    };
    for (const auto& [name, tabelle] : tabellen) {
        if (*tabelle == std::array<double, 18>{}) continue;  // not the refrigerant's
        std::string werte;
        for (double x : *tabelle) werte += exakt(x) + " ";
        g.zeile(std::string("v.lambda") + name, werte);
    }
}

inline void schreibeFenster(Gitterschreiber& g, const RecordingWindow& f) {
    for (const auto& [name, text] : f.texts) g.zeile("text." + name, text);
    auto koordinate = [](std::optional<float> x) { return x ? exakt(*x) : std::string("-"); };
    for (const auto& [name, l] : f.lines)
        g.zeile("linie." + name,
                koordinate(l.x1) + " " + koordinate(l.y1) + " " + koordinate(l.x2) + " " + koordinate(l.y2));
    for (const auto& [name, l] : f.places) g.zeile("lage." + name, koordinate(l.left) + " " + koordinate(l.top));
    std::string schalter;
    for (const auto& [name, v] : f.visible) schalter += name + (v ? "+ " : "- ");
    g.zeile("sichtbar", schalter);
    schalter.clear();
    for (const auto& [name, v] : f.enabled) schalter += name + (v ? "+ " : "- ");
    g.zeile("aktiv", schalter);
    for (const auto& m : f.messages) g.zeile("meldung", std::to_string(m.style) + " " + m.title + ": " + m.text);
    for (const auto& [name, bild] : f.pictureBoxes) {
        std::string texte;
        for (const auto& t : bild.texts) texte += exakt(t.x) + " " + exakt(t.y) + " " + t.text + "|";
        g.zeile("bild." + name, texte);
    }
}

// The values the result panel and the data sheet show, and the panel's texts of them.
inline void schreibeErgebnisse(Gitterschreiber& g, const Programmzustand& z) {
    for (std::size_t i = 0; i < ergebnisgroessen.size(); ++i) {
        const std::optional<double> wert = ergebnisgroessen[i].quelle(z);
        g.zeile("ergebnis." + std::to_string(i + 1),
                wert ? exakt(*wert) + " " + forms::formatNumber(*wert, "####0.00", z.gebietsschema)
                     : std::string("-"));
    }
}

struct Gitterpunkt {
    int t0, tc, dTh, dTu;  // °C and K, in half units as the scroll bars hold them
    int q10, q1, q00;
};

// For each refrigerant: 4 evaporating × 2 condensing temperatures, superheat, subcooling and
// duty varied along, plus points outside the ranges (evaporating close to condensing, very low
// evaporating, a hot condenser).
inline std::vector<Gitterpunkt> gitterpunkte() {
    std::vector<Gitterpunkt> punkte;
    const int t0[] = {-80, -40, -10, 15};
    const int tc[] = {60, 100};
    const int dTh[] = {0, 10, 20, 40};
    const int dTu[] = {0, 5, 10};
    const int q[][3] = {{0, 5, 0}, {2, 3, 7}, {8, 0, 0}, {1, 2, 0}, {4, 0, 5}, {0, 0, 3}};
    int i = 0;
    for (int a : t0)
        for (int b : tc) {
            const auto& qq = q[i % 6];
            punkte.push_back({a, b, dTh[i % 4], dTu[i % 3], qq[0], qq[1], qq[2]});
            ++i;
        }
    punkte.push_back({30, 40, 0, 0, 3, 0, 0});
    punkte.push_back({-100, 60, 10, 5, 1, 0, 0});
    punkte.push_back({-20, 130, 10, 0, 4, 0, 0});
    return punkte;
}

// Numbers in every digit pattern of the program: halves and ties at each rounding place,
// carries, tiny and huge values, negatives and zero, and a spread of values in between.
inline void schreibeZahlentexte(Gitterschreiber& g) {
    const std::string_view muster[] = {"#0.00", "##.00", "####", "####0.#0 ", "####0.00", "###0.00", "##0.0", "#0.#"};
    std::vector<double> werte = {0, -0.0, 0.5, 1.5, 2.5, 2.675, 0.005, 0.015, 0.125, 0.045, 9.995, 99.995, 999.5,
                                 0.0049999999999999, 1e-5, 1e-300, 5e-324, 123456789.125, 1e15, 1e17, 1e22,
                                 9.999999999999999e22, 1.7976931348623157e308, -0.004, -0.005, -2.675, -9.96,
                                 0.95, 0.05, 0.25, 0.35, 1.005, 1.115, 12.345, 1234.5678, 0.1 + 0.2, 1.0 / 3};
    // A deterministic spread over many decades (a linear congruential sequence of mantissas).
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 120; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const double mantisse = static_cast<double>(x >> 11) / 9007199254740992.0;  // [0, 1)
        const int dekade = i % 12 - 4;
        werte.push_back((i % 5 == 0 ? -1 : 1) * mantisse * std::pow(10.0, dekade));
    }
    const auto deutsch = forms::RegionalSettings::german();
    for (double w : werte) {
        std::string zeile = exakt(w);
        for (auto m : muster) {
            zeile += " |";
            zeile += forms::formatNumber(w, m, deutsch);
        }
        g.zeile("zahl", zeile);
    }
}

// The whole table. programmPfad: the folder of the R407C property library, with '/'.
inline std::string rechengitter(const std::string& programmPfad) {
    Gitterschreiber g;
    const auto punkte = gitterpunkte();
    for (KaeltemittelAuswahl nr = 0; nr <= 10; ++nr) {
        for (std::size_t i = 0; i < punkte.size(); ++i) {
            const Gitterpunkt& p = punkte[i];
            Programmzustand zustand;
            zustand.kaeltemittelNr = nr;
            zustand.sprache = i % 2 ? "english" : "deutsch";
            zustand.gebietsschema = forms::RegionalSettings::german();
            zustand.projekt.programmPfad = programmPfad;
            RecordingWindow fenster;
            fenster.values = {{"t0", p.t0}, {"tc", p.tc}, {"dTh", p.dTh}, {"dTu", p.dTu}, {"q10", p.q10}, {"q1", p.q1}, {"q00", p.q00}};
            std::ostringstream kopf;
            kopf << "# " << nr << ' ' << zustand.sprache << " t0=" << p.t0 << " tc=" << p.tc << " dTh=" << p.dTh
                 << " dTu=" << p.dTu << " q=" << p.q10 << '/' << p.q1 << '/' << p.q00;
            g.zeile("punkt", kopf.str());
            try {
                berechneKreisprozess(zustand, fenster);
            } catch (const forms::RuntimeError& e) {
                g.zeile("fehler", std::to_string(e.number()) + " " + e.what());
            }
            schreibeFenster(g, fenster);
            schreibeZustand(g, zustand);
            schreibeErgebnisse(g, zustand);
        }
    }
    schreibeZahlentexte(g);
    return std::move(g).text();
}

}  // namespace vemora::test
