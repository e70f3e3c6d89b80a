// Reading the demo companion library's resources (done at every start and for every
// installed copy that the folder check looks at) and expanding a text with folder tokens and
// component names (done for every file, registry value and shortcut field).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/companion/companion_library.hpp"
#include "installer/engine/placeholders.hpp"

namespace {

const std::filesystem::path kDemo = std::filesystem::path(VEMORA_BIN_DIR) / "demo-setup.DLL";

void BM_ReadResourceArchive(benchmark::State& state) {
  std::ifstream in(kDemo, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (auto _ : state) benchmark::DoNotOptimize(setup::ReadResourceArchive(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadResourceArchive);

void BM_ExpandPlaceholders(benchmark::State& state) {
  setup::SetupState setupState;
  setupState.CompanionLib = setup::CompanionLibrary::LoadAsData(kDemo);
  setupState.InstallDir = "/home/user/.local/opt/Demo";
  setupState.TempDir = "/tmp/";
  setupState.WinDir = "/home/user/.config";
  const std::string text = "[Help]/manual.pdf <TempDir>demo.tmp <WinDisk>Data <InstallDir>/bin/demo [Nothing]";
  for (auto _ : state) benchmark::DoNotOptimize(setup::ExpandPlaceholders(setupState, text));
}
BENCHMARK(BM_ExpandPlaceholders);

}  // namespace
