#pragma once
// The outcome of the last check for a PDF reader, kept until the next one.
#include <string>

namespace vemora {

struct Dokumentzustand {
    int browserOk = 0;         // 1 when the last check found a suitable reader
    std::string browserPfad;   // the reader's program as the desktop reports it
    std::string dateiVersion;  // its version: major, minor, build and private number joined by dots
};

}  // namespace vemora
