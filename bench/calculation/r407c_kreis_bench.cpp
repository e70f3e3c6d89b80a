// One R407C cycle through the property library: the state points the calculation asks for
// (pressures, suction state, isentropic discharge, liquid with subcooling, dew points). Two
// operating points take turns, so that no state of one cycle was asked for in the cycle
// before: a calculation after the user changed an input, not one repeated unchanged.
#include <benchmark/benchmark.h>

#include "calculation/properties/r407c.hpp"

namespace {

void R407CKreis(benchmark::State& state) {
    vemora::Programmzustand z;
    z.kaeltemittelNr = 9;
    z.projekt.programmPfad = VEMORA_BIN_DIR "/";
    auto& k = z.kreis;
    k.unterkuehlung = 5;
    int punkt = 0;
    for (auto _ : state) {
        punkt ^= 1;
        k.verdampfungstemperatur = -10 - punkt;
        k.sauggastemperatur = 0 - punkt;
        k.verfluessigungstemperatur = 45 + punkt;
        vemora::berechneVerfluessigungsdruckR407C(z);
        vemora::berechneVerdampfungsdruckR407C(z);
        vemora::berechneSaugzustandUeberhitztR407C(z);
        vemora::berechneVerdichtungsendeR407C(z);
        vemora::berechneFluessigkeitsenthalpieR407C(z);
        vemora::berechneUnterkuehlungR407C(z);
        vemora::berechneTaupunktenthalpienR407C(z);
        benchmark::DoNotOptimize(k.enthalpie2);
    }
}
BENCHMARK(R407CKreis)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
