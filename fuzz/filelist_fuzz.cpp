// A clean-up list (FILELIST*.DAT) in a folder that a removal cleans: whatever it says, only
// paths inside the folder go, and the removal ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/sandbox.hpp"
#include "installer/removal/removal.hpp"
#include "installer/state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup;
  const auto& root = fuzzing::FreshSandbox();
  const auto folder = root / "data";
  std::filesystem::create_directories(folder / "sub" / "deeper");
  std::filesystem::create_directories(folder / "other");
  fuzzing::WriteBytes(folder / "made.txt", data, 0);
  fuzzing::WriteBytes(folder / "FILELIST1.DAT", data, size);
  // A sibling that no line may reach.
  fuzzing::WriteBytes(root / "outside" / "keep.txt", data, 0);
  SetupState state;
  state.Registry = platform::Registry(root / "registry");
  state.Registry.setValue(platform::RootKey::LocalMachine, "Software\\Lists", "Data", platform::stringValue(folder.string()));
  RemoveListedFiles(state, "Software\\Lists");
  if (!std::filesystem::exists(root / "outside" / "keep.txt")) std::abort();
  return 0;
}
