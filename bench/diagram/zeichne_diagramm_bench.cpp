// Drawing the NH3 diagram, the largest table: onto a picture of the main window as the screen
// does, and onto the recording surface to see the routine's own share.
#include <benchmark/benchmark.h>

#include "tests/diagram/bildfenster.hpp"

namespace {

void ZeichneDiagrammNH3Bild(benchmark::State& state) {
    vemora::test::Bildfenster f;
    for (auto _ : state) {
        vemora::zeichneDiagramm(0, f, vemora::forms::RegionalSettings::german());
        benchmark::DoNotOptimize(f.bild.image().constBits());
    }
}
BENCHMARK(ZeichneDiagrammNH3Bild)->Unit(benchmark::kMillisecond);

void ZeichneDiagrammNH3Aufzeichnung(benchmark::State& state) {
    vemora::test::RecordingWindow f;
    for (auto _ : state) {
        vemora::zeichneDiagramm(0, f, vemora::forms::RegionalSettings::german());
        benchmark::DoNotOptimize(f.surface.lines.data());
    }
}
BENCHMARK(ZeichneDiagrammNH3Aufzeichnung)->Unit(benchmark::kMicrosecond);

}  // namespace
