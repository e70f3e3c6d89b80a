// The R407C property library's data file (REFLIBS/R407C.fld).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/r407c/fluid_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  // Only the reader's PropertyError counts as a rejected file and ends the run normally; any other
  // exception escapes and fails the run.
  try {
    vemora::r407c::readFluidData(in, "fuzz");
  } catch (const vemora::r407c::PropertyError&) {
  }
  return 0;
}
