// Drawing the NH3 diagram, the largest table: onto a picture of the main window as the screen
// does, and onto the recording surface to see the routine's own share.
#include <benchmark/benchmark.h>

#include "diagram/diagramm.hpp"
#include "platform/forms/qt/image_surface.hpp"
#include "tests/support/recording_window.hpp"

namespace {

class Bildfenster : public vemora::test::RecordingWindow {
public:
    vemora::forms::ImageSurface bild{9555, 6435};
    Bildfenster() { bild.setFont({"Arial", 6}); }
    vemora::forms::DrawingSurface& zeichenflaeche() override { return bild; }
};

void ZeichneDiagrammNH3Bild(benchmark::State& state) {
    Bildfenster f;
    for (auto _ : state) {
        vemora::zeichneDiagramm(0, f, vemora::forms::Gebietsschema::deutsch());
        benchmark::DoNotOptimize(f.bild.image().constBits());
    }
}
BENCHMARK(ZeichneDiagrammNH3Bild)->Unit(benchmark::kMillisecond);

void ZeichneDiagrammNH3Aufzeichnung(benchmark::State& state) {
    vemora::test::RecordingWindow f;
    for (auto _ : state) {
        vemora::zeichneDiagramm(0, f, vemora::forms::Gebietsschema::deutsch());
        benchmark::DoNotOptimize(f.surface.lines.data());
    }
}
BENCHMARK(ZeichneDiagrammNH3Aufzeichnung)->Unit(benchmark::kMicrosecond);

}  // namespace
