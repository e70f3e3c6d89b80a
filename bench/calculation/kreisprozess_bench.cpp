// Speed of the own-equation cycle and of the single property routines.
#include <benchmark/benchmark.h>

#include "calculation/cycle/kreisprozess.hpp"
#include "calculation/properties/stoffwerte.hpp"

namespace vemora {
namespace {

// A main window that keeps nothing, so that only the calculation is measured.
class NullSurface : public forms::DrawingSurface {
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
    double textWidth(std::string_view text) const override { return 60.0 * text.size(); }
    double textHeight(std::string_view) const override { return 150; }

private:
    forms::Font font_;
};

class NullFenster : public Hauptfenster {
public:
    void setzeLinie(std::string_view, const Linie&) override {}
    void setzeLage(std::string_view, const Lage&) override {}
    void setzeText(std::string_view, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void setzeSichtbar(std::string_view, bool) override {}
    void setzeAktiviert(std::string_view, bool) override {}
    void setzeVordergrundfarbe(std::string_view, forms::Colour) override {}
    int wert(std::string_view name) const override {
        // t0 −10 °C, tc 40 °C, superheat 10 K, subcooling 3 K, 50 kW
        if (name == "t0") return -20;
        if (name == "tc") return 80;
        if (name == "dTh") return 20;
        if (name == "dTu") return 6;
        if (name == "q10") return 5;
        return 0;
    }
    void setzeMauszeiger(int) override {}
    int meldung(std::string_view, int, std::string_view) override { return 1; }
    void zeigeErgebnisse() override {}
    forms::DrawingSurface& zeichenflaeche() override { return surface_; }

private:
    NullSurface surface_;
};

// State points and cycle quantities alone: coefficient set, saturated and superheated suction
// state, condenser, discharge search, subcooling.
void BM_Kreisprozess(benchmark::State& state) {
    Programmzustand zustand;
    zustand.kaeltemittelNr = static_cast<int>(state.range(0));
    zustand.eingabe = {-20, 80, 20, 6, 5, 0, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(berechneProzess(zustand));
        benchmark::DoNotOptimize(zustand.kreis.enthalpie2);
    }
    state.SetLabel(stoffroutinenFuer(zustand.kaeltemittelNr)->name);
}
BENCHMARK(BM_Kreisprozess)->DenseRange(0, 4);

// The whole call on a window that keeps nothing: also the sketch, the summary texts and what
// follows the cycle.
void BM_BerechneKreisprozess(benchmark::State& state) {
    Programmzustand zustand;
    zustand.kaeltemittelNr = static_cast<int>(state.range(0));
    NullFenster fenster;
    for (auto _ : state) {
        berechneKreisprozess(zustand, fenster);
        benchmark::DoNotOptimize(zustand.kreis.enthalpie2);
    }
    state.SetLabel(stoffroutinenFuer(zustand.kaeltemittelNr)->name);
}
BENCHMARK(BM_BerechneKreisprozess)->DenseRange(0, 4);

// One property routine at a time, on a saturated state at 0 °C (the volume, enthalpy and
// entropy on the superheated state at 0 °C and 2 bar).
enum Routine { dampfdruck, fluessigkeitsdichte, dampfvolumen, steigung, enthalpie, entropie, dampfvolumenUeberhitzt };

void BM_Stoffroutine(benchmark::State& state) {
    const Stoffroutinen& r = *stoffroutinenFuer(static_cast<int>(state.range(0)));
    const auto routine = static_cast<Routine>(state.range(1));
    Stoffkonstanten k;
    r.setzeKonstanten(k);
    Stoffzustand z;
    z.temperaturK = 273.15;
    z.reduzierteTemperatur = z.temperaturK / k.tKrit;
    z.temperaturHundertstel = z.temperaturK / 100;
    r.dampfdruck(z, k);
    if (routine == dampfvolumenUeberhitzt || routine == enthalpie || routine == entropie)
        z.saettigungsdruck = 0.5 * z.saettigungsdruck;
    r.dampfvolumen(z, k);
    const Stoffzustand start = z;
    Stoffroutinen::Routine f = nullptr;
    const char* name = "";
    switch (routine) {
        case dampfdruck: f = r.dampfdruck; name = "Dampfdruck"; break;
        case fluessigkeitsdichte: f = r.fluessigkeitsdichte; name = "Fluessigkeitsdichte"; break;
        case dampfvolumen: f = r.dampfvolumen; name = "Dampfvolumen gesaettigt"; break;
        case steigung: f = r.dampfdruckSteigung; name = "Dampfdrucksteigung"; break;
        case enthalpie: f = r.enthalpie; name = "Enthalpie"; break;
        case entropie: f = r.entropie; name = "Entropie"; break;
        case dampfvolumenUeberhitzt: f = r.dampfvolumen; name = "Dampfvolumen ueberhitzt"; break;
    }
    for (auto _ : state) {
        z = start;
        f(z, k);
        benchmark::DoNotOptimize(z);
    }
    state.SetLabel(std::string(r.name) + " " + name);
}
BENCHMARK(BM_Stoffroutine)->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), benchmark::CreateDenseRange(0, 6, 1)});

}  // namespace
}  // namespace vemora
