// The exported routines of the property library: each one clears the error of the last call,
// finds the fluid's equation (reading its data file once per path), computes, and turns any
// failure into a code and a text for ILK_Error. Nothing is thrown across the C boundary.
#include "platform/r407c/aserep32.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/r407c/equation.hpp"

namespace vemora::r407c {
namespace {

struct Library {
    std::string folder;                                              // with a trailing '/', empty until set
    std::map<std::string, std::unique_ptr<EquationOfState>> loaded;  // by path of the data file
    const EquationOfState* current = nullptr;                        // the one of the last call
    std::string currentFluid;
    // Counts the changes of the data folder; the equation of the last call belongs to the
    // folder of version currentVersion.
    unsigned long folderVersion = 0, currentVersion = 0;

    // The last dew pressure and bubble temperature, reused when the same one is asked for
    // again (a caller checking a value before taking it, a liquid state at the same pressure).
    struct Last {
        const EquationOfState* equation = nullptr;
        double argument = 0, value = 0;
    };
    Last dewPressure, bubbleTemperature;

    ErrorKind error = ErrorKind::none;
    std::string errorText;
};

Library& library() {
    static Library b;
    return b;
}

bool validName(const char* fluid) {
    const std::size_t n = std::strlen(fluid);
    if (n == 0 || n > 32) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = fluid[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }
    return true;
}

const EquationOfState& equation(Library& b, const char* fluid) {
    // The fluid of the last call from the same folder: its name was checked then.
    if (b.current && fluid && b.currentVersion == b.folderVersion && std::strcmp(fluid, b.currentFluid.c_str()) == 0)
        return *b.current;
    if (!fluid || !validName(fluid))
        throw PropertyError(ErrorKind::unknownFluid, std::string("invalid fluid name '") + (fluid ? fluid : "") + "'");
    if (b.folder.empty()) throw PropertyError(ErrorKind::folderMissing, "no data folder set");

    const std::string path = b.folder + fluid + ".fld";
    auto it = b.loaded.find(path);
    if (it == b.loaded.end()) {
        std::ifstream in(path);
        if (!in) throw PropertyError(ErrorKind::fileMissing, "data file " + path + " cannot be opened");
        FluidData data = readFluidData(in, path);
        if (data.name != fluid)
            throw PropertyError(ErrorKind::fileMalformed, "data file " + path + " holds fluid " + data.name);
        it = b.loaded.emplace(path, std::make_unique<EquationOfState>(std::move(data))).first;
    }
    b.current = it->second.get();
    b.currentFluid = fluid;
    b.currentVersion = b.folderVersion;
    return *b.current;
}

// f(argument) of the equation, or the value kept from the same call before.
template <class Computation>
double cached(Library::Last& last, const EquationOfState& g, double argument, Computation computation) {
    if (last.equation == &g && last.argument == argument) return last.value;
    const double value = computation();
    last = {&g, argument, value};
    return value;
}

void clearError(Library& b) {
    b.error = ErrorKind::none;
    b.errorText.clear();
}

void setError(Library& b, ErrorKind kind, const std::string& text) {
    b.error = kind;
    b.errorText = text;
}

// Runs one routine: clears the last error, and turns a failure into an error and the result 0.
template <class Computation>
double run(const char* fluid, Computation computation) {
    Library& b = library();
    clearError(b);
    try {
        const EquationOfState& g = equation(b, fluid);
        return computation(g);
    } catch (const PropertyError& e) {
        setError(b, e.kind(), e.what());
    } catch (const std::exception& e) {
        setError(b, ErrorKind::noConvergence, e.what());
    }
    return 0;
}

}  // namespace
}  // namespace vemora::r407c

using namespace vemora::r407c;

extern "C" {

int ILK_Set_Fluids(const char* folder) {
    Library& b = library();
    clearError(b);
    // The folder set already (with or without its trailing '/'): nothing to do.
    const std::string_view given = folder ? folder : "", setAlready = b.folder;
    if (!setAlready.empty() && (given == setAlready || given == setAlready.substr(0, setAlready.size() - 1))) return 1;
    std::string next = folder ? folder : "";
    if (!next.empty() && next.back() != '/') next += '/';
    if (next == b.folder && !next.empty()) return 1;
    struct stat st;
    if (next.empty() || ::stat(next.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        b.folder.clear();
        ++b.folderVersion;
        setError(b, ErrorKind::folderMissing, "data folder '" + next + "' does not exist");
        return 0;
    }
    b.folder = next;
    ++b.folderVersion;
    return 1;
}

int ILK_p_D(const char* fluid, double T, double* p) {
    bool ok = false;
    const double value = run(fluid, [&](const EquationOfState& g) {
        const double pd = cached(library().dewPressure, g, T, [&] { return g.dewPressure(T); });
        ok = true;
        return pd;
    });
    if (p) *p = value;
    return ok ? 1 : 0;
}

double P_D(const char* fluid, double T) {
    return run(fluid, [&](const EquationOfState& g) {
        return cached(library().dewPressure, g, T, [&] { return g.dewPressure(T); });
    });
}

double T_B(const char* fluid, double p) {
    return run(fluid, [&](const EquationOfState& g) {
        return cached(library().bubbleTemperature, g, p, [&] { return g.bubbleTemperature(p); });
    });
}

double T_D(const char* fluid, double p) {
    return run(fluid, [&](const EquationOfState& g) { return g.dewTemperature(p); });
}

double H_L(const char* fluid, double T) {
    return run(fluid, [&](const EquationOfState& g) {
        const double p = g.bubblePressure(T);
        return g.enthalpy(T, g.liquidDensity(T, p)) / g.data().molarMass;
    });
}

double H_TP(const char* fluid, double T, double p) {
    return run(fluid, [&](const EquationOfState& g) {
        return g.enthalpy(T, g.vapourDensity(T, p)) / g.data().molarMass;
    });
}

double V_TP(const char* fluid, double T, double p) {
    return run(fluid, [&](const EquationOfState& g) { return 1 / (g.vapourDensity(T, p) * g.data().molarMass); });
}

double S_TP(const char* fluid, double T, double p) {
    return run(fluid, [&](const EquationOfState& g) {
        return g.properties(T, g.vapourDensity(T, p)).s / g.data().molarMass;
    });
}

double T_PS(const char* fluid, double p, double s) {
    return run(fluid, [&](const EquationOfState& g) {
        return g.vapourTemperatureFromEntropy(p, s * g.data().molarMass);
    });
}

int ILK_Error(char* text, int capacity) {
    const Library& b = library();
    if (text && capacity > 0) {
        const std::size_t n = std::min<std::size_t>(b.errorText.size(), static_cast<std::size_t>(capacity) - 1);
        std::memcpy(text, b.errorText.data(), n);
        text[n] = '\0';
    }
    return static_cast<int>(b.error);
}

}  // extern "C"
