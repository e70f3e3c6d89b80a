// The install pass over a package of about 4 MB: one cabinet of eight files, half of them
// text that compresses well and half noise that does not, written into a fresh folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/extraction/extract_package.hpp"
#include "installer/tools/package_builder.hpp"

namespace {

// Appends the lowest `bytes` bytes of `value`, lowest first. For example, Le(0x0102, 2) gives
// "\x02\x01".
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A companion library (read as data) with one component of `files` into `target`, and a
// setup type listing it.
setup::CompanionLibrary Companion(const std::filesystem::path& path, const std::string& target,
                                  const std::vector<std::string>& files, std::uint32_t size) {
  // The zero bytes are appended as chars because a NUL inside a string literal would end it there.
  // The leading 4 is the length of "Part", and the target gets a one-byte length the same way.
  std::string component = Le(size, 4) + "\x04Part" + '\0' + '\0' + '\0' + Le(size, 4) +
                          Le(static_cast<std::uint32_t>(files.size()), 2) + Le(0, 4) + static_cast<char>(target.size()) +
                          target + '\0';
  // Each file entry carries its name with a single length byte, so only names up to 255 characters
  // keep their length. The names used here have 9.
  for (const std::string& name : files) component += Le(0, 2) + Le(0, 4) + static_cast<char>(name.size()) + name + '\0';
  const std::string type = Le(2, 4) + '\0' + '\x04' + "Full" + '\0' + '\0' + '\0' + Le(1, 2) + Le(0, 6) + Le(0, 8);
  setup::ResourceMap resources;
  resources[{setup::kComponentResource, 1}] = component;
  resources[{setup::kSetupTypeResource, 1}] = type;
  // The written file is the four bytes "code" followed by the archive, and the library is read
  // back from that file.
  std::ofstream(path, std::ios::binary) << "code" << setup::WriteResourceArchive(resources);
  return setup::CompanionLibrary::LoadAsData(path);
}

void BM_InstallPass(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("extraction-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  setup::tools::PackedCabinet cabinet;
  std::uint32_t seed = 7;
  std::size_t total = 0;
  for (int i = 0; i < 8; ++i) {
    setup::tools::PackedFile file;
    file.StoredName = "FILE" + std::to_string(i) + ".BIN";
    file.Data.resize(512 * 1024);
    for (std::size_t j = 0; j < file.Data.size(); ++j) {
      // A linear congruential step; the seed carries over from file to file, so the odd, noise
      // files all differ.
      seed = seed * 1103515245 + 12345;
      // Even files repeat the 23-character line, and odd files take byte 2 of the seed. Eight
      // files of 512 KiB make 4 MiB in total.
      file.Data[j] = i % 2 == 0 ? static_cast<std::uint8_t>("refrigerant cycle data\n"[j % 23]) : static_cast<std::uint8_t>(seed >> 16);
    }
    total += file.Data.size();
    cabinet.Files.push_back(std::move(file));
  }
  // The package is built and written once, outside the measured loop.
  const auto package = setup::tools::BuildPackage({cabinet});
  std::ofstream(root / "package.pkg", std::ios::binary)
      .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));

  setup::SetupState setupState;
  setupState.Settings = setup::platform::Settings::sandbox(root);
  setupState.Registry = setup::platform::Registry(setupState.Settings.registryFolder);
  setupState.InstallDir = (root / "inst").string();
  std::vector<std::string> names;
  for (const auto& file : cabinet.Files) names.push_back(file.StoredName);
  setupState.CompanionLib = Companion(root / "setup.DLL", "<InstallDir>", names, static_cast<std::uint32_t>(total));
  setup::BuildComponentTable(setupState);
  setup::PackageExtraction extraction(setupState);
  extraction.PackagePath = root / "package.pkg";

  for (auto _ : state) {
    // Deleting the previous install is paused so only the writing is timed, and each pass starts
    // without the install folder.
    state.PauseTiming();
    std::filesystem::remove_all(setupState.InstallDir);
    state.ResumeTiming();
    if (!extraction.ExtractPackage(0)) state.SkipWithError("extraction failed");
  }
  // Throughput counts the unpacked file bytes; the packed size is reported apart as package_bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
  state.counters["package_bytes"] = static_cast<double>(package.size());
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InstallPass)->Unit(benchmark::kMillisecond);

}  // namespace
