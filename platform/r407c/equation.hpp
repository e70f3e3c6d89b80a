#pragma once
// The Helmholtz equation of state of a pseudo-pure fluid (reduced Helmholtz energy as the sum
// of an ideal and a residual part in τ = T_r/T and δ = ρ/ρ_r), with its bubble- and
// dew-pressure equations and the bounded solvers that the property routines need. Molar SI
// units: K, Pa, mol/m3, J/mol, J/(mol K); speeds in m/s. Every failure throws Stoffwertfehler.
#include <array>
#include <limits>

#include "platform/r407c/fluid_data.hpp"

namespace vemora::r407c {

class Zustandsgleichung {
public:
    static constexpr std::size_t maxRestterme = 32;

    // Throws Stoffwertfehler (dateiFehlerhaft) when the data exceed what the equation handles.
    explicit Zustandsgleichung(Stoffdaten daten);

    const Stoffdaten& daten() const { return d_; }

    struct Eigenschaften {
        double p, h, s, cv, cp, w;
    };
    // All properties at a temperature and molar density (inside the range of the equation).
    Eigenschaften eigenschaften(double T, double rho) const;
    double druck(double T, double rho) const;
    // The enthalpy alone at (T, ρ): the same value as eigenschaften(T, ρ).h.
    double enthalpie(double T, double rho) const;

    // Bubble and dew pressure at T from the saturation-pressure equations, and their inverses.
    double siededruck(double T) const;
    double taudruck(double T) const;
    double siedetemperatur(double p) const;
    double tautemperatur(double p) const;

    // The density of the vapour (lowest root) and of the liquid at (T, p).
    double dampfdichte(double T, double p) const;
    double fluessigdichte(double T, double p) const;

    // The vapour temperature at which the entropy at p equals s; searched between the dew
    // temperature at p (or the lowest temperature of the equation) and the highest one.
    double dampftemperaturAusEntropie(double p, double s) const;

private:
    // Everything of the equation that depends on the temperature alone.
    struct TemperaturTeil {
        double T, tau;
        double a0, ta0t, tta0tt;  // ideal part without ln δ, τ·∂α0/∂τ, τ²·∂²α0/∂τ²
        std::array<double, maxRestterme> ntau;  // n·τ^t of each residual term
    };
    // The residual part and its reduced derivatives δ·∂/∂δ, δ²·∂²/∂δ², τ·∂/∂τ, τ²·∂²/∂τ², δτ·∂²/∂δ∂τ.
    struct Rest {
        double ar, d, dd, t, tt, dt;
    };

    // The residual part's δ·∂/∂δ and δ²·∂²/∂δ² alone, as the density solves need them.
    struct RestDruck {
        double d, dd;
    };
    // Saturation-pressure constants of one line: the pressure at the lowest temperature and
    // the logarithms the inverse needs.
    struct Linienwerte {
        bool gueltig = false;  // the lowest temperature lies on the line
        double pUnten = 0, lnPUnten = 0, lnPR = 0;
    };

    // The δ-factors of the residual terms with one pair of exponents (d, l): d − l·δ^l and
    // (d − l·δ^l)·(d − l·δ^l − 1) − l²·δ^l.
    struct Paarwerte {
        double dk, dd;
    };
    static constexpr std::size_t maxPaare = maxRestterme;
    // Powers of δ for the residual sums: δ^i and exp(−δ^l), and the factors of each exponent
    // pair.
    struct Potenzen {
        double delta = std::numeric_limits<double>::quiet_NaN();
        std::array<double, 16> dPot{};
        std::array<double, 8> ePot{};
        std::array<Paarwerte, maxPaare> paare{};
    };
    // A residual term's exponents, as the sums use them, and the index of its exponent pair.
    struct Termwerte {
        double t, tMinus1;
        int d, l, paar;
    };

    struct GemerkteEigenschaften {
        double T = std::numeric_limits<double>::quiet_NaN(), rho = 0;
        Eigenschaften e{};
    };
    // A vapour density, and the properties at it once they were computed.
    struct GemerkteDichte {
        double T = std::numeric_limits<double>::quiet_NaN(), p = 0, rho = 0;
        bool mitEigenschaften = false;
        Eigenschaften e{};
    };

    // The temperature part at T: the highest temperature's and the last one computed are kept,
    // since the routines ask for one temperature several times in a row (a density solve, then
    // the properties at that density). The reference is valid until the next call.
    const TemperaturTeil& temperaturTeil(double T) const;
    TemperaturTeil berechneTemperaturTeil(double T) const;
    // The powers at δ; those of the last δ are kept for the properties at a density just solved for.
    const Potenzen& potenzen(double delta) const;
    void berechnePotenzen(Potenzen& p, double delta) const;
    static Paarwerte paarwerte(double dZahl, double dl, double ldl);
    Rest rest(const TemperaturTeil& tt, double delta) const;
    RestDruck restDruck(const TemperaturTeil& tt, double delta) const;
    // The residual part's δ·∂/∂δ and τ·∂/∂τ alone, as the enthalpy needs them.
    struct RestEnthalpie {
        double d, t;
    };
    RestEnthalpie restEnthalpie(const TemperaturTeil& tt, double delta) const;
    void pruefeZustand(double T, double rho) const;
    const Linienwerte& linienwerte(const Drucklinie& linie) const;
    Eigenschaften eigenschaften(const TemperaturTeil& tt, double rho) const;
    // The properties at (T, ρ) kept from before, or null.
    const Eigenschaften* gemerkteEigenschaften(double T, double rho) const;
    double loeseDichte(const TemperaturTeil& tt, double p, double start, bool dampf) const;
    double saettigungsdruck(const Drucklinie& linie, double T) const;
    double saettigungstemperatur(const Drucklinie& linie, double p) const;
    void pruefeTemperatur(double T, double bis) const;
    void pruefeDruck(double p) const;

    Stoffdaten d_;
    int maxL_ = 0;
    int maxD_ = 0;
    std::array<Termwerte, maxRestterme> termwerte_{};
    // The exponent pairs (d, l) that residual terms have, ordered by l: the d of each, and
    // where those of each l begin.
    std::array<double, maxPaare> paarD_{};
    std::array<std::size_t, 9> paarAnfang_{};
    // The powers at the density every liquid solve starts from.
    Potenzen startPotenzen_;
    TemperaturTeil tMaxTeil_{};
    mutable TemperaturTeil letzterTeil_{};
    mutable bool letzterTeilGueltig_ = false;
    mutable Potenzen letztePotenzen_;
    // The properties of the last state, and the last few vapour densities with their
    // properties: the routines ask for one state several times (volume, enthalpy and entropy
    // of one state; the dew point at the condensing pressure, first in the discharge search
    // and then on its own).
    mutable GemerkteEigenschaften letzteEigenschaften_;
    mutable std::array<GemerkteDichte, 4> dampfdichten_{};
    mutable std::size_t naechsteDampfdichte_ = 0;
    Linienwerte siedewerte_, tauwerte_;
};

}  // namespace vemora::r407c
