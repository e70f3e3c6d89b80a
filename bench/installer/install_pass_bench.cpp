// The install pass of the selection program's real package against unpacking the same
// cabinets with a plain cabinet tool: gcab (a process per cabinet, as a user would run it) and
// libmspack's own extraction in this process, alone and with the installer's two files copied
// as the install pass copies them. Each writes every file into a fresh folder.
#include <benchmark/benchmark.h>

#include <mspack.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "installer/engine/components/component_model.hpp"
#include "installer/engine/extraction/extract_package.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kPackageDir = fs::path(VEMORA_BINARY_DIR) / "package";

// A folder of its own for one benchmark, removed at its end.
struct Scratch {
  explicit Scratch(const std::string& name)
      : root(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~Scratch() { fs::remove_all(root); }
  fs::path root;
};

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The package's cabinets as files of their own in `folder` (the table at its end: u32 N,
// before it N - 3 entries of offset low, offset high, size).
std::vector<fs::path> CabinetsOfThePackage(const fs::path& folder) {
  std::ifstream in(kPackageDir / "vemora.pkg", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::uint32_t count = U32(bytes, bytes.size() - 4) - 3;
  std::vector<fs::path> cabinets;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = bytes.size() - 4 - 12 * (count - i);
    const fs::path cabinet = folder / ("part" + std::to_string(i) + ".cab");
    std::ofstream(cabinet, std::ios::binary).write(bytes.data() + U32(bytes, entry), U32(bytes, entry + 8));
    cabinets.push_back(cabinet);
  }
  return cabinets;
}

// The files written, to see that every benchmark wrote all of them.
std::size_t FilesIn(const fs::path& folder) {
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  return files;
}

std::uintmax_t PackageBytes() { return fs::file_size(kPackageDir / "vemora.pkg"); }

// The install pass as the wizard runs it after the measuring pass: the installer's own copies
// with the install record, then every file of both components.
void BM_InstallPassOfTheVemoraPackage(benchmark::State& state) {
  Scratch scratch("install-pass-bench");
  setup::SetupState run;
  run.Settings = setup::platform::Settings::sandbox(scratch.root);
  run.Registry = setup::platform::Registry(run.Settings.registryFolder);
  run.SupportDir = kPackageDir.string();
  run.InstallDir = (scratch.root / "Vemora").string();
  run.CompanionLib = setup::CompanionLibrary::LoadAsData(kPackageDir / "setup.DLL");
  run.ProductName = "Vemora";
  setup::BuildComponentTable(run);
  setup::PackageExtraction extraction(run);
  extraction.PackagePath = kPackageDir / "vemora.pkg";
  extraction.CabinetLibraryPath = kPackageDir / "decomp32.so";
  // The measuring pass at the folder page has found the cabinets whole, so the install pass
  // unpacks each of them once.
  run.FreeSpace = std::int64_t{1} << 40;  // what the folder page found
  if (!extraction.ExtractPackage(setup::extract::kMeasuringPass)) state.SkipWithError("the measuring pass failed");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(run.InstallDir);
    state.ResumeTiming();
    if (!extraction.ExtractPackage(0)) state.SkipWithError("the install pass failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PackageBytes()));
  state.counters["files"] = static_cast<double>(FilesIn(run.InstallDir));
}
BENCHMARK(BM_InstallPassOfTheVemoraPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

// An empty target folder for the next round, made outside the measured time.
void EmptyFolderUntimed(benchmark::State& state, const fs::path& target) {
  state.PauseTiming();
  fs::remove_all(target);
  fs::create_directories(target);
  state.ResumeTiming();
}

// gcab -x, one process per cabinet.
void BM_GcabExtractsTheSameCabinets(benchmark::State& state) {
  Scratch scratch("gcab-bench");
  const std::vector<fs::path> cabinets = CabinetsOfThePackage(scratch.root);
  const fs::path target = scratch.root / "out";
  for (auto _ : state) {
    EmptyFolderUntimed(state, target);
    for (const fs::path& cabinet : cabinets) {
      std::vector<std::string> args{"gcab", "-x", "-C", target.string(), cabinet.string()};
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      int status = 0;
      if (posix_spawnp(&pid, "gcab", nullptr, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
          status != 0)
        state.SkipWithError("gcab failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PackageBytes()));
  state.counters["files"] = static_cast<double>(FilesIn(target));
}
BENCHMARK(BM_GcabExtractsTheSameCabinets)->Unit(benchmark::kMillisecond)->UseRealTime();

// libmspack's own cabinet extraction, every file to a file of its own; with `range(0)` set
// also the installer's two files copied into the folder, as the install pass copies them (its
// plain-tool counterpart: the same cabinets and the same two copies).
void BM_LibmspackExtractsTheSameCabinets(benchmark::State& state) {
  const bool setupFiles = state.range(0) != 0;
  Scratch scratch(setupFiles ? "mspack-setup-bench" : "mspack-bench");
  const std::vector<fs::path> cabinets = CabinetsOfThePackage(scratch.root);
  const fs::path target = scratch.root / "out";
  mscab_decompressor* cab = mspack_create_cab_decompressor(nullptr);
  for (auto _ : state) {
    EmptyFolderUntimed(state, target);
    if (setupFiles) {
      fs::copy_file(kPackageDir / "_Setup.exe", target / "SETUP.EXE");
      fs::copy_file(kPackageDir / "_Setup.dll", target / "SETUP.DLL");
    }
    for (const fs::path& cabinet : cabinets) {
      mscabd_cabinet* opened = cab->open(cab, cabinet.c_str());
      if (opened == nullptr) {
        state.SkipWithError("libmspack cannot open the cabinet");
        break;
      }
      for (mscabd_file* file = opened->files; file != nullptr; file = file->next) {
        const fs::path out = target / file->filename;
        fs::create_directories(out.parent_path());
        if (cab->extract(cab, file, out.c_str()) != MSPACK_ERR_OK) state.SkipWithError("libmspack cannot extract");
      }
      cab->close(cab, opened);
    }
  }
  state.counters["files"] = static_cast<double>(FilesIn(target));
  mspack_destroy_cab_decompressor(cab);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PackageBytes()));
}
BENCHMARK(BM_LibmspackExtractsTheSameCabinets)->ArgName("setup_files")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
