#pragma once
// The coefficients of a pseudo-pure fluid as the property library reads them from its data
// folder: a text file of one keyword a line followed by its numbers ('#' starts a comment).
// Molar SI units throughout: K, Pa, mol/m3, J/mol, J/(mol K), kg/mol.
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vemora::r407c {

// Why a property routine failed; the numbers are what the library reports to its caller.
enum class ErrorKind : int {
    none = 0,
    folderMissing = 1,     // the data folder does not exist or was never set
    fileMissing = 2,       // the fluid's data file cannot be opened
    fileMalformed = 3,     // the data file is malformed
    unknownFluid = 4,      // a fluid name the library has no data for
    outOfRange = 5,        // a state outside the range of the equation
    noVapourSolution = 6,  // no vapour (or liquid) density for the state
    noConvergence = 7,     // an iteration did not settle within its bound
};

class PropertyError : public std::runtime_error {
public:
    PropertyError(ErrorKind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

struct PowerTerm {
    double n, t;
};

struct ResidualTerm {
    double n, t;
    int d, l;  // delta exponent; exponent inside exp(-delta^l), 0 for none
};

// A saturation-pressure equation p = pR · exp(TR/T · Σ n·(1 − T/TR)^t).
struct PressureLine {
    double tR = 0, pR = 0;
    std::vector<PowerTerm> terms;
};

struct FluidData {
    std::string name;
    double molarMass = 0;     // kg/mol
    double gasConstant = 0;   // J/(mol K)
    double tR = 0, rhoR = 0;  // reducing temperature (K) and molar density (mol/m3)
    double pKrit = 0;         // pressure at the reducing state, Pa
    double tMin = 0, tMax = 0, pMax = 0;
    double a1 = 0, a2 = 0, logTau = 0;   // ideal part: ln δ + a1 + a2·τ + logTau·ln τ
    std::vector<PowerTerm> idealPower;   // Σ n·τ^t
    std::vector<PowerTerm> idealPlanck;  // Σ n·ln(1 − exp(−t·τ))
    std::vector<ResidualTerm> residual;
    PressureLine bubbleLine;  // bubble pressure
    PressureLine dewLine;     // dew pressure
};

// Reads a data file; `source` names it in error messages. Throws PropertyError
// (fileMalformed) for an unknown keyword, a missing or repeated one, a wrong count of
// numbers, a number that is not finite, or values that make no sense (non-positive
// constants, an empty range).
FluidData readFluidData(std::istream& in, const std::string& source);

}  // namespace vemora::r407c
