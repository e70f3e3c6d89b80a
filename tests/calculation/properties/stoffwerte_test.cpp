#include "calculation/properties/stoffwerte.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calculation/properties/stoffrechnung.hpp"
#include "calculation/properties/stoffwerte_intern.hpp"
#include "platform/forms/errors.hpp"

namespace vemora {
namespace {

Stoffzustand beiTemperatur(const Stoffroutinen& r, const Stoffkonstanten& k, double tK) {
    Stoffzustand z;
    Stoffrechnung(z, k, r).temperatur(tK);
    return z;
}

Stoffzustand bei(const Stoffroutinen& r, const Stoffkonstanten& k, double tK, double p) {
    Stoffzustand z = beiTemperatur(r, k, tK);
    z.saettigungsdruck = p;
    return z;
}

struct Saettigung {
    double p, rho, v, h, s, hFluessig, sFluessig;
};

// Saturated state in the calling order of the cycle, with the liquid from the Clapeyron latent heat.
Saettigung saettigung(const Stoffroutinen& r, const Stoffkonstanten& k, double tK) {
    Stoffzustand z;
    Stoffrechnung rechnung(z, k, r);
    rechnung.temperatur(tK);
    rechnung.kondensator();
    const double latent = rechnung.verdampfungswaerme();
    r.entropie(z, k);
    return {z.saettigungsdruck, z.fluessigkeitsdichte, z.spezVolumen, z.enthalpie, z.entropie,
            z.enthalpie - latent, z.entropie - latent / tK};
}

// A reference value with as many decimals as it is given to.
struct Ref {
    double wert;
    int stellen;
};

void erwarte(const char* was, double ist, Ref soll) {
    const double halbeStelle = 0.5 * std::pow(10.0, -soll.stellen) + 1e-12;
    EXPECT_NEAR(ist, soll.wert, halbeStelle) << was;
}

struct Nullgrad {
    const Stoffroutinen* stoff;
    Ref p, rho, v, h, s, hFluessig, sFluessig;
};

class SaettigungBeiNullGrad : public testing::TestWithParam<Nullgrad> {};

// The reference constants put the saturated liquid at 0 °C at 200 kJ/kg and 1 kJ/(kg K); a
// wrong digit anywhere in a set shows in one of the columns.
TEST_P(SaettigungBeiNullGrad, MatchesTheReferenceTable) {
    const Nullgrad& c = GetParam();
    Stoffkonstanten k;
    c.stoff->setzeKonstanten(k);
    const Saettigung s = saettigung(*c.stoff, k, 273.15);
    erwarte("p_s", s.p, c.p);
    erwarte("rho'", s.rho, c.rho);
    erwarte("v''", s.v, c.v);
    erwarte("h''", s.h, c.h);
    erwarte("s''", s.s, c.s);
    erwarte("h'", s.hFluessig, c.hFluessig);
    erwarte("s'", s.sFluessig, c.sFluessig);
}

INSTANTIATE_TEST_SUITE_P(
    FuenfKaeltemittel, SaettigungBeiNullGrad,
    testing::Values(
        Nullgrad{&stoffNH3, {4.3017, 4}, {0.62511, 5}, {287.31, 2}, {1457.22, 2}, {5.6026, 4}, {200.01, 2}, {1.0000, 4}},
        Nullgrad{&stoffR134a, {2.9291, 4}, {1.2955, 4}, {69.009, 3}, {397.56, 2}, {1.7233, 4}, {200.00, 2}, {1.0000, 4}},
        Nullgrad{&stoffR22, {4.9796, 4}, {1.2859, 4}, {47.184, 3}, {404.93, 2}, {1.7503, 4}, {199.99, 2}, {1.0000, 4}},
        Nullgrad{&stoffR507, {6.2926, 4}, {1.1537, 4}, {30.564, 3}, {359.94, 2}, {1.5855, 4}, {200.00, 2}, {1.0000, 4}},
        Nullgrad{&stoffR12, {3.0890, 4}, {1.3960, 4}, {55.678, 3}, {352.54, 2}, {1.5585, 4}, {200.00, 2}, {1.0000, 4}}),
    [](const auto& fall) { return std::string(fall.param.stoff->name); });

const Stoffroutinen* const alleStoffe[] = {&stoffNH3, &stoffR134a, &stoffR22, &stoffR507, &stoffR12};

// Every field an NH3 routine reads is rewritten by the NH3 set, also the ones the R22 set
// fills with coefficients of its own model.
TEST(Koeffizientensaetze, ReloadingASetAfterAnotherGivesTheSameResults) {
    for (const Stoffroutinen* erster : alleStoffe) {
        Stoffkonstanten frisch;
        erster->setzeKonstanten(frisch);
        const Saettigung vorher = saettigung(*erster, frisch, 250.0);
        for (const Stoffroutinen* zweiter : alleStoffe) {
            Stoffkonstanten k;
            erster->setzeKonstanten(k);
            zweiter->setzeKonstanten(k);
            erster->setzeKonstanten(k);
            const Saettigung nachher = saettigung(*erster, k, 250.0);
            EXPECT_EQ(nachher.v, vorher.v) << erster->name << " after " << zweiter->name;
            EXPECT_EQ(nachher.h, vorher.h) << erster->name << " after " << zweiter->name;
            EXPECT_EQ(nachher.s, vorher.s) << erster->name << " after " << zweiter->name;
            EXPECT_EQ(nachher.rho, vorher.rho) << erster->name << " after " << zweiter->name;
        }
    }
}

// At the critical point the vapour volume is the critical volume, without a step. Elsewhere
// on the critical isotherm the vapour is found like at any other temperature: the discharge
// search of R12 (critical at exactly 112 °C) meets such states.
TEST(Dampfvolumen, AtTheCriticalTemperatureOnlyTheCriticalPressureGivesTheCriticalPoint) {
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        const bool r22 = r == &stoffR22;
        const double vKrit = r22 ? k.restKoeffB3 : 1 / k.dichteKrit;

        Stoffzustand z = bei(*r, k, k.tKrit, k.pKrit);
        z.spezVolumen = -1;
        z.reduzierteDichte = -1;
        r->dampfvolumen(z, k);
        EXPECT_EQ(z.spezVolumen, vKrit) << r->name;
        EXPECT_EQ(z.zustandsDruck, k.pKrit) << r->name;
        EXPECT_EQ(z.druckAbleitung, 0.0) << r->name;
        if (!r22) {
            EXPECT_EQ(z.reduzierteDichte, 1.0) << r->name;
        }

        for (double anteil : {0.3, 0.9}) {
            const double p = anteil * k.pKrit;
            Stoffzustand d = bei(*r, k, k.tKrit, p);
            r->dampfvolumen(d, k);
            EXPECT_GT(d.spezVolumen, 1.5 * vKrit) << r->name << " " << p;
            EXPECT_NEAR(d.zustandsDruck, p, 1e-4 * p) << r->name << " " << p;
            EXPECT_LT(d.druckAbleitung, 0) << r->name << " " << p;
        }
    }
}

// Well above the saturation pressure a Newton step from the vapour start leaves the vapour
// branch; the step search then finds the liquid-like root. NH3 and R22 keep the search result
// even where it misses their Newton tolerance.
TEST(Dampfvolumen, NH3AndR22KeepTheStepSearchResult) {
    struct Fall {
        const Stoffroutinen* stoff;
        void (*suche)(Stoffzustand&, const Stoffkonstanten&);
        double tK, p;
        bool relativ;
        double newtonToleranz;
    };
    for (const Fall& c : {Fall{&stoffNH3, sucheDampfvolumenNH3, 250, 12.5, true, 0.00003},
                          Fall{&stoffR22, sucheDampfvolumenR22, 250, 12.5, false, 0.0001}}) {
        Stoffkonstanten k;
        c.stoff->setzeKonstanten(k);
        Stoffzustand newton = bei(*c.stoff, k, c.tK, c.p), suche = newton;
        c.stoff->dampfvolumen(newton, k);
        c.suche(suche, k);
        EXPECT_EQ(newton.spezVolumen, suche.spezVolumen) << c.stoff->name;
        EXPECT_EQ(newton.zustandsDruck, suche.zustandsDruck) << c.stoff->name;
        const double fehler = std::abs(newton.zustandsDruck - c.p) / (c.relativ ? c.p : 1.0);
        EXPECT_GT(fehler, c.newtonToleranz) << c.stoff->name;
        EXPECT_LT(std::abs(newton.zustandsDruck - c.p), 0.001) << c.stoff->name;
    }
}

// R507 goes on with Newton from the search result and so ends within its own tolerance on the
// same root.
TEST(Dampfvolumen, R507ContinuesNewtonFromTheStepSearchResult) {
    Stoffkonstanten k;
    stoffR507.setzeKonstanten(k);
    const double p = 6.05;
    Stoffzustand newton = bei(stoffR507, k, 225, p), suche = newton;
    stoffR507.dampfvolumen(newton, k);
    sucheDampfvolumenR507(suche, k);
    EXPECT_GT(std::abs(suche.zustandsDruck - p) / p, 0.0001);
    EXPECT_LT(std::abs(newton.zustandsDruck - p) / p, 0.0001);
    EXPECT_NE(newton.spezVolumen, suche.spezVolumen);
    EXPECT_NEAR(newton.spezVolumen, suche.spezVolumen, 1e-6 * suche.spezVolumen);
}

// Vapour volumes found side by side: each solved state is bit for bit the state the routine
// alone leaves, also next to states the side-by-side steps give up (the critical point, a step
// that leaves the vapour branch, a pressure that is no number). A state given up keeps its
// temperatures and pressure, so that the routine alone, called on it afterwards, finds its
// volume as from the start.
TEST(DampfvolumenGemeinsam, EachSolvedStateAsTheRoutineAloneLeavesIt) {
    auto gleich = [](const Stoffzustand& a, const Stoffzustand& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        Stoffzustand satt250 = beiTemperatur(*r, k, 250), satt320 = beiTemperatur(*r, k, 320);
        r->dampfdruck(satt250, k);
        r->dampfdruck(satt320, k);
        const Stoffzustand ueberhitzt = bei(*r, k, 300, satt250.saettigungsdruck);
        const Stoffzustand kritisch = bei(*r, k, k.tKrit, k.pKrit);
        const Stoffzustand keineZahl = bei(*r, k, 260, std::nan(""));
        // Newton steps from the vapour start that leave the vapour branch (see above)
        const bool suche = r == &stoffNH3 || r == &stoffR22 || r == &stoffR507;
        const Stoffzustand flucht = r == &stoffR507 ? bei(*r, k, 225, 6.05) : bei(*r, k, 250, 12.5);

        struct Gruppe {
            std::vector<Stoffzustand> zustaende;
            unsigned geloest;
        };
        std::vector<Gruppe> gruppen = {{{satt250, ueberhitzt, satt320}, 0b111u},
                                       {{ueberhitzt, satt320}, 0b11u},
                                       {{satt320}, 0b1u},
                                       {{kritisch, satt250, keineZahl}, 0b010u}};
        if (suche) gruppen.push_back({{satt250, flucht}, 0b01u});
        for (Gruppe& g : gruppen) {
            const std::vector<Stoffzustand> vorher = g.zustaende;
            std::vector<Stoffzustand*> zeiger;
            for (Stoffzustand& z : g.zustaende) zeiger.push_back(&z);
            const unsigned geloest = r->dampfvolumenGemeinsam(zeiger.data(), static_cast<int>(zeiger.size()), k);
            EXPECT_EQ(geloest, g.geloest) << r->name;
            for (std::size_t i = 0; i < vorher.size(); ++i) {
                if (std::isnan(vorher[i].saettigungsdruck)) continue;
                Stoffzustand allein = vorher[i];
                r->dampfvolumen(allein, k);
                if (!(geloest & (1u << i))) r->dampfvolumen(g.zustaende[i], k);
                EXPECT_TRUE(gleich(g.zustaende[i], allein)) << r->name << " state " << i << " of " << vorher.size();
            }
        }
    }
}

// An iteration that cannot settle (here: a pressure that is no number) ends with a run-time
// error that names the refrigerant, instead of running on.
TEST(Dampfvolumen, AnIterationThatDoesNotSettleThrows) {
    struct Fall {
        const Stoffroutinen* stoff;
        void (*routine)(Stoffzustand&, const Stoffkonstanten&);
    };
    for (const Fall& c : {Fall{&stoffNH3, stoffNH3.dampfvolumen}, Fall{&stoffR134a, stoffR134a.dampfvolumen},
                          Fall{&stoffR22, stoffR22.dampfvolumen}, Fall{&stoffR507, stoffR507.dampfvolumen},
                          Fall{&stoffR12, stoffR12.dampfvolumen}, Fall{&stoffNH3, sucheDampfvolumenNH3},
                          Fall{&stoffR22, sucheDampfvolumenR22}, Fall{&stoffR507, sucheDampfvolumenR507}}) {
        Stoffkonstanten k;
        c.stoff->setzeKonstanten(k);
        Stoffzustand z = bei(*c.stoff, k, 260, std::nan(""));
        try {
            c.routine(z, k);
            ADD_FAILURE() << c.stoff->name << " returned";
        } catch (const forms::RuntimeError& e) {
            EXPECT_EQ(e.number(), fehlerKeineKonvergenz) << c.stoff->name;
            EXPECT_NE(std::string(e.what()).find(c.stoff->name), std::string::npos) << e.what();
        }
    }
}

// The slope routines agree with the derivative of the vapour-pressure curve they belong to.
TEST(Dampfdrucksteigung, IsTheDerivativeOfTheVapourPressure) {
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        for (double tK : {233.15, 273.15, 323.15}) {
            auto druck = [&](double t) {
                Stoffzustand z = beiTemperatur(*r, k, t);
                r->dampfdruck(z, k);
                return z.saettigungsdruck;
            };
            Stoffzustand z = beiTemperatur(*r, k, tK);
            r->dampfdruck(z, k);
            r->dampfdruckSteigung(z, k);
            const double h = 0.01;
            const double numerisch = (druck(tK + h) - druck(tK - h)) / (2 * h);
            EXPECT_NEAR(z.dampfdruckSteigung, numerisch, 1e-6 * numerisch) << r->name << " at " << tK;
        }
    }
}

// The R22 slope takes the Riedel term and the pressure from the vapour-pressure call before it:
// with those of another temperature it gives another value.
TEST(Dampfdrucksteigung, R22ReadsTheRiedelTermOfTheVapourPressureCall) {
    Stoffkonstanten k;
    stoffR22.setzeKonstanten(k);
    Stoffzustand richtig = beiTemperatur(stoffR22, k, 273.15);
    stoffR22.dampfdruck(richtig, k);
    stoffR22.dampfdruckSteigung(richtig, k);

    Stoffzustand fremd = beiTemperatur(stoffR22, k, 340.0);
    stoffR22.dampfdruck(fremd, k);
    Stoffzustand gemischt = beiTemperatur(stoffR22, k, 273.15);
    gemischt.saettigungsdruck = richtig.saettigungsdruck;
    gemischt.riedelTerm = fremd.riedelTerm;
    stoffR22.dampfdruckSteigung(gemischt, k);
    EXPECT_GT(std::abs(gemischt.dampfdruckSteigung / richtig.dampfdruckSteigung - 1), 1e-3);
}

// The enthalpy's p·v term is taken with saettigungsdruck, whatever pressure the volume was
// found for.
TEST(Enthalpie, PvTermUsesSaettigungsdruck) {
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        Stoffzustand z = bei(*r, k, 300, 3.0);
        r->dampfvolumen(z, k);
        r->enthalpie(z, k);
        const double h = z.enthalpie;
        z.saettigungsdruck = 4.0;
        r->enthalpie(z, k);
        // R22 writes p·v through its critical constants: 0.1 to within 0.1 %.
        EXPECT_NEAR(z.enthalpie - h, 0.1 * 1.0 * z.spezVolumen, 1e-3 * z.spezVolumen) << r->name;
    }
}

TEST(Stoffroutinen, SelectorPicksTheRefrigerantOfBothCompressorLines) {
    const Stoffroutinen* erwartet[] = {&stoffNH3, &stoffR134a, &stoffR22, &stoffR507, &stoffR12, &stoffR134a,
                                       &stoffR22, &stoffR507, &stoffR12, nullptr, nullptr};
    for (int nr = 0; nr <= 10; ++nr) EXPECT_EQ(stoffroutinenFuer(nr), erwartet[nr]) << nr;
    EXPECT_EQ(stoffroutinenFuer(-1), nullptr);
    EXPECT_EQ(stoffroutinenFuer(11), nullptr);
}

}  // namespace
}  // namespace vemora
