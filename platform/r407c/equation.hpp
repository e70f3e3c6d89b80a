#pragma once
// The Helmholtz equation of state of a pseudo-pure fluid (reduced Helmholtz energy as the sum
// of an ideal and a residual part in τ = T_r/T and δ = ρ/ρ_r), with its bubble- and
// dew-pressure equations and the bounded solvers that the property routines need. Molar SI
// units: K, Pa, mol/m3, J/mol, J/(mol K); speeds in m/s. Every failure throws PropertyError.
#include <array>
#include <limits>

#include "platform/r407c/fluid_data.hpp"

namespace vemora::r407c {

class EquationOfState {
public:
    static constexpr std::size_t maxResidualTerms = 32;

    // Throws PropertyError (fileMalformed) when the data exceed what the equation handles.
    explicit EquationOfState(FluidData data);

    const FluidData& data() const { return d_; }

    struct Properties {
        double p, h, s, cv, cp, w;
    };
    // All properties at a temperature and molar density (inside the range of the equation).
    Properties properties(double T, double rho) const;
    double pressure(double T, double rho) const;
    // The enthalpy alone at (T, ρ): the same value as properties(T, ρ).h.
    double enthalpy(double T, double rho) const;

    // Bubble and dew pressure at T from the saturation-pressure equations, and their inverses.
    double bubblePressure(double T) const;
    double dewPressure(double T) const;
    double bubbleTemperature(double p) const;
    double dewTemperature(double p) const;

    // The density of the vapour (lowest root) and of the liquid at (T, p).
    double vapourDensity(double T, double p) const;
    double liquidDensity(double T, double p) const;

    // The vapour temperature at which the entropy at p equals s; searched between the dew
    // temperature at p (or the lowest temperature of the equation) and the highest one.
    double vapourTemperatureFromEntropy(double p, double s) const;

private:
    // Everything of the equation that depends on the temperature alone.
    struct TemperaturePart {
        double T, tau;
        double a0, ta0t, tta0tt;                    // ideal part without ln δ, τ·∂α0/∂τ, τ²·∂²α0/∂τ²
        std::array<double, maxResidualTerms> ntau;  // n·τ^t of each residual term
    };
    // The residual part and its reduced derivatives δ·∂/∂δ, δ²·∂²/∂δ², τ·∂/∂τ, τ²·∂²/∂τ², δτ·∂²/∂δ∂τ.
    struct Residual {
        double ar, d, dd, t, tt, dt;
    };

    // The residual part's δ·∂/∂δ and δ²·∂²/∂δ² alone, as the density solves need them.
    struct ResidualPressure {
        double d, dd;
    };
    // Saturation-pressure constants of one line: the pressure at the lowest temperature and
    // the logarithms the inverse needs.
    struct LineValues {
        bool valid = false;  // the lowest temperature lies on the line
        double pLower = 0, lnPLower = 0, lnPR = 0;
    };

    // The δ-factors of the residual terms with one pair of exponents (d, l): d − l·δ^l and
    // (d − l·δ^l)·(d − l·δ^l − 1) − l²·δ^l.
    struct PairFactors {
        double dk, dd;
    };
    static constexpr std::size_t maxPairs = maxResidualTerms;
    // Powers of δ for the residual sums: δ^i and exp(−δ^l), and the factors of each exponent
    // pair.
    struct Powers {
        double delta = std::numeric_limits<double>::quiet_NaN();
        std::array<double, 16> dPot{};
        std::array<double, 8> ePot{};
        std::array<PairFactors, maxPairs> pairs{};
    };
    // A residual term's exponents, as the sums use them, and the index of its exponent pair.
    struct TermValues {
        double t, tMinus1;
        int d, l, pair;
    };

    struct KeptProperties {
        double T = std::numeric_limits<double>::quiet_NaN(), rho = 0;
        Properties e{};
    };
    // A vapour density, and the properties at it once they were computed.
    struct KeptDensity {
        double T = std::numeric_limits<double>::quiet_NaN(), p = 0, rho = 0;
        bool withProperties = false;
        Properties e{};
    };

    // The temperature part at T: the highest temperature's and the last one computed are kept,
    // since the routines ask for one temperature several times in a row (a density solve, then
    // the properties at that density). The reference is valid until the next call.
    const TemperaturePart& temperaturePart(double T) const;
    TemperaturePart computeTemperaturePart(double T) const;
    // The powers at δ; those of the last δ are kept for the properties at a density just solved for.
    const Powers& powers(double delta) const;
    void computePowers(Powers& p, double delta) const;
    static PairFactors pairFactors(double dNumber, double dl, double ldl);
    Residual residual(const TemperaturePart& tt, double delta) const;
    ResidualPressure residualPressure(const TemperaturePart& tt, double delta) const;
    // The residual part's δ·∂/∂δ and τ·∂/∂τ alone, as the enthalpy needs them.
    struct ResidualEnthalpy {
        double d, t;
    };
    ResidualEnthalpy residualEnthalpy(const TemperaturePart& tt, double delta) const;
    void checkState(double T, double rho) const;
    const LineValues& lineValues(const PressureLine& line) const;
    Properties properties(const TemperaturePart& tt, double rho) const;
    // The properties at (T, ρ) kept from before, or null.
    const Properties* keptProperties(double T, double rho) const;
    double solveDensity(const TemperaturePart& tt, double p, double start, bool vapour) const;
    double saturationPressure(const PressureLine& line, double T) const;
    double saturationTemperature(const PressureLine& line, double p) const;
    void checkTemperature(double T, double upTo) const;
    void checkPressure(double p) const;

    FluidData d_;
    int maxL_ = 0;
    int maxD_ = 0;
    std::array<TermValues, maxResidualTerms> termValues_{};
    // The exponent pairs (d, l) that residual terms have, ordered by l: the d of each, and
    // where those of each l begin.
    std::array<double, maxPairs> pairD_{};
    std::array<std::size_t, 9> pairStart_{};
    // The powers at the density every liquid solve starts from.
    Powers startPowers_;
    TemperaturePart tMaxPart_{};
    mutable TemperaturePart lastPart_{};
    mutable bool lastPartValid_ = false;
    mutable Powers lastPowers_;
    // The properties of the last state, and the last few vapour densities with their
    // properties: the routines ask for one state several times (volume, enthalpy and entropy
    // of one state; the dew point at the condensing pressure, first in the discharge search
    // and then on its own).
    mutable KeptProperties lastProperties_;
    mutable std::array<KeptDensity, 4> vapourDensities_{};
    mutable std::size_t nextVapourDensity_ = 0;
    LineValues bubbleValues_, dewValues_;
};

}  // namespace vemora::r407c
