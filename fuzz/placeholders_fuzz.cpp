// Placeholder expansion. The input's first line is the text to expand; every further line
// "name=folder" becomes a component whose target folder is that folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/placeholders.hpp"
#include "tests/installer/companion_fixture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t firstEnd = std::min(input.find('\n'), input.size());
  const std::string_view text = input.substr(0, firstEnd);
  input.remove_prefix(std::min(firstEnd + 1, input.size()));
  ResourceMap resources;
  std::uint32_t number = 0;
  while (!input.empty() && number < 64) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq > 255 || line.size() - eq - 1 > 255) continue;
    resources[{kComponentResource, ++number}] =
        testing::ComponentResource(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
  }
  SetupState state;
  if (!resources.empty()) state.CompanionLib = testing::MakeCompanion(resources);
  state.InstallDir = "/opt/Demo";
  state.TempDir = "/tmp/";
  state.WinDir = "/home/u/.config";
  state.SrcDir = "/media/cd";
  try {
    ExpandPlaceholders(state, text);
  } catch (const CompanionFormatError&) {
    // a component head the fuzzer damaged: met and reported where the resource is read
  }
  return 0;
}
