// One whole calculation: the cycle, the selection over all 17 models (the duty needs a pair),
// the limits and the installation data, against a window that does nothing.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "calculation/cycle/kreisprozess.hpp"

namespace {

using namespace vemora;

class StillesFlaeche : public forms::DrawingSurface {
public:
    void cls() override {}
    void line(double, double, double, double) override {}
    forms::Colour foreColor() const override { return 0; }
    void setForeColor(forms::Colour) override {}
    const forms::Font& font() const override { return font_; }
    void setFont(const forms::Font&) override {}
    double currentX() const override { return 0; }
    double currentY() const override { return 0; }
    void setCurrentX(double) override {}
    void setCurrentY(double) override {}
    void print(std::string_view, bool) override {}
    double textWidth(std::string_view) const override { return 0; }
    double textHeight(std::string_view) const override { return 0; }

private:
    forms::Font font_;
};

class StillesFenster : public Hauptfenster {
public:
    std::map<std::string, int, std::less<>> werte;
    void setzeLinie(std::string_view, const Linie&) override {}
    void setzeLage(std::string_view, const Lage&) override {}
    void setzeText(std::string_view, std::string_view) override {}
    void setzeSichtbar(std::string_view, bool) override {}
    void setzeAktiviert(std::string_view, bool) override {}
    void setzeVordergrundfarbe(std::string_view, forms::Colour) override {}
    int wert(std::string_view name) const override {
        auto it = werte.find(name);
        return it == werte.end() ? 0 : it->second;
    }
    void setzeMauszeiger(int) override {}
    int meldung(std::string_view, int, std::string_view) override { return 1; }
    void zeigeErgebnisse() override {}
    forms::DrawingSurface& zeichenflaeche() override { return flaeche_; }
    forms::DrawingSurface& bildfeld(std::string_view) override { return flaeche_; }

private:
    StillesFlaeche flaeche_;
};

void berechneUeberAlleModelle(benchmark::State& state, KaeltemittelAuswahl kaeltemittelNr, int zehnerKw) {
    Programmzustand zustand;
    zustand.kaeltemittelNr = kaeltemittelNr;
    zustand.projekt.programmPfad = VEMORA_BIN_DIR "/";  // the R407C property library lies there
    StillesFenster fenster;
    // 5/40 °C, 10 K superheat, 2.5 K subcooling, a duty that no single model covers.
    fenster.werte = {{"t0", 10}, {"tc", 80}, {"dTh", 20}, {"dTu", 5}, {"q10", zehnerKw}};
    // Two evaporating temperatures (5 and 5.5 °C) take turns, so that no state of one
    // calculation was asked for in the one before: a calculation after the user changed an
    // input, not one repeated unchanged.
    int punkt = 0;
    for (auto _ : state) {
        punkt ^= 1;
        fenster.werte["t0"] = 10 + punkt;
        berechneKreisprozess(zustand, fenster);
        benchmark::DoNotOptimize(zustand.verdichter.leistungsaufnahme);
    }
    if (zustand.verdichter.paarVerdichterNr == 0) state.SkipWithError("a single model sufficed");
}

BENCHMARK_CAPTURE(berechneUeberAlleModelle, R22_halbhermetisch, 6, 15)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(berechneUeberAlleModelle, NH3, 0, 25)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(berechneUeberAlleModelle, R407C_halbhermetisch, 10, 15)->Unit(benchmark::kMicrosecond);

}  // namespace
