// The companion library's resource archive and the resources the installer parses from it
// (component heads and trees, the shortcut table).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/resource_archive.hpp"
#include "installer/engine/registration/entry_tables.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  ResourceMap resources;
  try {
    resources = ReadResourceArchive(file);
  } catch (const CompanionFormatError&) {
    return 0;
  }
  for (const auto& [key, bytes] : resources) {
    try {
      if (key.type == kComponentResource) {
        ParseComponentHeader(bytes);
        ParseComponentTree(bytes);
      } else if (key.type == kShortcutResource) {
        ParseShortcutTable(bytes);
      }
    } catch (const CompanionFormatError&) {
    }
  }
  return 0;
}
