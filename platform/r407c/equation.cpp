#include "platform/r407c/equation.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace vemora::r407c {
namespace {

constexpr int maxSteps = 100;

// Where every liquid density solve starts: well above every saturated-liquid density.
double liquidStart(const FluidData& d) { return 3.6 * d.rhoR; }

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

[[noreturn]] void notConverged(const std::string& what) {
    throw PropertyError(ErrorKind::noConvergence, what + " did not converge");
}

}  // namespace

EquationOfState::EquationOfState(FluidData data) : d_(std::move(data)) {
    if (d_.residual.size() > maxResidualTerms)
        throw PropertyError(ErrorKind::fileMalformed,
                            "data of " + d_.name + ": more than " + std::to_string(maxResidualTerms) + " residual terms");
    for (const ResidualTerm& r : d_.residual) {
        maxL_ = std::max(maxL_, r.l);
        maxD_ = std::max(maxD_, r.d);
    }
    // The exponent pairs ordered by l; the factors of those with l = 0 do not depend on δ.
    std::size_t count = 0;
    for (int l = 0; l <= maxL_; ++l) {
        pairStart_[l] = count;
        for (std::size_t k = 0; k < d_.residual.size(); ++k) {
            const ResidualTerm& r = d_.residual[k];
            if (r.l != l) continue;
            std::size_t j = pairStart_[l];
            while (j < count && pairD_[j] != r.d) ++j;
            if (j == count) pairD_[count++] = r.d;
            termValues_[k] = {r.t, r.t - 1, r.d, r.l, static_cast<int>(j)};
        }
    }
    pairStart_[maxL_ + 1] = count;
    for (Powers* p : {&lastPowers_, &startPowers_}) {
        p->dPot[0] = 1;
        p->ePot[0] = 1;
        for (std::size_t j = 0; j < pairStart_[1]; ++j) p->pairs[j] = pairFactors(pairD_[j], 0.0, 0 * 0.0);
    }
    computePowers(startPowers_, liquidStart(d_) / d_.rhoR);
    tMaxPart_ = computeTemperaturePart(d_.tMax);
    for (auto [line, values] : {std::pair{&d_.bubbleLine, &bubbleValues_}, std::pair{&d_.dewLine, &dewValues_}}) {
        if (!(d_.tMin <= line->tR)) continue;  // the saturation routines report it when asked
        values->pLower = saturationPressure(*line, d_.tMin);
        values->lnPLower = std::log(values->pLower);
        values->lnPR = std::log(line->pR);
        values->valid = true;
    }
}

const EquationOfState::LineValues& EquationOfState::lineValues(const PressureLine& line) const {
    return &line == &d_.bubbleLine ? bubbleValues_ : dewValues_;
}

void EquationOfState::checkTemperature(double T, double upTo) const {
    if (!(T >= d_.tMin && T <= upTo))
        throw PropertyError(ErrorKind::outOfRange, "temperature " + number(T) + " K outside " + number(d_.tMin) +
                                                       " K to " + number(upTo) + " K");
}

void EquationOfState::checkPressure(double p) const {
    if (!(p > 0 && p <= d_.pMax))
        throw PropertyError(ErrorKind::outOfRange,
                            "pressure " + number(p) + " Pa outside 0 to " + number(d_.pMax) + " Pa");
}

const EquationOfState::TemperaturePart& EquationOfState::temperaturePart(double T) const {
    if (T == d_.tMax) return tMaxPart_;
    if (!lastPartValid_ || lastPart_.T != T) {
        lastPart_ = computeTemperaturePart(T);
        lastPartValid_ = true;
    }
    return lastPart_;
}

EquationOfState::TemperaturePart EquationOfState::computeTemperaturePart(double T) const {
    TemperaturePart tt;
    tt.T = T;
    tt.tau = d_.tR / T;
    const double lnTau = std::log(tt.tau);
    tt.a0 = d_.a1 + d_.a2 * tt.tau + d_.logTau * lnTau;
    tt.ta0t = d_.a2 * tt.tau + d_.logTau;
    tt.tta0tt = -d_.logTau;
    for (const auto& p : d_.idealPower) {
        const double v = p.n * std::exp(p.t * lnTau);
        tt.a0 += v;
        tt.ta0t += p.t * v;
        tt.tta0tt += p.t * (p.t - 1) * v;
    }
    for (const auto& p : d_.idealPlanck) {
        const double x = p.t * tt.tau;
        const double e = std::exp(-x);  // e^(−x); 1/(e^x − 1) = e/(1 − e)
        const double q = e / (1 - e);
        tt.a0 += p.n * std::log1p(-e);
        tt.ta0t += p.n * x * q;
        tt.tta0tt -= p.n * x * x * q * (1 + q);
    }
    for (std::size_t k = 0; k < d_.residual.size(); ++k) tt.ntau[k] = d_.residual[k].n * std::exp(d_.residual[k].t * lnTau);
    return tt;
}

const EquationOfState::Powers& EquationOfState::powers(double delta) const {
    if (lastPowers_.delta == delta) return lastPowers_;
    if (startPowers_.delta == delta) return startPowers_;
    computePowers(lastPowers_, delta);
    return lastPowers_;
}

EquationOfState::PairFactors EquationOfState::pairFactors(double dNumber, double dl, double ldl) {
    const double dk = dNumber - dl;  // d − l·δ^l
    return {dk, dk * (dk - 1) - ldl};
}

void EquationOfState::computePowers(Powers& p, double delta) const {
    p.delta = delta;
    for (int i = 1; i <= std::max(maxD_, maxL_); ++i) p.dPot[i] = p.dPot[i - 1] * delta;
    for (int l = 1; l <= maxL_; ++l) {
        p.ePot[l] = std::exp(-p.dPot[l]);
        const double dl = l * p.dPot[l], ldl = l * dl;  // l·δ^l, l²·δ^l
        for (std::size_t j = pairStart_[l]; j < pairStart_[l + 1]; ++j) p.pairs[j] = pairFactors(pairD_[j], dl, ldl);
    }
}

EquationOfState::Residual EquationOfState::residual(const TemperaturePart& tt, double delta) const {
    const Powers& p = powers(delta);
    double ar = 0, d = 0, dd = 0, t = 0, tt2 = 0, dt = 0;
    const std::size_t n = d_.residual.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TermValues& w = termValues_[k];
        const double basis = tt.ntau[k] * p.dPot[w.d] * p.ePot[w.l];
        const PairFactors& f = p.pairs[w.pair];
        const double bt = basis * w.t;
        ar += basis;
        d += basis * f.dk;
        dd += basis * f.dd;
        t += bt;
        tt2 += bt * w.tMinus1;
        dt += bt * f.dk;
    }
    return {ar, d, dd, t, tt2, dt};
}

// The same sums as residual() for the two derivatives alone, term by term in the same order.
EquationOfState::ResidualPressure EquationOfState::residualPressure(const TemperaturePart& tt, double delta) const {
    const Powers& p = powers(delta);
    double d = 0, dd = 0;
    const std::size_t n = d_.residual.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TermValues& w = termValues_[k];
        const double basis = tt.ntau[k] * p.dPot[w.d] * p.ePot[w.l];
        const PairFactors& f = p.pairs[w.pair];
        d += basis * f.dk;
        dd += basis * f.dd;
    }
    return {d, dd};
}

const EquationOfState::Properties* EquationOfState::keptProperties(double T, double rho) const {
    if (lastProperties_.T == T && lastProperties_.rho == rho) return &lastProperties_.e;
    for (const auto& d : vapourDensities_)
        if (d.withProperties && d.T == T && d.rho == rho) return &d.e;
    return nullptr;
}

EquationOfState::Properties EquationOfState::properties(const TemperaturePart& tt, double rho) const {
    if (const Properties* cached = keptProperties(tt.T, rho)) return *cached;
    const double delta = rho / d_.rhoR;
    const Residual r = residual(tt, delta);
    const double R = d_.gasConstant, T = tt.T;
    Properties e;
    e.p = rho * R * T * (1 + r.d);
    e.h = R * T * (1 + tt.ta0t + r.t + r.d);
    e.s = R * (tt.ta0t + r.t - (std::log(delta) + tt.a0) - r.ar);
    const double ttSum = tt.tta0tt + r.tt;
    e.cv = -R * ttSum;
    const double numerator = 1 + r.d - r.dt;
    const double denominator = 1 + 2 * r.d + r.dd;
    e.cp = e.cv + R * numerator * numerator / denominator;
    const double w2 = R * T / d_.molarMass * (denominator - numerator * numerator / ttSum);
    e.w = w2 > 0 ? std::sqrt(w2) : 0;
    lastProperties_ = {T, rho, e};
    for (auto& d : vapourDensities_)
        if (d.T == T && d.rho == rho) d.withProperties = true, d.e = e;
    return e;
}

// The same sums as residual() for the two derivatives the enthalpy needs, term by term in the same order.
EquationOfState::ResidualEnthalpy EquationOfState::residualEnthalpy(const TemperaturePart& tt, double delta) const {
    const Powers& p = powers(delta);
    double d = 0, t = 0;
    const std::size_t n = d_.residual.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TermValues& w = termValues_[k];
        const double basis = tt.ntau[k] * p.dPot[w.d] * p.ePot[w.l];
        d += basis * p.pairs[w.pair].dk;
        t += basis * w.t;
    }
    return {d, t};
}

void EquationOfState::checkState(double T, double rho) const {
    checkTemperature(T, d_.tMax);
    if (!(rho > 0 && std::isfinite(rho)))
        throw PropertyError(ErrorKind::outOfRange, "density " + number(rho) + " mol/m3 is not positive");
}

double EquationOfState::enthalpy(double T, double rho) const {
    checkState(T, rho);
    if (const Properties* cached = keptProperties(T, rho)) return cached->h;
    const TemperaturePart& tt = temperaturePart(T);
    const ResidualEnthalpy r = residualEnthalpy(tt, rho / d_.rhoR);
    const double R = d_.gasConstant;
    return R * T * (1 + tt.ta0t + r.t + r.d);
}

EquationOfState::Properties EquationOfState::properties(double T, double rho) const {
    checkState(T, rho);
    if (const Properties* cached = keptProperties(T, rho)) return *cached;
    return properties(temperaturePart(T), rho);
}

double EquationOfState::pressure(double T, double rho) const { return properties(T, rho).p; }

// Newton's method on p(ρ) − p, kept inside the bracket of the densities seen so far on either
// side of the root and falling back to bisection when a step would leave it. On the vapour
// side the pressure is concave in ρ, so from a start below the root the steps rise
// monotonically to it; a slope that vanishes on the way means the state has no vapour root.
double EquationOfState::solveDensity(const TemperaturePart& tt, double p, double start, bool vapour) const {
    const double R = d_.gasConstant, T = tt.T;
    const double rhoMax = 10 * d_.rhoR;
    double lower = 0, upper = std::numeric_limits<double>::infinity();
    double rho = start;
    const char* phase = vapour ? "vapour" : "liquid";
    for (int step = 0; step < maxSteps; ++step) {
        const ResidualPressure r = residualPressure(tt, rho / d_.rhoR);
        const double f = rho * R * T * (1 + r.d) - p;
        const double slope = R * T * (1 + 2 * r.d + r.dd);
        if (f < 0) lower = rho;
        else upper = rho;

        double next;
        if (slope <= 0) {
            if (vapour == (f < 0))
                throw PropertyError(ErrorKind::noVapourSolution, std::string("no ") + phase + " state at " +
                                                                     number(T) + " K and " + number(p) + " Pa");
            next = std::isfinite(upper) ? 0.5 * (lower + upper) : 2 * rho;
        } else {
            next = rho - f / slope;
            if (std::abs(next - rho) <= 1e-12 * rho) next = rho;  // settled
            else if (!(next > lower && next < upper)) next = std::isfinite(upper) ? 0.5 * (lower + upper) : 2 * rho;
        }
        if (next > rhoMax)
            throw PropertyError(ErrorKind::noVapourSolution,
                                std::string("no ") + phase + " state at " + number(T) + " K and " + number(p) + " Pa");
        if (next == rho || f == 0) {
            // Below the critical temperature the vapour root lies below and the liquid root above
            // the critical density; a root on the other side belongs to the other phase.
            if (T < d_.tR && (vapour ? next >= d_.rhoR : next <= d_.rhoR))
                throw PropertyError(ErrorKind::noVapourSolution, std::string("no ") + phase + " state at " +
                                                                     number(T) + " K and " + number(p) + " Pa");
            return next;
        }
        rho = next;
    }
    notConverged(std::string("density of the ") + phase);
}

double EquationOfState::vapourDensity(double T, double p) const {
    checkTemperature(T, d_.tMax);
    checkPressure(p);
    for (const auto& d : vapourDensities_)
        if (d.T == T && d.p == p) return d.rho;
    // The ideal-gas density lies below the vapour root wherever the vapour is less than ideal.
    const double rho = solveDensity(temperaturePart(T), p, p / (d_.gasConstant * T), true);
    vapourDensities_[nextVapourDensity_] = {T, p, rho};
    nextVapourDensity_ = (nextVapourDensity_ + 1) % vapourDensities_.size();
    return rho;
}

double EquationOfState::liquidDensity(double T, double p) const {
    checkTemperature(T, d_.tMax);
    checkPressure(p);
    // Well above every saturated-liquid density, where the pressure is convex in ρ: the steps
    // fall monotonically to the liquid root.
    return solveDensity(temperaturePart(T), p, liquidStart(d_), false);
}

double EquationOfState::saturationPressure(const PressureLine& line, double T) const {
    checkTemperature(T, line.tR);
    const double theta = 1 - T / line.tR;
    double sum = 0;
    for (const auto& term : line.terms) sum += term.n * std::pow(theta, term.t);
    return line.pR * std::exp(line.tR / T * sum);
}

// Newton's method on ln p(T) − ln p inside [lowest temperature, T_r], with bisection when a
// step would leave the bracket.
double EquationOfState::saturationTemperature(const PressureLine& line, double p) const {
    double lower = d_.tMin, upper = line.tR;
    const LineValues& values = lineValues(line);
    const double pLower = values.valid ? values.pLower : saturationPressure(line, lower), pUpper = line.pR;
    if (!(p >= pLower && p <= pUpper))
        throw PropertyError(ErrorKind::outOfRange, "saturation pressure " + number(p) + " Pa outside " +
                                                       number(pLower) + " Pa to " + number(pUpper) + " Pa");
    if (p == pUpper) return upper;
    const double lnP = std::log(p);
    // Start: ln p linear in 1/T between the ends of the range.
    double T = 1 / (1 / lower + (lnP - values.lnPLower) / (values.lnPR - values.lnPLower) * (1 / upper - 1 / lower));
    for (int step = 0; step < maxSteps; ++step) {
        const double theta = 1 - T / line.tR;
        double sum = 0, derivative = 0;
        for (const auto& term : line.terms) {
            const double pot = std::pow(theta, term.t);
            sum += term.n * pot;
            derivative += term.n * term.t * pot / theta;
        }
        const double f = values.lnPR + line.tR / T * sum - lnP;
        if (f < 0) lower = T;
        else upper = T;
        // d ln p / dT = −(T_r/T² · Σ + Σ n·t·θ^(t−1) / T)
        const double slope = -(line.tR / (T * T) * sum + derivative / T);
        double next = T - f / slope;
        if (std::abs(next - T) <= 1e-11 * T || f == 0) return next;
        if (!(next > lower && next < upper) || !std::isfinite(next)) next = 0.5 * (lower + upper);
        T = next;
    }
    notConverged("saturation temperature");
}

double EquationOfState::bubblePressure(double T) const { return saturationPressure(d_.bubbleLine, T); }
double EquationOfState::dewPressure(double T) const { return saturationPressure(d_.dewLine, T); }
double EquationOfState::bubbleTemperature(double p) const { return saturationTemperature(d_.bubbleLine, p); }
double EquationOfState::dewTemperature(double p) const { return saturationTemperature(d_.dewLine, p); }

// Newton's method on s(T, p) − s with ∂s/∂T = cp/T, kept inside the bracket. At constant
// pressure the vapour entropy rises with T and is concave in it, so from the lower end the
// steps rise monotonically to the root. The entropy at the highest temperature, the upper end
// of the range, is computed only when the temperature found does not already show that s
// lies below it; the state at that temperature is the one the caller asks for next.
double EquationOfState::vapourTemperatureFromEntropy(double p, double s) const {
    checkPressure(p);
    double lower;
    if (p < (dewValues_.valid ? dewValues_.pLower : dewPressure(d_.tMin))) lower = d_.tMin;
    else if (p < d_.dewLine.pR) lower = dewTemperature(p);
    else lower = std::max(d_.tR, d_.tMin);
    double upper = d_.tMax;

    const auto entropyAtTop = [&] { return properties(temperaturePart(d_.tMax), vapourDensity(d_.tMax, p)).s; };
    double T = lower;
    double rho;
    Properties e;
    try {
        rho = vapourDensity(T, p);
        e = properties(temperaturePart(T), rho);
    } catch (const PropertyError&) {
        entropyAtTop();  // its failure comes first
        throw;
    }
    const auto outside = [&](double sLower, double sUpper) {
        return PropertyError(ErrorKind::outOfRange, "entropy " + number(s) + " J/(mol K) at " + number(p) +
                                                        " Pa outside the vapour range " + number(sLower) +
                                                        " to " + number(sUpper));
    };
    if (!(s >= e.s)) throw outside(e.s, entropyAtTop());
    const double sLower = e.s;
    bool upperSeen = false;  // a temperature of the range with at least the entropy s seen
    const auto search = [&] {
        for (int step = 0; step < maxSteps; ++step) {
            const double f = e.s - s;
            if (f < 0) lower = T;
            else upper = T, upperSeen = true;
            double next = T - f * T / e.cp;
            if (std::abs(next - T) <= 1e-10 * T || f == 0) return next;
            if (!(next > lower && next < upper) || !std::isfinite(next)) next = 0.5 * (lower + upper);
            // The density of the last temperature, scaled as for an ideal gas, starts the next solve.
            const TemperaturePart& tt = temperaturePart(next);
            rho = solveDensity(tt, p, rho * T / next, true);
            T = next;
            e = properties(tt, rho);
        }
        notConverged("temperature from entropy");
    };
    double result;
    try {
        result = search();
    } catch (const PropertyError&) {
        const double sUpper = entropyAtTop();
        if (!(s <= sUpper)) throw outside(sLower, sUpper);
        throw;
    }
    // Otherwise the entropy at the temperature found, where the caller asks for the state next.
    const auto inRange = [&] {
        if (!(result <= d_.tMax)) return false;
        try {
            return s <= properties(temperaturePart(result), vapourDensity(result, p)).s;
        } catch (const PropertyError&) {
            return false;
        }
    };
    if (!upperSeen && !inRange()) {
        const double sUpper = entropyAtTop();
        if (!(s <= sUpper)) throw outside(sLower, sUpper);
    }
    return result;
}

}  // namespace vemora::r407c
