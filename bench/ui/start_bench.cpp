// The selection program from its start to the main window with its first calculation done
// (welcome form, "GO!", R22 semi-hermetic, "OK"), on the form runtime's model without a
// display. Target: well under 1 s (the whole process on the screen: scripts/startzeit.sh).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "ui/forms/programm.hpp"

namespace {

void BM_StartBisHauptfenster(benchmark::State& state) {
    const auto ordner = std::filesystem::temp_directory_path() / "vemora_start_bench";
    ::setenv("XDG_CONFIG_HOME", ordner.c_str(), 1);
    for (auto _ : state) {
        vemora::forms::Application app;
        app.setPath(VEMORA_BIN_DIR);
        vemora::forms::ScriptedDialogs dialoge;
        app.setDialogs(&dialoge);
        vemora::Auswahlprogramm programm(app);
        programm.starte();
        auto& logo = programm.logo;
        app.handle([&] { logo.befehl2.userClick(); });
        app.handle([&] { logo.kaltemitt[6].userClick(); });
        app.handle([&] { logo.weiter.userClick(); });
        benchmark::DoNotOptimize(programm.zustand.kreis.verfluessigungsdruck);
        if (!programm.f.props().visible || !dialoge.messages.empty()) state.SkipWithError("main window not shown");
    }
    std::filesystem::remove_all(ordner);
}
BENCHMARK(BM_StartBisHauptfenster)->Unit(benchmark::kMillisecond);

}  // namespace
