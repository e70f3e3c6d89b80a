// Speed of the own-equation cycle and of the single property routines.
#include <benchmark/benchmark.h>

#include <string>

#include "calculation/cycle/kreisprozess.hpp"
#include "calculation/properties/stoffrechnung.hpp"

namespace vemora {
namespace {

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

// One property routine at a time, on a saturated state at 0 °C (the volume, enthalpy and
// entropy on the superheated state at 0 °C and 2 bar).
enum Routine { dampfdruck,
               fluessigkeitsdichte,
               dampfvolumen,
               steigung,
               enthalpie,
               entropie,
               dampfvolumenUeberhitzt };

void BM_Stoffroutine(benchmark::State& state) {
    const Stoffroutinen& r = *stoffroutinenFuer(static_cast<int>(state.range(0)));
    const auto routine = static_cast<Routine>(state.range(1));
    Stoffkonstanten k;
    r.setzeKonstanten(k);
    Stoffzustand z;
    Stoffrechnung rechnung(z, k, r);
    rechnung.temperatur(273.15);
    rechnung.saettigungsdruck();
    if (routine == dampfvolumenUeberhitzt || routine == enthalpie || routine == entropie)
        z.saettigungsdruck = 0.5 * z.saettigungsdruck;
    r.dampfvolumen(z, k);
    const Stoffzustand start = z;
    Stoffroutinen::Routine f = nullptr;
    const char* name = "";
    switch (routine) {
        case dampfdruck:
            f = r.dampfdruck;
            name = "Dampfdruck";
            break;
        case fluessigkeitsdichte:
            f = r.fluessigkeitsdichte;
            name = "Fluessigkeitsdichte";
            break;
        case dampfvolumen:
            f = r.dampfvolumen;
            name = "Dampfvolumen gesaettigt";
            break;
        case steigung:
            f = r.dampfdruckSteigung;
            name = "Dampfdrucksteigung";
            break;
        case enthalpie:
            f = r.enthalpie;
            name = "Enthalpie";
            break;
        case entropie:
            f = r.entropie;
            name = "Entropie";
            break;
        case dampfvolumenUeberhitzt:
            f = r.dampfvolumen;
            name = "Dampfvolumen ueberhitzt";
            break;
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
