// A project file of the selection program: read, and checked as opening it checks it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/forms/errors.hpp"
#include "ui/project/projektdatei.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto satz = vemora::leseProjekttext(std::string(reinterpret_cast<const char*>(data), size));
    vemora::pruefeProjektwerte(satz);
    vemora::gelesenesProjektDatum(satz);
  } catch (const vemora::forms::RuntimeError&) {
    // the numbered run-time error the program reports
  }
  return 0;
}
