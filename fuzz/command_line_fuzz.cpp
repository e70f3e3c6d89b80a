// The command line: split as the installer splits a stored command (Run value, uninstall
// entry), then read as the arguments of a run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "installer/engine/command_line.hpp"
#include "platform/installer/process.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  setup::ParseCommandLine(setup::platform::splitCommandLine(line));
  return 0;
}
