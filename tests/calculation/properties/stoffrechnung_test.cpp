// Property points whose vapour volumes are found together: each evaluation leaves the state
// bit for bit as the same evaluation one after the other on the state itself, also where the
// joint solve gives a volume up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calculation/properties/stoffrechnung.hpp"
#include "platform/forms/errors.hpp"

namespace vemora {
namespace {

const Stoffroutinen* const alleStoffe[] = {&stoffNH3, &stoffR134a, &stoffR22, &stoffR507, &stoffR12};

bool gleich(const Stoffzustand& a, const Stoffzustand& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A state at (tK, p) whose other fields hold what earlier evaluations might have left: a
// copy that took the state's place with a field of its own would show in them.
Stoffzustand bei(const Stoffroutinen& r, const Stoffkonstanten& k, double tK, double p) {
    Stoffzustand z{.saettigungsdruck = p,
                   .fluessigkeitsdichte = 1.25,
                   .dampfdruckSteigung = 0.125,
                   .spezVolumen = 12.5,
                   .reduzierteDichte = 0.5,
                   .zustandsDruck = 3.5,
                   .druckAbleitung = -0.25,
                   .enthalpie = 512.5,
                   .entropie = 2.25,
                   .riedelTerm = 0.75};
    Stoffrechnung(z, k, r).temperatur(tK);
    return z;
}

double saettigungsdruck(const Stoffroutinen& r, const Stoffkonstanten& k, double tK) {
    Stoffzustand z;
    Stoffrechnung rechnung(z, k, r);
    rechnung.temperatur(tK);
    rechnung.saettigungsdruck();
    return z.saettigungsdruck;
}

// The cycle's use: the suction state itself and two boiling points, evaluated with another
// evaluation of the state between them. The critical point makes the joint solve give the
// state's own volume up.
TEST(Stoffpunkte, StateAndBoilingPointsAsOneAfterTheOther) {
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        const Stoffzustand starts[] = {bei(*r, k, 270, saettigungsdruck(*r, k, 250)), bei(*r, k, k.tKrit, k.pKrit)};
        for (const Stoffzustand& start : starts) {
            Stoffzustand nacheinander = start, gemeinsam = start;
            Stoffrechnung a(nacheinander, k, *r), b(gemeinsam, k, *r);
            Stoffpunkte punkte(b);
            const auto dampf = punkte.zustandSelbst();
            const auto siedepunkt1 = punkte.siedepunktBei(310);
            const auto siedepunkt2 = punkte.siedepunktBei(300);
            punkte.dampfvolumen();

            a.dampf();
            punkte.dampf(dampf);
            EXPECT_TRUE(gleich(gemeinsam, nacheinander)) << r->name << " point 1";
            EXPECT_EQ(punkte.fluessigkeitsenthalpie(siedepunkt1), a.fluessigkeitsenthalpie(310)) << r->name;
            EXPECT_TRUE(gleich(gemeinsam, nacheinander)) << r->name << " at 310 K";
            for (Stoffrechnung* rechnung : {&a, &b}) {
                rechnung->temperatur(360);
                rechnung->dampfOhneEnthalpie();
                rechnung->enthalpie();
            }
            EXPECT_EQ(punkte.fluessigkeitsenthalpie(siedepunkt2), a.fluessigkeitsenthalpie(300)) << r->name;
            EXPECT_TRUE(gleich(gemeinsam, nacheinander)) << r->name << " at 300 K";
        }
    }
}

// The discharge search's use: points on the isobar, all of them or only some evaluated, with
// the enthalpy of the state worked out between them. At 250 K and 12.5 bar (R507: 225 K and
// 6.05 bar) a Newton step of NH3, R22 and R507 leaves the vapour branch (their step search
// takes over), which the joint solve gives up.
TEST(Stoffpunkte, PointsOnTheIsobarAsOneAfterTheOther) {
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        const double pKond = saettigungsdruck(*r, k, 310);
        struct Fall {
            double p;
            std::vector<double> temperaturen;
            std::vector<int> ausgewertet;
        };
        std::vector<Fall> faelle = {{pKond, {350, 340}, {0, 1}}, {pKond, {350, 340, 345}, {1, 2}}, {pKond, {350, 360}, {1}}};
        if (r == &stoffR507) faelle.push_back({6.05, {225, 330}, {0, 1}});
        if (r == &stoffNH3 || r == &stoffR22) faelle.push_back({12.5, {250, 330}, {0, 1}});
        for (const Fall& c : faelle) {
            Stoffzustand nacheinander = bei(*r, k, 320, c.p), gemeinsam = nacheinander;
            Stoffrechnung a(nacheinander, k, *r), b(gemeinsam, k, *r);
            Stoffpunkte punkte(b);
            std::vector<Stoffpunkte::Isobarenpunkt> isobare;
            for (double tK : c.temperaturen) isobare.push_back(punkte.isobareBei(tK));
            punkte.dampfvolumen();
            for (int nr : c.ausgewertet) {
                a.temperatur(c.temperaturen[nr]);
                a.dampfOhneEnthalpie();
                punkte.dampfOhneEnthalpie(isobare[nr]);
                EXPECT_TRUE(gleich(gemeinsam, nacheinander)) << r->name << " at " << c.temperaturen[nr];
                a.enthalpie();
                b.enthalpie();
            }
        }
    }
}

// Volumes the joint solve gives up whose iterations do not settle (a pressure or a temperature
// that is no number): the joint solve throws nothing, each point's evaluation throws in its
// turn, as the evaluation on the state itself does.
TEST(Stoffpunkte, AnIterationThatDoesNotSettleThrowsWhenItsPointIsEvaluated) {
    const double keineZahl = std::nan("");
    for (const Stoffroutinen* r : alleStoffe) {
        Stoffkonstanten k;
        r->setzeKonstanten(k);
        auto keineKonvergenz = [&](const std::function<void()>& auswertung, const char* was) {
            try {
                auswertung();
                ADD_FAILURE() << r->name << " " << was << " returned";
            } catch (const forms::RuntimeError& e) {
                EXPECT_EQ(e.number(), fehlerKeineKonvergenz) << r->name << " " << was;
                EXPECT_NE(std::string(e.what()).find(r->name), std::string::npos) << e.what();
            }
        };
        Stoffzustand z = bei(*r, k, 260, keineZahl);
        Stoffrechnung rechnung(z, k, *r);
        Stoffpunkte punkte(rechnung);
        const auto dampf = punkte.zustandSelbst();
        const auto isobare = punkte.isobareBei(300);
        const auto siedepunkt = punkte.siedepunktBei(keineZahl);
        EXPECT_NO_THROW(punkte.dampfvolumen()) << r->name;
        keineKonvergenz([&] { punkte.dampf(dampf); }, "state itself");
        keineKonvergenz([&] { punkte.dampfOhneEnthalpie(isobare); }, "point on the isobar");
        keineKonvergenz([&] { punkte.fluessigkeitsenthalpie(siedepunkt); }, "boiling point");
    }
}

}  // namespace
}  // namespace vemora
