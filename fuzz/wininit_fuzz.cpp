// WININIT.INI as found on disk: its rename section read, the remover's lines added, and every
// name written to the list read back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/sandbox.hpp"
#include "installer/engine/removal/removal.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/restart.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto& root = fuzzing::FreshSandbox();
  const auto ini = root / "WININIT.INI";
  fuzzing::WriteBytes(ini, data, size);
  for (const auto& [target, source] : platform::readProfileSection(ini, "Rename")) {
    platform::wininitPathOf(target);
    platform::wininitPathOf(source);
  }
  {
    // The remover's lines are found again by the reader, once each.
    const std::string added = AddRemoverRenames(text, "/tmp/ZORPRFD.EXE", std::string_view("/tmp/ZORPRFD.DLL"));
    if (AddRemoverRenames(added, "/tmp/ZORPRFD.EXE", std::string_view("/tmp/ZORPRFD.DLL")) != added) std::abort();
  }
  // The input as a file name: a name without NUL comes back from the list unchanged.
  const std::string name(text.substr(0, text.find('\0')));
  if (name.empty()) return 0;
  const std::string field = platform::wininitField(name);
  if (platform::wininitPathOf(field) != name) std::abort();
  platform::writeProfileString(ini, "Rename", field, field);
  bool found = false;
  for (const auto& [target, source] : platform::readProfileSection(ini, "Rename"))
    found = found || (platform::wininitPathOf(target) == name && platform::wininitPathOf(source) == name);
  if (!found) std::abort();
  return 0;
}
