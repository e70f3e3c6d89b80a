// A clean-up list (FILELIST*.DAT) in a folder that a removal cleans: whatever it says, only
// paths inside the folder go, and the removal ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/sandbox.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/engine/state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup;
  const auto& root = fuzzing::Sandbox();
  const auto folder = root / "data";
  // The registry names the folder once; the folder and its sibling are made anew per input.
  static SetupState state = [&] {
    SetupState made;
    made.Registry = platform::Registry(root / "registry");
    made.Registry.setValue(platform::RootKey::LocalMachine, "Software\\Lists", "Data",
                           platform::stringValue(folder.string()));
    return made;
  }();
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(root / "outside");
  std::filesystem::create_directories(folder / "sub" / "deeper");
  std::filesystem::create_directories(folder / "other");
  fuzzing::WriteBytes(folder / "made.txt", data, 0);
  fuzzing::WriteBytes(folder / "FILELIST1.DAT", data, size);
  // A sibling that no line may reach.
  fuzzing::WriteBytes(root / "outside" / "keep.txt", data, 0);
  state.DirsToRemove.clear();
  state.RemovalIncomplete = false;
  RemoveListedFiles(state, "Software\\Lists");
  if (!std::filesystem::exists(root / "outside" / "keep.txt")) std::abort();
  return 0;
}
