// Loads the cabinet library as the installer does (from beside the running program) and
// writes what the loader said; exits with 0 when the library was loaded.
#include <cstdio>

#include "platform/installer/cabinet/cabinet_loader.hpp"

int main() {
    setup::platform::CabinetLibrary library;
    const bool loaded = library.load() == setup::platform::error::kSuccess;
    std::fputs(library.errorText().c_str(), stdout);
    return loaded ? 0 : 1;
}
