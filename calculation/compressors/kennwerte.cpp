/*
 * Computes the volumetric efficiency λ, the effective efficiency η and the internal efficiency ηi
 * of one model at the current pressure ratio π. A base model takes the clearance and displacement
 * of the model. From them it gives a clearance λ, a quality factor and a λ deduction, and corrects
 * the result at low evaporating temperatures. NH3 keeps this base result. Every other refrigerant
 * replaces λ with a per-model straight line in π, cached in the state per refrigerant, and takes η
 * from a per-model polynomial in π. `druckverhaeltnis` and `verdichterNr` are read from the state,
 * so both must be set first, as the selection does before and within its loop.
 */
#include "calculation/compressors/kennwerte.hpp"

#include <stdexcept>

namespace vemora {
namespace {

// A cubic in π: constant + k1·π + k2·π² + k3·π³.
using Kubik = double[4];

// Horner form. Example: k = {1, 2, 3, 4} at π = 2 gives 1 + 2·(2 + 2·(3 + 2·4)) = 49.
double kubik(const Kubik& k, double pi) { return k[0] + pi * (k[1] + pi * (k[2] + pi * k[3])); }

// Base model: each quantity is a cubic in its second variable (ε or Vg) whose four
// coefficients are cubics in π.
double basis(const Kubik (&k)[4], double pi, double x) {
    // Row i holds the coefficient of x^i; with π fixed, the result is a cubic in x, again
    // evaluated by Horner.
    return kubik(k[0], pi) + x * (kubik(k[1], pi) + x * (kubik(k[2], pi) + x * kubik(k[3], pi)));
}

// Used with x = `schadraum` to give the clearance λ, `schadraumLiefergrad`.
constexpr Kubik schadraumKoeffizienten[4] = {
    {0.955776131, 0.002239322163, -0.000286708362, 1.104794722e-5},
    {1.781961057, -1.738144559, 0.161582044027, -0.007062159208},
    {-34.048469210748, 25.250838264479, -3.96489177629227, 0.173754347777467},
    {258.781019402063, -185.983271966803, 28.8492199359675, -1.26058354563088},
};
// Used with x = `schadraum`; the resulting factor enters η only for NH3.
constexpr Kubik guetegradKoeffizienten[4] = {
    {0.853745062593, 0.05376333141035, -0.00486498777932, 0.00014558287984},
    {-2.56626043083568, 1.35171446666327, 0.05197571634002, -0.0121937492894},
    {-36.295960415356, 47.495098359921, -14.110622805453, 1.153973609627},
    {589.435611645, -591.801450116658, 159.151331882402, -11.58206656771},
};
// Used with x = `hubvolumen` to give the amount subtracted from the clearance λ.
constexpr Kubik abzugKoeffizienten[4] = {
    {-0.046250588, 0.077146082, -0.0072544363, 0.00031049677},
    {0.00061711433, -0.0009722106, 0.00017180439587, -9.40175165e-6},
    {-6.6284826e-6, 7.9631325e-6, -1.518962e-6, 8.1244239e-8},
    {6.0526596e-9, -7.0435314e-9, 1.354417e-9, -7.22188e-11},
};

// Correction of λ for evaporating temperatures of −25 °C and below.
double tieftemperaturFaktor(double t0) {
    // Above −25 °C there is no correction. The cubic gives about 0.996 at −25 °C, so the step
    // there is small, and about 0.897 at −40 °C.
    if (t0 > -25) return 1;
    return 1.31523503 + t0 * (0.018319045 + t0 * (0.000263187969 + t0 * 0.000001671359));
}

// Volumetric-efficiency line of one model: a at π = πE, a + d at π = 1.
struct Gerade {
    // a is λ at π = πE, d is the rise towards π = 1, and piE is πE.
    double a, d, piE;
};
// Example, R22 model 1 {0.43, 0.44, 14} at π = 4: 0.43 + (0.44/13)·10 ≈ 0.768. Beyond πE the line
// keeps falling below a.
double gerade(const Gerade& g, double pi) { return g.a + (g.d / (g.piE - 1)) * (g.piE - pi); }

// The R22 rows of models 4 to 17 reach their end value at the larger πE, so their lines fall more
// gently.
constexpr double piE14 = 14, piE1839 = 18.39;

constexpr Gerade geradenR134aR12[17] = {
    {0.445, 0.455, piE14},
    {0.44, 0.43, piE14},
    {0.49, 0.39, piE14},
    {0.52, 0.35, piE14},
    {0.52, 0.395, piE14},
    {0.52, 0.38, piE14},
    {0.535, 0.365, piE14},
    {0.52, 0.375, piE14},
    {0.545, 0.375, piE14},
    {0.53, 0.37, piE14},
    {0.505, 0.375, piE14},
    {0.58, 0.32, piE14},
    {0.58, 0.32, piE14},
    {0.56, 0.33, piE14},
    {0.55, 0.33, piE14},
    {0.57, 0.31, piE14},
    {0.55, 0.32, piE14},
};
constexpr Gerade geradenR507[17] = {
    {0.45, 0.3, piE14},
    {0.46, 0.28, piE14},
    {0.47, 0.265, piE14},
    {0.55, 0.288, piE14},
    {0.53, 0.28, piE14},
    {0.52, 0.26, piE14},
    {0.57, 0.25, piE14},
    {0.57, 0.255, piE14},
    {0.575, 0.245, piE14},
    {0.55, 0.26, piE14},
    {0.55, 0.27, piE14},
    {0.58, 0.24, piE14},
    {0.58, 0.27, piE14},
    {0.55, 0.265, piE14},
    {0.575, 0.24, piE14},
    {0.55, 0.26, piE14},
    {0.56, 0.25, piE14},
};
// Also the lines of R407C.
constexpr Gerade geradenR22[17] = {
    {0.43, 0.44, piE14},
    {0.41, 0.425, piE14},
    {0.41, 0.445, piE14},
    {0.395, 0.46, piE1839},
    {0.395, 0.465, piE1839},
    {0.406, 0.485, piE1839},
    {0.429, 0.476, piE1839},
    {0.428, 0.472, piE1839},
    {0.445, 0.475, piE1839},
    {0.4099, 0.502, piE1839},
    {0.401, 0.4901, piE1839},
    {0.4378, 0.465, piE1839},
    {0.4285, 0.48, piE1839},
    {0.4430, 0.479, piE1839},
    {0.435, 0.48, piE1839},
    {0.4245, 0.475, piE1839},
    {0.43, 0.476, piE1839},
};

// The lines of all 17 models at the current π (once per π), and λ of the model under evaluation.
void fuelleTabelle(Verdichterzustand& v, std::array<double, 18>& tabelle, double& gefuelltBei,
                   const Gerade (&geraden)[17]) {
    // The negated equality refills whenever π has changed, and also when either value is NaN,
    // since NaN never compares equal. The π of the last fill is kept in the state, so judging all
    // 17 models at one π computes the lines once.
    if (!(gefuelltBei == v.druckverhaeltnis)) {
        // Indexed by model number; entry 0 is never filled here.
        for (int nr = 1; nr <= 17; ++nr) tabelle[nr] = gerade(geraden[nr - 1], v.druckverhaeltnis);
        gefuelltBei = v.druckverhaeltnis;
    }
    // at() throws std::out_of_range for a model number above 17. The value replaces the base-model
    // λ.
    v.liefergrad = tabelle.at(v.verdichterNr);
}

// Effective efficiency: c0 + c1·π + … + c6·π⁶ (c6 is zero but for one R507 model).
struct Polynom {
    // Coefficients left out of an initializer are zero, so rows with six entries are of degree 5.
    double c[7];
};
double polynom(const Polynom& p, double pi) {
    // Horner from the highest coefficient, c6, down to c0.
    double r = p.c[6];
    for (int i = 5; i >= 0; --i) r = r * pi + p.c[i];
    return r;
}

// Also the rows of R407C; models 7 and 9 share one row.
constexpr Polynom polynomeR22[17] = {
    {0.149929637, 0.335702564, -0.059934676, 0.004646879, -0.000164576, 2.17e-6},
    {0.154211462, 0.317294375, -0.052206799, 0.00371779, -0.000122318, 1.517e-6},
    {0.32042041, 0.260077132, -0.050231169, 0.004015038, -0.000143313, 1.884e-6},
    {0.314699443, 0.242912714, -0.036577478, 0.002378502, -7.3904e-5, 8.86e-7},
    {0.300785929, 0.262924016, -0.045250807, 0.00337639, -0.000117464, 1.536e-6},
    {0.248738566, 0.25405559, -0.038778899, 0.002798049, -9.8224e-5, 1.311e-6},
    {0.257418908, 0.250845948, -0.040418464, 0.00296752, -0.000101281, 1.297e-6},
    {0.233057366, 0.277988584, -0.043000956, 0.003122326, -0.000108214, 1.421e-6},
    {0.257418908, 0.250845948, -0.040418464, 0.00296752, -0.000101281, 1.297e-6},
    {0.247184276, 0.248756878, -0.038006147, 0.002717994, -9.1985e-5, 1.179e-6},
    {0.287946022, 0.1955434, -0.029942788, 0.002206998, -7.6774e-5, 1.003e-6},
    {0.213027994, 0.315984388, -0.057091449, 0.004524428, -0.000162726, 2.169e-6},
    {0.246644018, 0.255443392, -0.038910615, 0.002696958, -8.8275e-5, 1.097e-6},
    {0.265663561, 0.223449186, -0.034915655, 0.002540601, -8.6747e-5, 1.117e-6},
    {0.211073609, 0.305407953, -0.051133055, 0.003849521, -0.00013419, 1.748e-6},
    {0.253339898, 0.231678266, -0.035380143, 0.002552121, -8.6957e-5, 1.117e-6},
    {0.263546054, 0.215398141, -0.032964771, 0.002359374, -7.8881e-5, 9.88e-7},
};
constexpr Polynom polynomeR12[17] = {
    {-0.231642108, 0.713660169, -0.172824883, 0.017654303, -0.000820714, 1.425e-5},
    {-0.315966293, 0.841100525, -0.208167495, 0.023266536, -0.00122278, 2.426e-5},
    {-0.26270321, 0.725870393, -0.183570372, 0.020035738, -0.000994654, 1.8354e-5},
    {-0.324197481, 0.819061026, -0.203049467, 0.023140103, -0.001221002, 2.3965e-5},
    {-0.14803116, 0.562445299, -0.116266976, 0.011280901, -0.000522161, 9.211e-6},
    {-0.256577083, 0.630438879, -0.146619856, 0.017228379, -0.00096359, 2.0002e-5},
    {-0.211067167, 0.597227109, -0.144319636, 0.016622368, -0.000891729, 1.777e-5},
    {-0.30725271, 0.718960166, -0.173440016, 0.019230843, -0.000983855, 1.8724e-5},
    {-0.184061392, 0.545253356, -0.133363428, 0.015147963, -0.000797136, 1.5668e-5},
    {-0.21531564, 0.583176522, -0.133416281, 0.014511808, -0.000736257, 1.3902e-5},
    {-0.234064516, 0.622494357, -0.161649362, 0.019431183, -0.001073376, 2.198e-5},
    {-0.393270912, 0.79088618, -0.198174936, 0.022135709, -0.001134293, 2.175e-5},
    {-0.353204121, 0.738782995, -0.185476811, 0.021313303, -0.001130643, 2.2377e-5},
    {-0.264415625, 0.591895018, -0.137738631, 0.014905491, -0.00074923, 1.4127e-5},
    {-0.372638559, 0.734585275, -0.173329008, 0.018429048, -0.000908405, 1.6768e-5},
    {-0.260734328, 0.578899475, -0.134937233, 0.014830278, -0.00075864, 1.4487e-5},
    {-0.276976469, 0.617925766, -0.142797502, 0.015400104, -0.000773221, 1.4518e-5},
};
constexpr Polynom polynomeR134a[17] = {
    {0.015339237, 0.532053279, -0.122819288, 0.011415809, -0.000475602, 7.332e-6},
    {0.149915341, 0.395633324, -0.083150667, 0.007418973, -0.000307947, 4.815e-6},
    {0.158178821, 0.352008755, -0.073133604, 0.006052855, -0.000226429, 3.18e-6},
    {0.03474982, 0.498192204, -0.102216543, 0.008841259, -0.000351675, 5.262e-6},
    {0.164833541, 0.310481599, -0.051311095, 0.003816592, -0.000138203, 1.955e-6},
    {0.249701817, 0.200095845, -0.026914503, 0.001803722, -6.4747e-5, 9.54e-7},
    {0.185064761, 0.297500574, -0.060430542, 0.00551467, -0.000234849, 3.738e-6},
    {0.139225148, 0.342375237, -0.067353136, 0.006021425, -0.0002517, 3.944e-6},
    {0.083341961, 0.327489835, -0.066994534, 0.005999894, -0.000247394, 3.82e-6},
    {0.20462117, 0.263863614, -0.049206244, 0.004186912, -0.000168643, 2.577e-6},
    {0.268310294, 0.198023634, -0.040158717, 0.003666378, -0.000155722, 2.477e-6},
    {0.152567408, 0.367403109, -0.079041185, 0.007317289, -0.000307373, 4.776e-6},
    {-0.072414384, 0.476881346, -0.101139763, 0.009349338, -0.000393323, 6.146e-6},
    {-0.182129528, 0.510297741, -0.105703234, 0.009564918, -0.000396019, 6.105e-6},
    {-0.014478836, 0.426189421, -0.084079414, 0.007102153, -0.000276082, 4.041e-6},
    {-0.016414091, 0.369049976, -0.071515176, 0.00623043, -0.000253902, 3.898e-6},
    {0.005209095, 0.375012774, -0.070172902, 0.005745377, -0.000220866, 3.235e-6},
};
constexpr Polynom polynomeR507[17] = {
    {0.189837617, 0.343655158, -0.070478334, 0.006834557, -0.000306415, 5.058e-6},
    {0.208706152, 0.323610957, -0.056099053, 0.004533323, -0.000173203, 2.49e-6},
    {0.06642946, 0.510080574, -0.137775153, 0.017502006, -0.001147278, 3.7334e-5, -4.77e-7},
    {0.048987246, 0.515005284, -0.106323075, 0.009689735, -0.000403644, 6.242e-6},
    {0.086161813, 0.477385621, -0.097771296, 0.008984134, -0.000379771, 5.965e-6},
    {0.146876659, 0.381627581, -0.069850283, 0.005958115, -0.000239922, 3.634e-6},
    {0.148476148, 0.379551743, -0.070168032, 0.005981979, -0.000236697, 3.496e-6},
    {0.114395512, 0.406106504, -0.074218727, 0.00624628, -0.000246056, 3.649e-6},
    {0.174542921, 0.332158249, -0.059934501, 0.005165917, -0.000208282, 3.126e-6},
    {0.13588734, 0.376018677, -0.065736013, 0.00535951, -0.000205415, 2.961e-6},
    {0.22604952, 0.263811934, -0.041337073, 0.003247499, -0.000124265, 1.806e-6},
    {0.117958846, 0.40404097, -0.07466722, 0.006356261, -0.0002514, 3.724e-6},
    {0.109313124, 0.419934357, -0.079623686, 0.006927779, -0.00027901, 4.198e-6},
    {0.200955757, 0.308716983, -0.057516661, 0.005185205, -0.00021792, 3.403e-6},
    {0.086911569, 0.455471499, -0.090404326, 0.008150105, -0.000337, 5.174e-6},
    {0.217486499, 0.277762867, -0.043777182, 0.003335979, -0.000121727, 1.689e-6},
    {0.22640276, 0.261009074, -0.044478694, 0.003840985, -0.000158218, 2.44e-6},
};

void setzeGuetegrad(Verdichterzustand& v, const Polynom (&polynome)[17]) {
    // The row is the one Verdichtermodelle::zeile gives for the model.
    v.guetegrad = polynom(polynome[Verdichtermodelle::zeile(v.verdichterNr)], v.druckverhaeltnis);
}

}  // namespace

// Each refrigerant has its own table and its own stored π in the state, so a change of refrigerant
// never reads another refrigerant's cache. R407C fills its own table from the R22 lines.
void berechneLiefergradR22(Verdichterzustand& v) {
    fuelleTabelle(v, v.liefergradTabelleR22, v.liefergradTabelleR22Bei, geradenR22);
}
void berechneLiefergradR407C(Verdichterzustand& v) {
    fuelleTabelle(v, v.liefergradTabelleR407C, v.liefergradTabelleR407CBei, geradenR22);
}
void berechneLiefergradR507(Verdichterzustand& v) {
    fuelleTabelle(v, v.liefergradTabelleR507, v.liefergradTabelleR507Bei, geradenR507);
}
void berechneLiefergradR134aR12(Verdichterzustand& v) {
    fuelleTabelle(v, v.liefergradTabelleR134aR12, v.liefergradTabelleR134aR12Bei, geradenR134aR12);
}

void berechneGuetegradR22(Verdichterzustand& v) { setzeGuetegrad(v, polynomeR22); }
// R407C takes the R22 polynomials.
void berechneGuetegradR407C(Verdichterzustand& v) { setzeGuetegrad(v, polynomeR22); }
void berechneGuetegradR507(Verdichterzustand& v) { setzeGuetegrad(v, polynomeR507); }
void berechneGuetegradR134a(Verdichterzustand& v) { setzeGuetegrad(v, polynomeR134a); }
void berechneGuetegradR12(Verdichterzustand& v) { setzeGuetegrad(v, polynomeR12); }

void berechneVerdichterkennwerte(Verdichterzustand& v, KaeltemittelAuswahl kaeltemittelNr,
                                 double verdampfungstemperatur) {
    const auto& modell = v.modelle[v.verdichterNr];
    const double pi = v.druckverhaeltnis;

    // These three values, and the correction factor below, stay in the state for every
    // refrigerant, even where λ is later replaced.
    v.schadraumLiefergrad = basis(schadraumKoeffizienten, pi, modell.schadraum);
    v.guetegradFaktor = basis(guetegradKoeffizienten, pi, modell.schadraum);
    v.liefergradAbzug = basis(abzugKoeffizienten, pi, modell.hubvolumen);
    v.tieftemperaturFaktor = tieftemperaturFaktor(verdampfungstemperatur);
    // Example: a clearance λ of 0.85, a deduction of 0.03 and t0 of −10 °C (factor 1) give λ =
    // 0.82.
    v.liefergrad = v.tieftemperaturFaktor * (v.schadraumLiefergrad - v.liefergradAbzug);

    const std::optional<Kaeltemittel> kaeltemittel = kaeltemittelVon(kaeltemittelNr);
    // A choice that maps to no refrigerant ends the calculation with an exception, before any
    // efficiency is set.
    if (!kaeltemittel) throw std::out_of_range("kaeltemittelNr");
    switch (*kaeltemittel) {
        // For NH3 the return skips the ηi formula below, so ηi equals η here.
        case Kaeltemittel::nh3:  // the base model alone
            v.guetegrad = v.liefergrad * v.guetegradFaktor;
            v.innererGuetegrad = v.guetegrad;
            return;
        case Kaeltemittel::r22:
            // The line λ overwrites the base λ computed above, and η is taken from the same
            // model's polynomial.
            berechneLiefergradR22(v);
            berechneGuetegradR22(v);
            break;
        case Kaeltemittel::r134a:
            berechneLiefergradR134aR12(v);
            berechneGuetegradR134a(v);
            break;
        case Kaeltemittel::r12:
            berechneLiefergradR134aR12(v);
            berechneGuetegradR12(v);
            break;
        case Kaeltemittel::r507:
            berechneLiefergradR507(v);
            berechneGuetegradR507(v);
            break;
        case Kaeltemittel::r407c:
            berechneLiefergradR407C(v);
            berechneGuetegradR407C(v);
            break;
    }
    // ηi rests on the clearance λ, not on the line λ. Example: a clearance λ of 0.8 gives 0.64 +
    // 0.666·0.15 ≈ 0.740.
    v.innererGuetegrad = 0.64 + 0.666 * (v.schadraumLiefergrad - 0.65);
    // The floor takes over once the clearance λ falls below about 0.56.
    if (v.innererGuetegrad < 0.58) v.innererGuetegrad = 0.58;
}

}  // namespace vemora
