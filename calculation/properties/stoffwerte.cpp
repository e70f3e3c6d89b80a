#include "calculation/properties/stoffwerte.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calculation/properties/konstanten.hpp"
#include "calculation/properties/stoffwerte_intern.hpp"
#include "platform/forms/errors.hpp"

namespace vemora {
namespace {

// Cube roots are taken as the power with the single-precision exponent one third; the
// coefficient sets were fitted with exactly this exponent.
constexpr double drittel = 0.33333334f;

double kubikwurzel(double x) { return std::pow(x, drittel); }

[[noreturn]] void keineKonvergenz(const char* was, const char* stoff, const Stoffzustand& z) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s %s: keine Konvergenz / no convergence (T = %.2f K, p = %.4f bar)", was,
                  stoff, z.temperaturK, z.saettigungsdruck);
    throw forms::RuntimeError(fehlerKeineKonvergenz, text);
}

// ---- vapour pressure and its slope --------------------------------------------------------

// p_s = exp(A + B/θ + C·ln θ + D·θ^E)
void dampfdruckTheta(Stoffzustand& z, const Stoffkonstanten& k) {
    const double th = z.temperaturHundertstel;
    z.saettigungsdruck = std::exp(k.dampfdruckA + k.dampfdruckB / th + k.dampfdruckC * std::log(th) +
                                  k.dampfdruckD * std::pow(th, k.dampfdruckE));
}

// p_s = pc·exp(A + B/Tr + C·ln Tr + D·Tr⁶)
void dampfdruckReduziert(Stoffzustand& z, const Stoffkonstanten& k) {
    const double tr = z.reduzierteTemperatur;
    const double tr3 = tr * tr * tr;
    z.saettigungsdruck = k.pKrit * std::exp(k.dampfdruckA + k.dampfdruckB / tr +
                                            k.dampfdruckC * std::log(tr) + k.dampfdruckD * tr3 * tr3);
}

void steigungTheta(Stoffzustand& z, const Stoffkonstanten& k) {
    const double th = z.temperaturHundertstel;
    z.dampfdruckSteigung = z.saettigungsdruck *
                           (-k.dampfdruckB / (th * th) + k.dampfdruckC / th +
                            k.dampfdruckD * k.dampfdruckE * std::pow(th, k.dampfdruckE - 1)) /
                           100;
}

void steigungReduziert(Stoffzustand& z, const Stoffkonstanten& k) {
    const double tr = z.reduzierteTemperatur;
    const double tr5 = tr * tr * tr * tr * tr;
    z.dampfdruckSteigung = z.saettigungsdruck *
                           (-k.dampfdruckB / (tr * tr) + k.dampfdruckC / tr + 6 * k.dampfdruckD * tr5) /
                           k.tKrit;
}

// R22: Riedel's equation with a Riedel factor α = a + b·Tr.
double riedelFaktor(const Stoffzustand& z, const Stoffkonstanten& k) {
    return k.dampfdruckB + k.dampfdruckA * z.reduzierteTemperatur;
}

// ---- saturated-liquid density --------------------------------------------------------------

void dichteNH3R12(Stoffzustand& z, const Stoffkonstanten& k) {
    const double x = kubikwurzel(k.tKrit - z.temperaturK);
    z.fluessigkeitsdichte = k.dichteKrit + x * (k.dichteKoeff1 + x * (k.dichteKoeff2 + x * k.dichteKoeff3));
}

// ---- equation of state in reduced density (NH3, R134a, R507, R12) -----------------------------

// The critical point itself: at the critical temperature and pressure the volume is the
// critical volume, and the slope ∂p/∂v, which Newton divides by, is zero there. Anywhere else
// at the critical temperature the equations are evaluated like at any other temperature: a
// superheated state at Tc below the critical pressure (as the discharge search meets it) has a
// vapour volume of its own.
bool amKritischenPunkt(const Stoffzustand& z, const Stoffkonstanten& k) {
    return z.temperaturK == k.tKrit && z.saettigungsdruck == k.pKrit;
}

bool kritischK(Stoffzustand& z, const Stoffkonstanten& k) {
    if (!amKritischenPunkt(z, k)) return false;
    z.spezVolumen = 1 / k.dichteKrit;
    z.zustandsDruck = k.pKrit;
    z.druckAbleitung = 0;
    z.reduzierteDichte = 1;
    return true;
}

// The parts of the equation of state that depend on the temperature alone, worked out once for
// all the volumes an iteration tries at that temperature.
struct TemperaturteilK {
    double phi;     // Tr − 1
    double phi2tr;  // (Tr − 1)²/Tr
};

TemperaturteilK temperaturteilK(const Stoffzustand& z, const Stoffkonstanten&) {
    const double tr = z.reduzierteTemperatur;
    const double phi = tr - 1;
    return {phi, phi * phi / tr};
}

// The pressure and its slope at one volume, as the equations of state return them besides
// writing them to the state: an iteration goes on with these values straight away.
struct Druckwert {
    double druck, ableitung;
};

// The equation of state at the volume v, which the caller keeps in spezVolumen. Built into each
// iteration, so that the volume stays in a register from step to step.
[[gnu::always_inline]] inline Druckwert druckK(Stoffzustand& z, const Stoffkonstanten& k, const TemperaturteilK& t,
                                               double v) {
    const double d = 1 / (k.dichteKrit * v);
    z.reduzierteDichte = d;
    const double e = 1 - d;
    const double phi = t.phi, phi2tr = t.phi2tr;
    const double n = 1 + 4 * e * e;
    const double m = k.zustandKoeffC1 * d * d * (k.zustandKoeffC2 - d);
    const double f = 1 + k.zustandKoeffC0 * d + m / n;
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
    const double p1 = k.zustandKoeffD1 * d + k.zustandKoeffD2 * d2 + k.zustandKoeffD3 * d3 +
                      k.zustandKoeffD4 * d4 + k.zustandKoeffD5 * d5 - d6;
    const double p2 = k.zustandKoeffE2 * d2 + k.zustandKoeffE3 * d3 + k.zustandKoeffE4 * d4;
    const double e2 = e * e, e4 = e2 * e2, e5 = e4 * e;
    const double druck = k.pKrit * (1 - e5 * f + phi * p1 + phi2tr * p2);

    const double fStrich = k.zustandKoeffC0 + k.zustandKoeffC1 * d * (2 * k.zustandKoeffC2 - 3 * d) / n +
                           8 * e * m / (n * n);
    const double p1Strich = k.zustandKoeffD1 + 2 * k.zustandKoeffD2 * d + 3 * k.zustandKoeffD3 * d2 +
                            4 * k.zustandKoeffD4 * d3 + 5 * k.zustandKoeffD5 * d4 - 6 * d5;
    const double p2Strich = 2 * k.zustandKoeffE2 * d + 3 * k.zustandKoeffE3 * d2 + 4 * k.zustandKoeffE4 * d3;
    const double ableitung = -k.dichteKrit * k.pKrit * d2 *
                             (e4 * (5 * f - e * fStrich) + phi * p1Strich + phi2tr * p2Strich);
    z.zustandsDruck = druck;
    z.druckAbleitung = ableitung;
    return {druck, ableitung};
}

// ---- equation of state of R22, in ω = vc/v --------------------------------------------------

// R22's coefficients under the names of its model, read from the fields setzeKonstantenR22 keeps
// them in.
class KoeffW {
public:
    explicit KoeffW(const Stoffkonstanten& k) : k_(k) {}
    double kappa() const { return k_.idealgasKoeff0; }
    double vc() const { return k_.restKoeffB3; }
    double r() const { return k_.zustandKoeffE2; }
    double gamma() const { return k_.restKoeffF2; }
    double b1() const { return k_.zustandKoeffC0; }
    double b2() const { return k_.zustandKoeffC1; }
    double b3() const { return k_.zustandKoeffC2; }
    double b4() const { return k_.zustandKoeffD1; }
    double b5() const { return k_.zustandKoeffD3; }
    double b6() const { return k_.zustandKoeffD4; }
    double b7() const { return k_.zustandKoeffD5; }
    double b8() const { return k_.zustandKoeffE4; }
    double b9() const { return k_.restKoeffF1; }
    double b10() const { return k_.restKoeffF3; }

private:
    const Stoffkonstanten& k_;
};

// The temperature sums of the equation of state, worked out once for all the volumes an
// iteration tries at that temperature.
struct TemperaturteilW {
    double kappaTr;  // κ·Tr
    double summe2;   // b1 + b2·Tr + b3/Tr² + b4/Tr⁴, the factor of ω²
    double summe3;   // b5 + b6·Tr + b7/Tr², the factor of ω³
    double summeE;   // b8/Tr² + b9/Tr⁴, the factor of the exponential term
};

TemperaturteilW temperaturteilW(const Stoffzustand& z, const Stoffkonstanten& k) {
    const KoeffW c(k);
    const double tr = z.reduzierteTemperatur;
    const double tr2 = tr * tr, tr4 = tr2 * tr2;
    return {c.kappa() * tr, c.b1() + c.b2() * tr + c.b3() / tr2 + c.b4() / tr4, c.b5() + c.b6() * tr + c.b7() / tr2,
            c.b8() / tr2 + c.b9() / tr4};
}

[[gnu::always_inline]] inline Druckwert druckW(Stoffzustand& z, const Stoffkonstanten& k, const TemperaturteilW& t,
                                               double v) {
    const KoeffW c(k);
    const double w = c.vc() / v;
    const double w2 = w * w, w3 = w2 * w, w6 = w3 * w3;
    const double gw2 = c.gamma() * w2;
    // first the exponential, so that little is held across the call
    const double exponential = std::exp(-gw2);
    const double t1 = t.kappaTr * w;
    const double t2 = w2 * t.summe2;
    const double t3 = w3 * t.summe3;
    const double tE = w3 * t.summeE * (1 + gw2) * exponential;
    const double t6 = c.b10() * w6;
    const double druck = k.pKrit * (t1 + t2 + t3 + tE + t6);
    const double ableitung = -(k.pKrit * w / c.vc()) *
                             (t1 + 2 * t2 + 3 * t3 + 6 * t6 + tE * (3 + 3 * gw2 - 2 * gw2 * gw2) / (1 + gw2));
    z.zustandsDruck = druck;
    z.druckAbleitung = ableitung;
    return {druck, ableitung};
}

// The two models as the iterations use them: the temperature part, then the pressure at each
// volume tried.
struct ModellK {
    static constexpr auto temperaturteil = temperaturteilK;
    static constexpr auto druck = druckK;
};
struct ModellW {
    static constexpr auto temperaturteil = temperaturteilW;
    static constexpr auto druck = druckW;
};

// ---- fallback step search of the vapour volume ------------------------------------------------

// Walks from the start volume in steps of a tenth of it until the pressure error changes sign,
// halves the step, steps back by it, and so on; ends at the first evaluation within 0.001 bar.
template <class Modell>
void sucheDampfvolumen(Stoffzustand& z, const Stoffkonstanten& k, double start, const char* stoff) {
    const double p = z.saettigungsdruck;
    z.reduzierteTemperatur = z.temperaturK / k.tKrit;
    const auto teil = Modell::temperaturteil(z, k);
    double v = start;
    double schritt = v / 10;
    int auswertungen = 0;
    auto auswerten = [&] {
        if (++auswertungen > suchSchrittgrenze) keineKonvergenz("Dampfvolumen-Suche", stoff, z);
        z.spezVolumen = v;
        return Modell::druck(z, k, teil, v).druck;
    };
    for (;;) {
        if (auswerten() <= p) {
            double druck;
            do {
                v -= schritt;
                druck = auswerten();
                if (std::abs(p - druck) < 0.001) return;
            } while (druck < p);
            schritt /= 2;
            v += schritt;
        } else {
            double druck;
            do {
                v += schritt;
                druck = auswerten();
                if (std::abs(p - druck) < 0.001) return;
            } while (druck > p);
            schritt /= 2;
            v -= schritt;
        }
    }
}

// ---- vapour volume by Newton iteration ------------------------------------------------------

using Suche = void (*)(Stoffzustand&, const Stoffkonstanten&);

struct NewtonZeile {
    const char* stoff;
    double toleranz;
    bool relativ;          // relative or absolute (bar) pressure error
    Suche suche;           // step search for a step to zero volume or below, if any
    bool sucheEndgueltig;  // the search result is final, else Newton goes on from it
};

// One Newton step at the volume v, which the state holds in spezVolumen: true where the
// pressure error is within the tolerance (v stays), else v and spezVolumen take the next volume.
template <class Modell, class Teil>
[[gnu::always_inline]] inline bool newtonSchritt(Stoffzustand& z, const Stoffkonstanten& k, const Teil& teil,
                                                 double p, double& v, const NewtonZeile& zeile) {
    const Druckwert wert = Modell::druck(z, k, teil, v);
    const double fehler = zeile.relativ ? (p - wert.druck) / p : p - wert.druck;
    if (std::abs(fehler) < zeile.toleranz) return true;
    v -= (wert.druck - p) / wert.ableitung;
    z.spezVolumen = v;
    return false;
}

template <class Modell>
void newtonDampfvolumen(Stoffzustand& z, const Stoffkonstanten& k, double start, const NewtonZeile& zeile) {
    const double p = z.saettigungsdruck;
    auto teil = Modell::temperaturteil(z, k);
    // The volume stays in a register between the steps; the state gets each new value too.
    double v = start;
    z.spezVolumen = v;
    for (int schritt = 0;; ++schritt) {
        if (schritt >= newtonSchrittgrenze) keineKonvergenz("Dampfvolumen", zeile.stoff, z);
        if (newtonSchritt<Modell>(z, k, teil, p, v, zeile)) return;
        // A step to zero volume or below has left the vapour branch: the step search takes
        // over, either for good or as a new start for Newton.
        if (zeile.suche && v <= 0) {
            zeile.suche(z, k);
            if (zeile.sucheEndgueltig) return;
            // the search sets the reduced temperature afresh from T
            teil = Modell::temperaturteil(z, k);
            v = z.spezVolumen;
        }
    }
}

double idealStartK(const Stoffzustand& z, const Stoffkonstanten& k) {
    return 10 * k.gasKonstante * z.temperaturK / z.saettigungsdruck;
}

double idealStartW(const Stoffzustand& z, const Stoffkonstanten& k) {
    return k.idealgasKoeff0 * k.restKoeffB3 * k.pKrit * z.reduzierteTemperatur / z.saettigungsdruck - 3.72;
}

// Vapour volume of the reduced-density model: the critical point itself at Tc, else Newton
// from the ideal-gas volume less 3.6 dm³/kg.
double startK(const Stoffzustand& z, const Stoffkonstanten& k) { return idealStartK(z, k) - 3.6; }

void dampfvolumenK(Stoffzustand& z, const Stoffkonstanten& k, const NewtonZeile& zeile) {
    if (kritischK(z, k)) return;
    newtonDampfvolumen<ModellK>(z, k, startK(z, k), zeile);
}

// The Newton iterations of several independent states side by side: each step of one state is
// followed by the same step of the others, so that the processor works on their chains of
// operations at once. Each state goes through exactly the steps of newtonDampfvolumen; one that
// needs more than plain steps (the critical point, the step search, the step limit) is given up
// and left to newtonDampfvolumen. Returns the solved states as bits (bit i for zustaende[i]).
template <class Modell, double (*Start)(const Stoffzustand&, const Stoffkonstanten&)>
unsigned newtonGemeinsam(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k,
                         const NewtonZeile& zeile) {
    using Teil = decltype(Modell::temperaturteil(*zustaende[0], k));
    Teil teil[dampfvolumenGemeinsamHoechstens];
    double p[dampfvolumenGemeinsamHoechstens], v[dampfvolumenGemeinsamHoechstens];
    unsigned offen = 0, geloest = 0;
    anzahl = std::min(anzahl, dampfvolumenGemeinsamHoechstens);  // any further ones stay unsolved
    for (int i = 0; i < anzahl; ++i) {
        Stoffzustand& z = *zustaende[i];
        if (amKritischenPunkt(z, k)) continue;
        p[i] = z.saettigungsdruck;
        teil[i] = Modell::temperaturteil(z, k);
        v[i] = Start(z, k);
        z.spezVolumen = v[i];
        offen |= 1u << i;
    }
    for (int schritt = 0; offen && schritt < newtonSchrittgrenze; ++schritt) {
        for (int i = 0; i < anzahl; ++i) {
            const unsigned bit = 1u << i;
            if (!(offen & bit)) continue;
            if (newtonSchritt<Modell>(*zustaende[i], k, teil[i], p[i], v[i], zeile)) {
                offen &= ~bit;
                geloest |= bit;
            } else if (zeile.suche && v[i] <= 0) {
                offen &= ~bit;
            }
        }
    }
    return geloest;
}

// ---- enthalpy and entropy of the reduced-density model ----------------------------------------

struct ResidualK {
    double d, e, phi, sumB, q;
};

ResidualK residualK(Stoffzustand& z, const Stoffkonstanten& k) {
    ResidualK r;
    r.d = 1 / (k.dichteKrit * z.spezVolumen);
    z.reduzierteDichte = r.d;
    r.e = 1 - r.d;
    r.phi = z.reduzierteTemperatur - 1;
    const double d = r.d;
    r.sumB = d * (k.restKoeffB1 + d * (k.restKoeffB2 + d * (k.restKoeffB3 + d * (k.restKoeffB4 + d * k.restKoeffB5))));
    r.q = 1.494 * d - 1.315 * d * d + d * d * d / 3;
    return r;
}

double restEnthalpieK(Stoffzustand& z, const Stoffkonstanten& k) {
    const ResidualK r = residualK(z, k);
    const double e = r.e, e2 = e * e, e3 = e2 * e, e4 = e3 * e, e5 = e4 * e;
    const double n = 1 + 4 * e2;
    const double rh = (e + e2 / 2 + e3 / 3 + e4 / 4 + e5 / 5) + k.restKoeffF1 * e * (1 - e5) / r.d +
                      k.restKoeffF2 * (e4 - e2 / 2 + std::log(n) / 8) +
                      k.restKoeffF3 * (e5 / 5 - e3 / 12 + e / 16 - std::atan(2 * e) / 32) + r.sumB;
    return 0.1 * z.saettigungsdruck * z.spezVolumen +
           k.tKrit * k.gasKonstante * (rh + r.phi / z.reduzierteTemperatur * k.restKoeffG * r.q);
}

double restEntropieK(Stoffzustand& z, const Stoffkonstanten& k) {
    const ResidualK r = residualK(z, k);
    const double tr = z.reduzierteTemperatur;
    return k.gasKonstante * (r.sumB - std::log(r.d) + 0.5 * (1 - 1 / (tr * tr)) * k.restKoeffG * r.q);
}

// Ideal-gas part for the heat capacity κ0 + κ1/θ + … + κ5/θ⁵ (NH3, R134a, R12).
double idealEnthalpieI1(const Stoffzustand& z, const Stoffkonstanten& k) {
    const double th = z.temperaturHundertstel;
    const double th2 = th * th, th3 = th2 * th, th4 = th3 * th;
    return 100 * (k.idealgasKoeff0 * th + k.idealgasKoeff1 * std::log(z.temperaturK) - k.idealgasKoeff2 / th -
                  k.idealgasKoeff3 / (2 * th2) - k.idealgasKoeff4 / (3 * th3) - k.idealgasKoeff5 / (4 * th4));
}

double idealEntropieI1(const Stoffzustand& z, const Stoffkonstanten& k) {
    const double th = z.temperaturHundertstel;
    const double th2 = th * th, th3 = th2 * th, th4 = th3 * th, th5 = th4 * th;
    return k.idealgasKoeff0 * std::log(z.temperaturK) - k.idealgasKoeff1 / th - k.idealgasKoeff2 / (2 * th2) -
           k.idealgasKoeff3 / (3 * th3) - k.idealgasKoeff4 / (4 * th4) - k.idealgasKoeff5 / (5 * th5);
}

// Ideal-gas part for the heat capacity κ1 + κ2·θ + κ3·θ² + κ4·θ³ (R507).
double idealEnthalpieI2(const Stoffzustand& z, const Stoffkonstanten& k) {
    const double th = z.temperaturHundertstel;
    const double th2 = th * th, th3 = th2 * th, th4 = th3 * th;
    return 100 * (k.idealgasKoeff1 * th + k.idealgasKoeff2 * th2 / 2 + k.idealgasKoeff3 * th3 / 3 +
                  k.idealgasKoeff4 * th4 / 4);
}

double idealEntropieI2(const Stoffzustand& z, const Stoffkonstanten& k) {
    const double th = z.temperaturHundertstel;
    return k.idealgasKoeff1 * std::log(z.temperaturK) + k.idealgasKoeff2 * th + k.idealgasKoeff3 * th * th / 2 +
           k.idealgasKoeff4 * th * th * th / 3;
}

// ---- enthalpy and entropy of R22 -------------------------------------------------------------

double integralW(const KoeffW& c, double w) {
    const double gw2 = c.gamma() * w * w;
    return (1 - (1 + gw2 / 2) * std::exp(-gw2)) / c.gamma();
}

// The refrigerants' routines follow; they are reached through the tables at the end.

// ---- vapour pressure --------------------------------------------------------------------------

void berechneDampfdruckNH3(Stoffzustand& z, const Stoffkonstanten& k) { dampfdruckTheta(z, k); }
void berechneDampfdruckR12(Stoffzustand& z, const Stoffkonstanten& k) { dampfdruckTheta(z, k); }
void berechneDampfdruckR134a(Stoffzustand& z, const Stoffkonstanten& k) { dampfdruckReduziert(z, k); }
void berechneDampfdruckR507(Stoffzustand& z, const Stoffkonstanten& k) { dampfdruckReduziert(z, k); }

void berechneDampfdruckR22(Stoffzustand& z, const Stoffkonstanten& k) {
    const double tr = z.reduzierteTemperatur;
    const double alpha = riedelFaktor(z, k);
    const double tr3 = tr * tr * tr;
    const double psi = 35 - 36 / tr - 42 * std::log(tr) + tr3 * tr3;
    z.riedelTerm = k.dampfdruckC * psi;
    z.saettigungsdruck = k.pKrit * std::exp(alpha * std::log(tr) + z.riedelTerm * (alpha - 3.75));
}

// ---- slope of the vapour-pressure curve -------------------------------------------------------

void berechneDampfdruckSteigungNH3(Stoffzustand& z, const Stoffkonstanten& k) { steigungTheta(z, k); }
void berechneDampfdruckSteigungR12(Stoffzustand& z, const Stoffkonstanten& k) { steigungTheta(z, k); }
void berechneDampfdruckSteigungR134a(Stoffzustand& z, const Stoffkonstanten& k) { steigungReduziert(z, k); }
void berechneDampfdruckSteigungR507(Stoffzustand& z, const Stoffkonstanten& k) { steigungReduziert(z, k); }

void berechneDampfdruckSteigungR22(Stoffzustand& z, const Stoffkonstanten& k) {
    const double tr = z.reduzierteTemperatur;
    const double alpha = riedelFaktor(z, k);
    const double tr5 = tr * tr * tr * tr * tr;
    const double w = k.dampfdruckC;
    z.dampfdruckSteigung = (z.saettigungsdruck / k.tKrit) *
                           (alpha / tr + k.dampfdruckA * (std::log(tr) + z.riedelTerm) +
                            w * (alpha - 3.75) * (36 / (tr * tr) - 42 / tr + 6 * tr5));
}

// ---- saturated-liquid density --------------------------------------------------------------

void berechneFluessigkeitsdichteNH3(Stoffzustand& z, const Stoffkonstanten& k) { dichteNH3R12(z, k); }
void berechneFluessigkeitsdichteR12(Stoffzustand& z, const Stoffkonstanten& k) { dichteNH3R12(z, k); }

void berechneFluessigkeitsdichteR134a(Stoffzustand& z, const Stoffkonstanten& k) {
    const double x = kubikwurzel(1 - z.temperaturK / k.tKrit);
    z.fluessigkeitsdichte =
        k.dichteKrit *
        (1 + x * (k.dichteKoeff1 + x * (k.dichteKoeff2 + x * (k.dichteKoeff3 + x * (k.dichteKoeff4 + x * k.dichteKoeff5)))));
}

void berechneFluessigkeitsdichteR507(Stoffzustand& z, const Stoffkonstanten& k) {
    const double x = kubikwurzel(1 - z.temperaturK / k.tKrit);
    z.fluessigkeitsdichte =
        k.dichteKrit * x * (k.dichteKoeff1 + x * (k.dichteKoeff2 + x * (k.dichteKoeff3 + x * k.dichteKoeff4)));
}

void berechneFluessigkeitsdichteR22(Stoffzustand& z, const Stoffkonstanten& k) {
    const double tr = z.reduzierteTemperatur;
    const double alpha = riedelFaktor(z, k);
    z.fluessigkeitsdichte = (1 + k.dichteKrit * (1 - tr) +
                             (k.dichteKoeff1 + k.dichteKoeff2 * (alpha - 7)) * kubikwurzel(1 - tr)) /
                            k.restKoeffB3;
}

}  // namespace

// ---- fallback search (stoffwerte_intern.hpp) --------------------------------------------------

void sucheDampfvolumenNH3(Stoffzustand& z, const Stoffkonstanten& k) {
    sucheDampfvolumen<ModellK>(z, k, idealStartK(z, k), "NH3");
}
void sucheDampfvolumenR507(Stoffzustand& z, const Stoffkonstanten& k) {
    sucheDampfvolumen<ModellK>(z, k, idealStartK(z, k), "R507");
}
void sucheDampfvolumenR22(Stoffzustand& z, const Stoffkonstanten& k) {
    sucheDampfvolumen<ModellW>(z, k, idealStartW(z, k), "R22");
}

namespace {

// ---- vapour volume ----------------------------------------------------------------------------

// Tolerance, error form and fallback search of each refrigerant's Newton iteration.
constexpr NewtonZeile zeileNH3{"NH3", 0.00003, true, sucheDampfvolumenNH3, true};
constexpr NewtonZeile zeileR134a{"R134a", 0.00001, true, nullptr, false};
constexpr NewtonZeile zeileR12{"R12", 0.00001, true, nullptr, false};
constexpr NewtonZeile zeileR507{"R507", 0.0001, true, sucheDampfvolumenR507, false};
constexpr NewtonZeile zeileR22{"R22", 0.0001, false, sucheDampfvolumenR22, true};

void berechneDampfvolumenNH3(Stoffzustand& z, const Stoffkonstanten& k) { dampfvolumenK(z, k, zeileNH3); }
void berechneDampfvolumenR134a(Stoffzustand& z, const Stoffkonstanten& k) { dampfvolumenK(z, k, zeileR134a); }
void berechneDampfvolumenR12(Stoffzustand& z, const Stoffkonstanten& k) { dampfvolumenK(z, k, zeileR12); }
void berechneDampfvolumenR507(Stoffzustand& z, const Stoffkonstanten& k) { dampfvolumenK(z, k, zeileR507); }

void berechneDampfvolumenR22(Stoffzustand& z, const Stoffkonstanten& k) {
    if (amKritischenPunkt(z, k)) {
        z.spezVolumen = k.restKoeffB3;
        z.zustandsDruck = k.pKrit;
        z.druckAbleitung = 0;
        return;
    }
    newtonDampfvolumen<ModellW>(z, k, idealStartW(z, k), zeileR22);
}

unsigned berechneDampfvolumenGemeinsamNH3(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k) {
    return newtonGemeinsam<ModellK, startK>(zustaende, anzahl, k, zeileNH3);
}
unsigned berechneDampfvolumenGemeinsamR134a(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k) {
    return newtonGemeinsam<ModellK, startK>(zustaende, anzahl, k, zeileR134a);
}
unsigned berechneDampfvolumenGemeinsamR12(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k) {
    return newtonGemeinsam<ModellK, startK>(zustaende, anzahl, k, zeileR12);
}
unsigned berechneDampfvolumenGemeinsamR507(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k) {
    return newtonGemeinsam<ModellK, startK>(zustaende, anzahl, k, zeileR507);
}
unsigned berechneDampfvolumenGemeinsamR22(Stoffzustand* const zustaende[], int anzahl, const Stoffkonstanten& k) {
    return newtonGemeinsam<ModellW, idealStartW>(zustaende, anzahl, k, zeileR22);
}

// ---- enthalpy and entropy ---------------------------------------------------------------------

void berechneEnthalpieNH3(Stoffzustand& z, const Stoffkonstanten& k) {
    z.enthalpie = k.enthalpieNull + idealEnthalpieI1(z, k) + restEnthalpieK(z, k);
}
void berechneEnthalpieR134a(Stoffzustand& z, const Stoffkonstanten& k) { berechneEnthalpieNH3(z, k); }
void berechneEnthalpieR12(Stoffzustand& z, const Stoffkonstanten& k) { berechneEnthalpieNH3(z, k); }
void berechneEnthalpieR507(Stoffzustand& z, const Stoffkonstanten& k) {
    z.enthalpie = k.enthalpieNull + idealEnthalpieI2(z, k) + restEnthalpieK(z, k);
}

void berechneEntropieNH3(Stoffzustand& z, const Stoffkonstanten& k) {
    z.entropie = k.entropieNull + idealEntropieI1(z, k) + restEntropieK(z, k);
}
void berechneEntropieR134a(Stoffzustand& z, const Stoffkonstanten& k) { berechneEntropieNH3(z, k); }
void berechneEntropieR12(Stoffzustand& z, const Stoffkonstanten& k) { berechneEntropieNH3(z, k); }
void berechneEntropieR507(Stoffzustand& z, const Stoffkonstanten& k) {
    z.entropie = k.entropieNull + idealEntropieI2(z, k) + restEntropieK(z, k);
}

// Heat capacity at constant volume R·(κ0 + κ1/T + … + κ5/T⁵) with κ0 in dichteKoeff3 and κ5 in
// dampfdruckD.
void berechneEnthalpieR22(Stoffzustand& z, const Stoffkonstanten& k) {
    const KoeffW c(k);
    const double t = z.temperaturK;
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    const double uIdeal = c.r() * (k.dichteKoeff3 * t + k.idealgasKoeff1 * std::log(t) - k.idealgasKoeff2 / t -
                                   k.idealgasKoeff3 / (2 * t2) - k.idealgasKoeff4 / (3 * t3) - k.dampfdruckD / (4 * t4));
    const double w = c.vc() / z.spezVolumen;
    const double tr = z.reduzierteTemperatur;
    const double tr2 = tr * tr, tr4 = tr2 * tr2;
    const double w2 = w * w, w5 = w2 * w2 * w;
    const double rest = w * (c.b1() + 3 * c.b3() / tr2 + 5 * c.b4() / tr4) + (w2 / 2) * (c.b5() + 3 * c.b7() / tr2) +
                        c.b10() * w5 / 5 + (3 * c.b8() / tr2 + 5 * c.b9() / tr4) * integralW(c, w) +
                        (z.saettigungsdruck / k.pKrit) / w;
    z.enthalpie = k.enthalpieNull + uIdeal + (c.r() * k.tKrit / c.kappa()) * rest;
}

void berechneEntropieR22(Stoffzustand& z, const Stoffkonstanten& k) {
    const KoeffW c(k);
    const double t = z.temperaturK;
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
    const double sIdeal = c.r() * (k.dichteKoeff3 * std::log(t) - k.idealgasKoeff1 / t - k.idealgasKoeff2 / (2 * t2) -
                                   k.idealgasKoeff3 / (3 * t3) - k.idealgasKoeff4 / (4 * t4) - k.dampfdruckD / (5 * t5));
    const double w = c.vc() / z.spezVolumen;
    const double tr = z.reduzierteTemperatur;
    const double tr3 = tr * tr * tr, tr5 = tr3 * tr * tr;
    const double rest = w * (c.b2() - 2 * c.b3() / tr3 - 4 * c.b4() / tr5) + (w * w / 2) * (c.b6() - 2 * c.b7() / tr3) -
                        2 * (c.b8() / tr3 + 2 * c.b9() / tr5) * integralW(c, w);
    z.entropie = k.entropieNull + sIdeal + c.r() * (std::log(z.spezVolumen) - rest / c.kappa());
}

}  // namespace

// ---- refrigerant table ------------------------------------------------------------------------

const Stoffroutinen stoffNH3{"NH3", setzeKonstantenNH3, berechneDampfdruckNH3, berechneFluessigkeitsdichteNH3,
                             berechneDampfvolumenNH3, berechneDampfdruckSteigungNH3, berechneEnthalpieNH3,
                             berechneEntropieNH3, berechneDampfvolumenGemeinsamNH3};
const Stoffroutinen stoffR134a{"R134a", setzeKonstantenR134a, berechneDampfdruckR134a,
                               berechneFluessigkeitsdichteR134a, berechneDampfvolumenR134a,
                               berechneDampfdruckSteigungR134a, berechneEnthalpieR134a, berechneEntropieR134a,
                               berechneDampfvolumenGemeinsamR134a};
const Stoffroutinen stoffR22{"R22", setzeKonstantenR22, berechneDampfdruckR22, berechneFluessigkeitsdichteR22,
                             berechneDampfvolumenR22, berechneDampfdruckSteigungR22, berechneEnthalpieR22,
                             berechneEntropieR22, berechneDampfvolumenGemeinsamR22};
const Stoffroutinen stoffR507{"R507", setzeKonstantenR507, berechneDampfdruckR507, berechneFluessigkeitsdichteR507,
                              berechneDampfvolumenR507, berechneDampfdruckSteigungR507, berechneEnthalpieR507,
                              berechneEntropieR507, berechneDampfvolumenGemeinsamR507};
const Stoffroutinen stoffR12{"R12", setzeKonstantenR12, berechneDampfdruckR12, berechneFluessigkeitsdichteR12,
                             berechneDampfvolumenR12, berechneDampfdruckSteigungR12, berechneEnthalpieR12,
                             berechneEntropieR12, berechneDampfvolumenGemeinsamR12};

const Stoffroutinen* stoffroutinenFuer(KaeltemittelAuswahl kaeltemittelNr) {
    switch (kaeltemittelVon(kaeltemittelNr).value_or(Kaeltemittel::r407c)) {
        case Kaeltemittel::nh3: return &stoffNH3;
        case Kaeltemittel::r134a: return &stoffR134a;
        case Kaeltemittel::r22: return &stoffR22;
        case Kaeltemittel::r507: return &stoffR507;
        case Kaeltemittel::r12: return &stoffR12;
        case Kaeltemittel::r407c: break;  // from the property library instead
    }
    return nullptr;
}

}  // namespace vemora
