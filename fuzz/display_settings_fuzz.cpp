// The selection program's display settings file (prot.pro).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/project/anzeigeeinstellungen.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vemora::werteAnzeigezeileAus(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
