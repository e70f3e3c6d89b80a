// WININIT.INI as found on disk: its rename section read, the remover's lines added, and every
// name written to the list read back as it was, also beside a name that differs from it only in
// letter case.
#include <cctype>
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
  // The input as a file name: a name without NUL comes back from the list unchanged, and a
  // name that differs from it only in letter case keeps a rename of its own.
  const std::string name(text.substr(0, text.find('\0')));
  if (name.empty()) return 0;
  const std::string field = platform::wininitField(name);
  if (platform::wininitPathOf(field) != name) std::abort();
  std::string other = name;
  for (char& c : other) c = std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                                                        : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  platform::Settings settings;
  settings.folders.windows = root.string();
  platform::moveFileAtRestartWininit(settings, name + ".new", name);
  if (other != name) platform::moveFileAtRestartWininit(settings, other + ".new", other);
  int found = 0, foundOther = 0;
  for (const auto& [target, source] : platform::readProfileSection(ini, "Rename")) {
    const std::string to = platform::wininitPathOf(target), from = platform::wininitPathOf(source);
    found += to == name && from == name + ".new";
    foundOther += other != name && to == other && from == other + ".new";
  }
  if (found != 1 || foundOther != (other != name ? 1 : 0)) std::abort();
  return 0;
}
