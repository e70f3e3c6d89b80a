#pragma once
#include <string>

namespace vemora {

// Project and program folders, the window caption and the display settings.
struct Projektzustand {
    std::string programmPfad;  // folder of the program, with a trailing separator
};

}  // namespace vemora
