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
enum class Fehlerart : int {
    keiner = 0,
    ordnerFehlt = 1,        // the data folder does not exist or was never set
    dateiFehlt = 2,         // the fluid's data file cannot be opened
    dateiFehlerhaft = 3,    // the data file is malformed
    unbekannterStoff = 4,   // a fluid name the library has no data for
    ausserhalbBereich = 5,  // a state outside the range of the equation
    keineDampfloesung = 6,  // no vapour (or liquid) density for the state
    keineKonvergenz = 7,    // an iteration did not settle within its bound
};

class Stoffwertfehler : public std::runtime_error {
public:
    Stoffwertfehler(Fehlerart art, const std::string& text) : std::runtime_error(text), art_(art) {}
    Fehlerart art() const noexcept { return art_; }

private:
    Fehlerart art_;
};

struct Potenzterm {
    double n, t;
};

struct Restterm {
    double n, t;
    int d, l;  // delta exponent; exponent inside exp(-delta^l), 0 for none
};

// A saturation-pressure equation p = pR · exp(TR/T · Σ n·(1 − T/TR)^t).
struct Drucklinie {
    double tR = 0, pR = 0;
    std::vector<Potenzterm> terme;
};

struct Stoffdaten {
    std::string name;
    double molmasse = 0;       // kg/mol
    double gaskonstante = 0;   // J/(mol K)
    double tR = 0, rhoR = 0;   // reducing temperature (K) and molar density (mol/m3)
    double pKrit = 0;          // pressure at the reducing state, Pa
    double tMin = 0, tMax = 0, pMax = 0;
    double a1 = 0, a2 = 0, logTau = 0;  // ideal part: ln δ + a1 + a2·τ + logTau·ln τ
    std::vector<Potenzterm> idealPotenz;  // Σ n·τ^t
    std::vector<Potenzterm> idealPlanck;  // Σ n·ln(1 − exp(−t·τ))
    std::vector<Restterm> rest;
    Drucklinie siedelinie;  // bubble pressure
    Drucklinie taulinie;    // dew pressure
};

// Reads a data file; `quelle` names it in error messages. Throws Stoffwertfehler
// (dateiFehlerhaft) for an unknown keyword, a missing or repeated one, a wrong count of
// numbers, a number that is not finite, or values that make no sense (non-positive
// constants, an empty range).
Stoffdaten leseStoffdaten(std::istream& ein, const std::string& quelle);

}  // namespace vemora::r407c
