#include "platform/r407c/equation.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace vemora::r407c {
namespace {

constexpr int maxSchritte = 100;

// Where every liquid density solve starts: well above every saturated-liquid density.
double fluessigStart(const Stoffdaten& d) { return 3.6 * d.rhoR; }

std::string zahl(double wert) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", wert);
    return text;
}

[[noreturn]] void nichtKonvergiert(const std::string& was) {
    throw Stoffwertfehler(Fehlerart::keineKonvergenz, was + " did not converge");
}

}  // namespace

Zustandsgleichung::Zustandsgleichung(Stoffdaten daten) : d_(std::move(daten)) {
    if (d_.rest.size() > maxRestterme)
        throw Stoffwertfehler(Fehlerart::dateiFehlerhaft,
                              "data of " + d_.name + ": more than " + std::to_string(maxRestterme) + " residual terms");
    for (const Restterm& r : d_.rest) {
        maxL_ = std::max(maxL_, r.l);
        maxD_ = std::max(maxD_, r.d);
    }
    // The exponent pairs ordered by l; the factors of those with l = 0 do not depend on δ.
    std::size_t anzahl = 0;
    for (int l = 0; l <= maxL_; ++l) {
        paarAnfang_[l] = anzahl;
        for (std::size_t k = 0; k < d_.rest.size(); ++k) {
            const Restterm& r = d_.rest[k];
            if (r.l != l) continue;
            std::size_t j = paarAnfang_[l];
            while (j < anzahl && paarD_[j] != r.d) ++j;
            if (j == anzahl) paarD_[anzahl++] = r.d;
            termwerte_[k] = {r.t, r.t - 1, r.d, r.l, static_cast<int>(j)};
        }
    }
    paarAnfang_[maxL_ + 1] = anzahl;
    for (Potenzen* p : {&letztePotenzen_, &startPotenzen_}) {
        p->dPot[0] = 1;
        p->ePot[0] = 1;
        for (std::size_t j = 0; j < paarAnfang_[1]; ++j) p->paare[j] = paarwerte(paarD_[j], 0.0, 0 * 0.0);
    }
    berechnePotenzen(startPotenzen_, fluessigStart(d_) / d_.rhoR);
    tMaxTeil_ = berechneTemperaturTeil(d_.tMax);
    for (auto [linie, werte] : {std::pair{&d_.siedelinie, &siedewerte_}, std::pair{&d_.taulinie, &tauwerte_}}) {
        if (!(d_.tMin <= linie->tR)) continue;  // the saturation routines report it when asked
        werte->pUnten = saettigungsdruck(*linie, d_.tMin);
        werte->lnPUnten = std::log(werte->pUnten);
        werte->lnPR = std::log(linie->pR);
        werte->gueltig = true;
    }
}

const Zustandsgleichung::Linienwerte& Zustandsgleichung::linienwerte(const Drucklinie& linie) const {
    return &linie == &d_.siedelinie ? siedewerte_ : tauwerte_;
}

void Zustandsgleichung::pruefeTemperatur(double T, double bis) const {
    if (!(T >= d_.tMin && T <= bis))
        throw Stoffwertfehler(Fehlerart::ausserhalbBereich, "temperature " + zahl(T) + " K outside " + zahl(d_.tMin) +
                                                                " K to " + zahl(bis) + " K");
}

void Zustandsgleichung::pruefeDruck(double p) const {
    if (!(p > 0 && p <= d_.pMax))
        throw Stoffwertfehler(Fehlerart::ausserhalbBereich,
                              "pressure " + zahl(p) + " Pa outside 0 to " + zahl(d_.pMax) + " Pa");
}

const Zustandsgleichung::TemperaturTeil& Zustandsgleichung::temperaturTeil(double T) const {
    if (T == d_.tMax) return tMaxTeil_;
    if (!letzterTeilGueltig_ || letzterTeil_.T != T) {
        letzterTeil_ = berechneTemperaturTeil(T);
        letzterTeilGueltig_ = true;
    }
    return letzterTeil_;
}

Zustandsgleichung::TemperaturTeil Zustandsgleichung::berechneTemperaturTeil(double T) const {
    TemperaturTeil tt;
    tt.T = T;
    tt.tau = d_.tR / T;
    const double lnTau = std::log(tt.tau);
    tt.a0 = d_.a1 + d_.a2 * tt.tau + d_.logTau * lnTau;
    tt.ta0t = d_.a2 * tt.tau + d_.logTau;
    tt.tta0tt = -d_.logTau;
    for (const auto& p : d_.idealPotenz) {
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
    for (std::size_t k = 0; k < d_.rest.size(); ++k) tt.ntau[k] = d_.rest[k].n * std::exp(d_.rest[k].t * lnTau);
    return tt;
}

const Zustandsgleichung::Potenzen& Zustandsgleichung::potenzen(double delta) const {
    if (letztePotenzen_.delta == delta) return letztePotenzen_;
    if (startPotenzen_.delta == delta) return startPotenzen_;
    berechnePotenzen(letztePotenzen_, delta);
    return letztePotenzen_;
}

Zustandsgleichung::Paarwerte Zustandsgleichung::paarwerte(double dZahl, double dl, double ldl) {
    const double dk = dZahl - dl;  // d − l·δ^l
    return {dk, dk * (dk - 1) - ldl};
}

void Zustandsgleichung::berechnePotenzen(Potenzen& p, double delta) const {
    p.delta = delta;
    for (int i = 1; i <= std::max(maxD_, maxL_); ++i) p.dPot[i] = p.dPot[i - 1] * delta;
    for (int l = 1; l <= maxL_; ++l) {
        p.ePot[l] = std::exp(-p.dPot[l]);
        const double dl = l * p.dPot[l], ldl = l * dl;  // l·δ^l, l²·δ^l
        for (std::size_t j = paarAnfang_[l]; j < paarAnfang_[l + 1]; ++j) p.paare[j] = paarwerte(paarD_[j], dl, ldl);
    }
}

Zustandsgleichung::Rest Zustandsgleichung::rest(const TemperaturTeil& tt, double delta) const {
    const Potenzen& p = potenzen(delta);
    double ar = 0, d = 0, dd = 0, t = 0, tt2 = 0, dt = 0;
    const std::size_t n = d_.rest.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Termwerte& w = termwerte_[k];
        const double basis = tt.ntau[k] * p.dPot[w.d] * p.ePot[w.l];
        const Paarwerte& f = p.paare[w.paar];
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

// The same sums as rest() for the two derivatives alone, term by term in the same order.
Zustandsgleichung::RestDruck Zustandsgleichung::restDruck(const TemperaturTeil& tt, double delta) const {
    const Potenzen& p = potenzen(delta);
    double d = 0, dd = 0;
    const std::size_t n = d_.rest.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Termwerte& w = termwerte_[k];
        const double basis = tt.ntau[k] * p.dPot[w.d] * p.ePot[w.l];
        const Paarwerte& f = p.paare[w.paar];
        d += basis * f.dk;
        dd += basis * f.dd;
    }
    return {d, dd};
}

const Zustandsgleichung::Eigenschaften* Zustandsgleichung::gemerkteEigenschaften(double T, double rho) const {
    if (letzteEigenschaften_.T == T && letzteEigenschaften_.rho == rho) return &letzteEigenschaften_.e;
    for (const auto& d : dampfdichten_)
        if (d.mitEigenschaften && d.T == T && d.rho == rho) return &d.e;
    return nullptr;
}

Zustandsgleichung::Eigenschaften Zustandsgleichung::eigenschaften(const TemperaturTeil& tt, double rho) const {
    if (const Eigenschaften* gemerkt = gemerkteEigenschaften(tt.T, rho)) return *gemerkt;
    const double delta = rho / d_.rhoR;
    const Rest r = rest(tt, delta);
    const double R = d_.gaskonstante, T = tt.T;
    Eigenschaften e;
    e.p = rho * R * T * (1 + r.d);
    e.h = R * T * (1 + tt.ta0t + r.t + r.d);
    e.s = R * (tt.ta0t + r.t - (std::log(delta) + tt.a0) - r.ar);
    const double ttSumme = tt.tta0tt + r.tt;
    e.cv = -R * ttSumme;
    const double zaehler = 1 + r.d - r.dt;
    const double nenner = 1 + 2 * r.d + r.dd;
    e.cp = e.cv + R * zaehler * zaehler / nenner;
    const double w2 = R * T / d_.molmasse * (nenner - zaehler * zaehler / ttSumme);
    e.w = w2 > 0 ? std::sqrt(w2) : 0;
    letzteEigenschaften_ = {T, rho, e};
    for (auto& d : dampfdichten_)
        if (d.T == T && d.rho == rho) d.mitEigenschaften = true, d.e = e;
    return e;
}

// The same sums as rest() for the two derivatives the enthalpy needs, term by term in the same order.
Zustandsgleichung::RestEnthalpie Zustandsgleichung::restEnthalpie(const TemperaturTeil& tt, double delta) const {
    const Potenzen& p = potenzen(delta);
    double d = 0, t = 0;
    const std::size_t n = d_.rest.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Termwerte& w = termwerte_[k];
        const double basis = tt.ntau[k] * p.dPot[w.d] * p.ePot[w.l];
        d += basis * p.paare[w.paar].dk;
        t += basis * w.t;
    }
    return {d, t};
}

void Zustandsgleichung::pruefeZustand(double T, double rho) const {
    pruefeTemperatur(T, d_.tMax);
    if (!(rho > 0 && std::isfinite(rho)))
        throw Stoffwertfehler(Fehlerart::ausserhalbBereich, "density " + zahl(rho) + " mol/m3 is not positive");
}

double Zustandsgleichung::enthalpie(double T, double rho) const {
    pruefeZustand(T, rho);
    if (const Eigenschaften* gemerkt = gemerkteEigenschaften(T, rho)) return gemerkt->h;
    const TemperaturTeil& tt = temperaturTeil(T);
    const RestEnthalpie r = restEnthalpie(tt, rho / d_.rhoR);
    const double R = d_.gaskonstante;
    return R * T * (1 + tt.ta0t + r.t + r.d);
}

Zustandsgleichung::Eigenschaften Zustandsgleichung::eigenschaften(double T, double rho) const {
    pruefeZustand(T, rho);
    if (const Eigenschaften* gemerkt = gemerkteEigenschaften(T, rho)) return *gemerkt;
    return eigenschaften(temperaturTeil(T), rho);
}

double Zustandsgleichung::druck(double T, double rho) const { return eigenschaften(T, rho).p; }

// Newton's method on p(ρ) − p, kept inside the bracket of the densities seen so far on either
// side of the root and falling back to bisection when a step would leave it. On the vapour
// side the pressure is concave in ρ, so from a start below the root the steps rise
// monotonically to it; a slope that vanishes on the way means the state has no vapour root.
double Zustandsgleichung::loeseDichte(const TemperaturTeil& tt, double p, double start, bool dampf) const {
    const double R = d_.gaskonstante, T = tt.T;
    const double rhoMax = 10 * d_.rhoR;
    double unten = 0, oben = std::numeric_limits<double>::infinity();
    double rho = start;
    const char* phase = dampf ? "vapour" : "liquid";
    for (int schritt = 0; schritt < maxSchritte; ++schritt) {
        const RestDruck r = restDruck(tt, rho / d_.rhoR);
        const double f = rho * R * T * (1 + r.d) - p;
        const double steigung = R * T * (1 + 2 * r.d + r.dd);
        if (f < 0) unten = rho; else oben = rho;

        double neu;
        if (steigung <= 0) {
            if (dampf == (f < 0))
                throw Stoffwertfehler(Fehlerart::keineDampfloesung, std::string("no ") + phase + " state at " +
                                                                         zahl(T) + " K and " + zahl(p) + " Pa");
            neu = std::isfinite(oben) ? 0.5 * (unten + oben) : 2 * rho;
        } else {
            neu = rho - f / steigung;
            if (std::abs(neu - rho) <= 1e-12 * rho) neu = rho;  // settled
            else if (!(neu > unten && neu < oben)) neu = std::isfinite(oben) ? 0.5 * (unten + oben) : 2 * rho;
        }
        if (neu > rhoMax)
            throw Stoffwertfehler(Fehlerart::keineDampfloesung,
                                  std::string("no ") + phase + " state at " + zahl(T) + " K and " + zahl(p) + " Pa");
        if (neu == rho || f == 0) {
            // Below the critical temperature the vapour root lies below and the liquid root above
            // the critical density; a root on the other side belongs to the other phase.
            if (T < d_.tR && (dampf ? neu >= d_.rhoR : neu <= d_.rhoR))
                throw Stoffwertfehler(Fehlerart::keineDampfloesung, std::string("no ") + phase + " state at " +
                                                                         zahl(T) + " K and " + zahl(p) + " Pa");
            return neu;
        }
        rho = neu;
    }
    nichtKonvergiert(std::string("density of the ") + phase);
}

double Zustandsgleichung::dampfdichte(double T, double p) const {
    pruefeTemperatur(T, d_.tMax);
    pruefeDruck(p);
    for (const auto& d : dampfdichten_)
        if (d.T == T && d.p == p) return d.rho;
    // The ideal-gas density lies below the vapour root wherever the vapour is less than ideal.
    const double rho = loeseDichte(temperaturTeil(T), p, p / (d_.gaskonstante * T), true);
    dampfdichten_[naechsteDampfdichte_] = {T, p, rho};
    naechsteDampfdichte_ = (naechsteDampfdichte_ + 1) % dampfdichten_.size();
    return rho;
}

double Zustandsgleichung::fluessigdichte(double T, double p) const {
    pruefeTemperatur(T, d_.tMax);
    pruefeDruck(p);
    // Well above every saturated-liquid density, where the pressure is convex in ρ: the steps
    // fall monotonically to the liquid root.
    return loeseDichte(temperaturTeil(T), p, fluessigStart(d_), false);
}

double Zustandsgleichung::saettigungsdruck(const Drucklinie& linie, double T) const {
    pruefeTemperatur(T, linie.tR);
    const double theta = 1 - T / linie.tR;
    double summe = 0;
    for (const auto& term : linie.terme) summe += term.n * std::pow(theta, term.t);
    return linie.pR * std::exp(linie.tR / T * summe);
}

// Newton's method on ln p(T) − ln p inside [lowest temperature, T_r], with bisection when a
// step would leave the bracket.
double Zustandsgleichung::saettigungstemperatur(const Drucklinie& linie, double p) const {
    double unten = d_.tMin, oben = linie.tR;
    const Linienwerte& werte = linienwerte(linie);
    const double pUnten = werte.gueltig ? werte.pUnten : saettigungsdruck(linie, unten), pOben = linie.pR;
    if (!(p >= pUnten && p <= pOben))
        throw Stoffwertfehler(Fehlerart::ausserhalbBereich, "saturation pressure " + zahl(p) + " Pa outside " +
                                                                zahl(pUnten) + " Pa to " + zahl(pOben) + " Pa");
    if (p == pOben) return oben;
    const double lnP = std::log(p);
    // Start: ln p linear in 1/T between the ends of the range.
    double T = 1 / (1 / unten + (lnP - werte.lnPUnten) / (werte.lnPR - werte.lnPUnten) * (1 / oben - 1 / unten));
    for (int schritt = 0; schritt < maxSchritte; ++schritt) {
        const double theta = 1 - T / linie.tR;
        double summe = 0, ableitung = 0;
        for (const auto& term : linie.terme) {
            const double pot = std::pow(theta, term.t);
            summe += term.n * pot;
            ableitung += term.n * term.t * pot / theta;
        }
        const double f = werte.lnPR + linie.tR / T * summe - lnP;
        if (f < 0) unten = T; else oben = T;
        // d ln p / dT = −(T_r/T² · Σ + Σ n·t·θ^(t−1) / T)
        const double steigung = -(linie.tR / (T * T) * summe + ableitung / T);
        double neu = T - f / steigung;
        if (std::abs(neu - T) <= 1e-11 * T || f == 0) return neu;
        if (!(neu > unten && neu < oben) || !std::isfinite(neu)) neu = 0.5 * (unten + oben);
        T = neu;
    }
    nichtKonvergiert("saturation temperature");
}

double Zustandsgleichung::siededruck(double T) const { return saettigungsdruck(d_.siedelinie, T); }
double Zustandsgleichung::taudruck(double T) const { return saettigungsdruck(d_.taulinie, T); }
double Zustandsgleichung::siedetemperatur(double p) const { return saettigungstemperatur(d_.siedelinie, p); }
double Zustandsgleichung::tautemperatur(double p) const { return saettigungstemperatur(d_.taulinie, p); }

// Newton's method on s(T, p) − s with ∂s/∂T = cp/T, kept inside the bracket. At constant
// pressure the vapour entropy rises with T and is concave in it, so from the lower end the
// steps rise monotonically to the root. The entropy at the highest temperature, the upper end
// of the range, is computed only when the temperature found does not already show that s
// lies below it; the state at that temperature is the one the caller asks for next.
double Zustandsgleichung::dampftemperaturAusEntropie(double p, double s) const {
    pruefeDruck(p);
    double unten;
    if (p < (tauwerte_.gueltig ? tauwerte_.pUnten : taudruck(d_.tMin))) unten = d_.tMin;
    else if (p < d_.taulinie.pR) unten = tautemperatur(p);
    else unten = std::max(d_.tR, d_.tMin);
    double oben = d_.tMax;

    const auto entropieOben = [&] { return eigenschaften(temperaturTeil(d_.tMax), dampfdichte(d_.tMax, p)).s; };
    double T = unten;
    double rho;
    Eigenschaften e;
    try {
        rho = dampfdichte(T, p);
        e = eigenschaften(temperaturTeil(T), rho);
    } catch (const Stoffwertfehler&) {
        entropieOben();  // its failure comes first
        throw;
    }
    const auto ausserhalb = [&](double sUnten, double sOben) {
        return Stoffwertfehler(Fehlerart::ausserhalbBereich, "entropy " + zahl(s) + " J/(mol K) at " + zahl(p) +
                                                                 " Pa outside the vapour range " + zahl(sUnten) +
                                                                 " to " + zahl(sOben));
    };
    if (!(s >= e.s)) throw ausserhalb(e.s, entropieOben());
    const double sUnten = e.s;
    bool gezeigt = false;  // a temperature of the range with at least the entropy s seen
    const auto suche = [&] {
        for (int schritt = 0; schritt < maxSchritte; ++schritt) {
            const double f = e.s - s;
            if (f < 0) unten = T; else oben = T, gezeigt = true;
            double neu = T - f * T / e.cp;
            if (std::abs(neu - T) <= 1e-10 * T || f == 0) return neu;
            if (!(neu > unten && neu < oben) || !std::isfinite(neu)) neu = 0.5 * (unten + oben);
            // The density of the last temperature, scaled as for an ideal gas, starts the next solve.
            const TemperaturTeil& tt = temperaturTeil(neu);
            rho = loeseDichte(tt, p, rho * T / neu, true);
            T = neu;
            e = eigenschaften(tt, rho);
        }
        nichtKonvergiert("temperature from entropy");
    };
    double ergebnis;
    try {
        ergebnis = suche();
    } catch (const Stoffwertfehler&) {
        const double sOben = entropieOben();
        if (!(s <= sOben)) throw ausserhalb(sUnten, sOben);
        throw;
    }
    // Otherwise the entropy at the temperature found, where the caller asks for the state next.
    const auto imBereich = [&] {
        if (!(ergebnis <= d_.tMax)) return false;
        try {
            return s <= eigenschaften(temperaturTeil(ergebnis), dampfdichte(ergebnis, p)).s;
        } catch (const Stoffwertfehler&) {
            return false;
        }
    };
    if (!gezeigt && !imBereich()) {
        const double sOben = entropieOben();
        if (!(s <= sOben)) throw ausserhalb(sUnten, sOben);
    }
    return ergebnis;
}

}  // namespace vemora::r407c
