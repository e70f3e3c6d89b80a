#include "calculation/cycle/kreisprozess.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calculation/properties/stoffrechnung.hpp"
#include "diagram/rahmen.hpp"
#include "platform/forms/errors.hpp"
#include "platform/forms/format.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

using test::RecordingWindow;

// Temperatures in °C and K differences, as the user sets them; converted to the half-unit bar
// values here.
struct Eingabe {
    double t0, tc, dTh, dTu;
    int q10 = 5, q1 = 0, q00 = 0;
};

void stelleEin(RecordingWindow& fenster, const Eingabe& e) {
    fenster.values["t0"] = static_cast<int>(std::lround(e.t0 * 2));
    fenster.values["tc"] = static_cast<int>(std::lround(e.tc * 2));
    fenster.values["dTh"] = static_cast<int>(std::lround(e.dTh * 2));
    fenster.values["dTu"] = static_cast<int>(std::lround(e.dTu * 2));
    fenster.values["q10"] = e.q10;
    fenster.values["q1"] = e.q1;
    fenster.values["q00"] = e.q00;
}

// A fresh property state at (T, p), evaluated apart from the cycle's own sequence.
Stoffzustand dampfBei(const Stoffroutinen& r, const Stoffkonstanten& k, double tC, double p) {
    Stoffzustand z;
    Stoffrechnung rechnung(z, k, r);
    rechnung.temperatur(tC + 273.15);
    z.saettigungsdruck = p;
    rechnung.dampf();
    return z;
}

double saettigungsdruck(const Stoffroutinen& r, const Stoffkonstanten& k, double tC) {
    Stoffzustand z;
    Stoffrechnung rechnung(z, k, r);
    rechnung.temperatur(tC + 273.15);
    rechnung.saettigungsdruck();
    return z.saettigungsdruck;
}

struct Betriebspunkt {
    int kaeltemittelNr;
    Eingabe e;
};

class Betriebspunkte : public testing::TestWithParam<Betriebspunkt> {};

// Each state point is the property state it claims to be, evaluated afresh; the cycle
// quantities follow from them.
TEST_P(Betriebspunkte, StatePointsAndCycleQuantitiesAreConsistent) {
    const Betriebspunkt& c = GetParam();
    Programmzustand zustand;
    zustand.kaeltemittelNr = c.kaeltemittelNr;
    RecordingWindow fenster;
    stelleEin(fenster, c.e);
    berechneKreisprozess(zustand, fenster);

    const Kreisprozess& k = zustand.kreis;
    const Stoffroutinen& r = *stoffroutinenFuer(c.kaeltemittelNr);
    const Stoffkonstanten& kon = zustand.konstanten;

    EXPECT_EQ(k.verdampfungstemperatur, c.e.t0);
    EXPECT_EQ(k.verfluessigungstemperatur, c.e.tc);
    EXPECT_EQ(k.sauggastemperatur, c.e.t0 + c.e.dTh);
    EXPECT_EQ(k.unterkuehlung, c.e.dTu);
    EXPECT_DOUBLE_EQ(k.sollKaelteleistung, 10 * c.e.q10 + c.e.q1 + 0.1 * c.e.q00);

    EXPECT_DOUBLE_EQ(k.verdampfungsdruck, saettigungsdruck(r, kon, c.e.t0));
    EXPECT_DOUBLE_EQ(k.verfluessigungsdruck, saettigungsdruck(r, kon, c.e.tc));

    const Stoffzustand p1 = dampfBei(r, kon, k.sauggastemperatur, k.verdampfungsdruck);
    EXPECT_NEAR(k.volumen1, p1.spezVolumen, 1e-9 * p1.spezVolumen);
    EXPECT_NEAR(k.enthalpie1, p1.enthalpie, 1e-9 * p1.enthalpie);
    EXPECT_NEAR(k.entropie1, p1.entropie, 1e-9);

    // point 2 lies on the isentrope through point 1, within the search tolerance
    const Stoffzustand p2 = dampfBei(r, kon, k.endtemperaturIsentrop, k.verfluessigungsdruck);
    EXPECT_LT(std::abs(p2.entropie - k.entropie1), 0.0001);
    EXPECT_NEAR(k.enthalpie2, p2.enthalpie, 1e-9 * p2.enthalpie);
    EXPECT_NEAR(k.volumen2, p2.spezVolumen, 1e-9 * p2.spezVolumen);
    EXPECT_GT(k.endtemperaturIsentrop, c.e.tc);

    EXPECT_EQ(k.fluessigEnthalpieTc, k.enthalpie3);
    if (c.e.dTu == 0) {
        EXPECT_EQ(k.unterkuehlungsEnthalpie, 0.0);
    } else {
        EXPECT_GT(k.unterkuehlungsEnthalpie, 0.0);
    }

    // The cycle quantities obey the balances of the cycle, with the states evaluated afresh:
    // the liquid reaches the valve saturated at tc − Δtu and leaves it with the same enthalpy;
    // the compressor's isentropic work is the enthalpy rise from point 1 to point 2; what the
    // evaporator and the compressor take in, the condenser gives off.
    const double h3 = k.enthalpie3 - k.unterkuehlungsEnthalpie;
    Stoffzustand fluessig;
    const double hFluessig = Stoffrechnung(fluessig, kon, r).fluessigkeitsenthalpie(c.e.tc - c.e.dTu + 273.15);
    auto etwa = [](double ist, double soll) { EXPECT_NEAR(ist, soll, 1e-9 * std::abs(soll)); };
    etwa(h3, hFluessig);
    etwa(k.spezKaelteleistung, p1.enthalpie - hFluessig);
    etwa(k.spezArbeitIsentrop, p2.enthalpie - p1.enthalpie);
    etwa(k.spezKondensatorleistung, k.spezKaelteleistung + k.spezArbeitIsentrop);
    // The mass flow carries the required capacity, and so does the volume flow at suction
    // with the volumetric capacity; the powers balance like the specific quantities.
    etwa(k.sollMassenstrom * k.spezKaelteleistung / 3600, k.sollKaelteleistung);
    etwa(k.sollVolumenstrom * k.volKaelteleistung / 3600, k.sollKaelteleistung);
    etwa(k.sollVolumenstrom, k.sollMassenstrom * p1.spezVolumen / 1000);
    etwa(k.kondensatorleistungTheor, k.sollKaelteleistung + k.leistungIsentrop);
    etwa(k.leistungszahlIsentrop * k.leistungIsentrop, k.sollKaelteleistung);
    etwa(k.leistungszahlIsentrop, k.spezKaelteleistung / k.spezArbeitIsentrop);
    EXPECT_GT(k.leistungszahlIsentrop, 1.0);

    // the sketch: the four lines close the cycle on the refrigerant's frame
    const Diagrammrahmen& rahmen = rahmenFuer(c.kaeltemittelNr);
    const auto& kond = fenster.lines.at("kond");
    const auto& komp = fenster.lines.at("komp");
    EXPECT_FLOAT_EQ(*kond.y1, static_cast<float>(diagrammY(rahmen, k.verfluessigungsdruck)));
    EXPECT_FLOAT_EQ(*kond.x1, static_cast<float>(diagrammX(rahmen, h3)));
    EXPECT_FLOAT_EQ(*komp.x1, static_cast<float>(diagrammX(rahmen, k.enthalpie1)));
    EXPECT_FLOAT_EQ(*komp.y1, static_cast<float>(diagrammY(rahmen, k.verdampfungsdruck)));
    EXPECT_EQ(*komp.x2, *kond.x2);
    EXPECT_EQ(*komp.y2, *kond.y2);
    EXPECT_EQ(fenster.text("Text17"), forms::formatNumber(k.enthalpie1, "####", zustand.gebietsschema));
}

INSTANTIATE_TEST_SUITE_P(
    InnerhalbDerEingabegrenzen, Betriebspunkte,
    testing::Values(Betriebspunkt{0, {-10, 35, 5, 2}}, Betriebspunkt{0, {-30, 60, 25, 6, 25, 9, 9}},
                    Betriebspunkt{0, {15, 25, 0, 0, 0, 0, 1}}, Betriebspunkt{1, {-10, 40, 20, 3}},
                    Betriebspunkt{5, {-30, 70, 60, 6}}, Betriebspunkt{1, {15, 25.5, 0, 0}},
                    Betriebspunkt{2, {-45, 40, 20, 0}}, Betriebspunkt{6, {5, 55, 10, 4.5}},
                    Betriebspunkt{3, {-45, 30, 20, 2}}, Betriebspunkt{7, {5, 52, 0, 6}},
                    Betriebspunkt{4, {-40, 70, 60, 0}}, Betriebspunkt{8, {0, 45, 0.5, 0.5}},
                    // the discharge search of R12 passes its critical temperature, 112 °C, exactly
                    Betriebspunkt{4, {-40, 12, 60, 0}}, Betriebspunkt{8, {-20, 37, 60, 0}}),
    [](const auto& fall) { return "Nr" + std::to_string(fall.index); });

const Stoffroutinen* const eigeneStoffe[] = {&stoffNH3, &stoffR134a, &stoffR22, &stoffR507, &stoffR12};

// Anchored in the reference states: saturated suction vapour at 0 °C, and liquid subcooled to
// 0 °C, whose enthalpy the reference constants put at 200 kJ/kg.
TEST(Kreisprozess, SaturatedSuctionAndSubcooledLiquidAtZeroMatchTheReferenceStates) {
    struct Fall {
        int nr;
        double h1, v1, h3;
    };
    for (const Fall& c : {Fall{0, 1457.22, 287.31, 200.01}, Fall{1, 397.56, 69.009, 200.00},
                          Fall{2, 404.93, 47.184, 199.99}, Fall{3, 359.94, 30.564, 200.00},
                          Fall{4, 352.54, 55.678, 200.00}}) {
        Programmzustand zustand;
        zustand.kaeltemittelNr = c.nr;
        RecordingWindow fenster;
        stelleEin(fenster, {0, 5, 0, 5});
        berechneKreisprozess(zustand, fenster);
        const Kreisprozess& k = zustand.kreis;
        EXPECT_EQ(k.sauggastemperatur, 0.0) << c.nr;
        EXPECT_NEAR(k.enthalpie1, c.h1, 0.005) << c.nr;
        EXPECT_NEAR(k.volumen1, c.v1, 0.005) << c.nr;
        EXPECT_NEAR(k.enthalpie3 - k.unterkuehlungsEnthalpie, c.h3, 0.005) << c.nr;
        EXPECT_NEAR(k.spezKaelteleistung, c.h1 - c.h3, 0.011) << c.nr;
    }
}

// Subcooling adds the same enthalpy drop to q0 and qc and moves point 3, point 4, their labels
// and the dotted lines at them left by hSkala · Δhu; the rest of the sketch stays.
TEST(Kreisprozess, SubcoolingShiftsPointThreeLeft) {
    for (int nr : {0, 2}) {
        auto rechne = [nr](double dTu) {
            std::pair<Programmzustand, RecordingWindow> r;
            r.first.kaeltemittelNr = nr;
            stelleEin(r.second, {-10, 40, 10, dTu});
            berechneKreisprozess(r.first, r.second);
            return r;
        };
        auto [ohne, fOhne] = rechne(0);
        auto [mit, fMit] = rechne(6);
        const double dhu = mit.kreis.unterkuehlungsEnthalpie;
        ASSERT_GT(dhu, 0) << nr;
        EXPECT_EQ(ohne.kreis.unterkuehlungsEnthalpie, 0.0);
        EXPECT_NEAR(mit.kreis.spezKaelteleistung - ohne.kreis.spezKaelteleistung, dhu, 1e-9);
        EXPECT_NEAR(mit.kreis.spezKondensatorleistung - ohne.kreis.spezKondensatorleistung, dhu, 1e-9);
        EXPECT_EQ(mit.kreis.enthalpie3, ohne.kreis.enthalpie3);

        const double verschiebung = rahmenFuer(nr).hSkala * dhu;
        auto links = [&](const char* name, auto feld) {
            EXPECT_NEAR(*(fOhne.lines.at(name).*feld) - *(fMit.lines.at(name).*feld), verschiebung, 0.01)
                << nr << " " << name;
        };
        using L = Hauptfenster::Linie;
        links("kond", &L::x1);
        links("Vapor", &L::x1);
        links("expan", &L::x1);
        links("expan", &L::x2);
        links("Linie3", &L::x2);
        links("Linie5", &L::x2);
        links("Linie6", &L::x2);
        links("Linie7", &L::x1);
        links("Linie7", &L::x2);
        for (const char* name : {"Text12", "Text13", "Text16"})
            EXPECT_NEAR(*fOhne.places.at(name).left - *fMit.places.at(name).left, verschiebung, 0.01) << name;
        EXPECT_EQ(*fOhne.lines.at("komp").x1, *fMit.lines.at("komp").x1);
        EXPECT_EQ(*fOhne.lines.at("kond").x2, *fMit.lines.at("kond").x2);
        EXPECT_EQ(fMit.text("Text16"), forms::formatNumber(mit.kreis.enthalpie3 - dhu, "####", mit.gebietsschema));
    }
}

// R407C takes its state points from the property library: the suction state without superheat
// is the dew point, the subcooling lies in point 3 itself, and the guide lines of t0 and tc
// end at the dew points.
TEST(Kreisprozess, R407CPathAndItsDewPointGuideLines) {
    struct Fall {
        int nr;
        Eingabe e;
    };
    for (const Fall& c : {Fall{9, {-10, 40, 0, 0}}, Fall{10, {-10, 40, 10, 3}}, Fall{9, {5, 50, 0, 6}}}) {
        Programmzustand zustand;
        zustand.kaeltemittelNr = c.nr;
        zustand.projekt.programmPfad = VEMORA_BIN_DIR "/";  // the property library lies there
        RecordingWindow f;
        stelleEin(f, c.e);
        berechneKreisprozess(zustand, f);

        const Kreisprozess& k = zustand.kreis;
        const R407CZustand& r = zustand.r407c;
        EXPECT_EQ(k.sauggastemperatur, c.e.t0 + c.e.dTh);
        EXPECT_EQ(k.unterkuehlungsEnthalpie, 0.0);
        if (c.e.dTh == 0) {
            EXPECT_EQ(k.enthalpie1, r.enthalpieA);
        } else {
            EXPECT_GT(k.enthalpie1, r.enthalpieA);
        }
        if (c.e.dTu == 0) {
            EXPECT_EQ(k.enthalpie3, r.enthalpieC);
        } else {
            EXPECT_LT(k.enthalpie3, r.enthalpieC);
        }
        EXPECT_DOUBLE_EQ(k.spezKaelteleistung, k.enthalpie1 - k.enthalpie3);
        EXPECT_DOUBLE_EQ(k.spezKondensatorleistung, k.enthalpie2 - k.enthalpie3);
        EXPECT_GT(k.enthalpie2, k.enthalpie1);

        ASSERT_GT(r.enthalpieA, 0);
        EXPECT_FLOAT_EQ(*f.lines.at("Linie4").x1, static_cast<float>(diagrammX(rahmenHalogen, r.enthalpieA)));
        EXPECT_FLOAT_EQ(*f.lines.at("Linie2").x1, static_cast<float>(diagrammX(rahmenHalogen, r.enthalpieB)));
        EXPECT_FLOAT_EQ(*f.lines.at("Linie4").y1, static_cast<float>(diagrammY(rahmenHalogen, k.verdampfungsdruck)));
        EXPECT_FLOAT_EQ(*f.lines.at("komp").x1, static_cast<float>(diagrammX(rahmenHalogen, k.enthalpie1)));
    }
}

// A cycle given by its state points, for the placement rules of the sketch.
Programmzustand skizze(int nr, double p0, double pc, double h1, double h2, double h3) {
    Programmzustand z;
    z.kaeltemittelNr = nr;
    z.kreis.verdampfungsdruck = p0;
    z.kreis.verfluessigungsdruck = pc;
    z.kreis.enthalpie1 = h1;
    z.kreis.enthalpie2 = h2;
    z.kreis.enthalpie3 = h3;
    z.kreis.fluessigEnthalpieTc = h3;
    return z;
}

TEST(Skizze, PlacesEveryControlOnTheFrameOfTheRefrigerant) {
    for (int nr = 0; nr <= 10; ++nr) {
        const Diagrammrahmen& rahmen = nr == 0 ? rahmenNH3 : rahmenHalogen;
        Programmzustand z = skizze(nr, 2, 15, 400, 450, 250);
        z.kreis.unterkuehlungsEnthalpie = 10;
        z.r407c.enthalpieA = 395;
        z.r407c.enthalpieB = 420;
        RecordingWindow f;
        zeichneKreisprozess(z, f);
        const float y0 = static_cast<float>(3500 - rahmen.pSkala * std::log(2.0));
        const float yc = static_cast<float>(3500 - rahmen.pSkala * std::log(15.0));
        auto x = [&](double h) { return static_cast<float>(rahmen.hSkala * h + rahmen.hVersatz); };
        const float x1 = x(400), x2 = x(450), x3 = x(240);
        using L = Hauptfenster::Linie;
        auto linie = [&](const char* name, std::optional<float> a, std::optional<float> b, std::optional<float> c,
                         std::optional<float> d) {
            const L& l = f.lines.at(name);
            EXPECT_EQ(l.x1, a) << nr << " " << name;
            EXPECT_EQ(l.y1, b) << nr << " " << name;
            EXPECT_EQ(l.x2, c) << nr << " " << name;
            EXPECT_EQ(l.y2, d) << nr << " " << name;
        };
        const bool r407c = nr >= 9;
        linie("kond", x3, yc, x2, yc);
        linie("Vapor", x3, y0, x1, y0);
        linie("expan", x3, yc, x3, y0);
        linie("komp", x1, y0, x2, yc);
        linie("Linie4", r407c ? std::optional<float>(x(395)) : std::nullopt, y0, {}, {});
        linie("Linie1", x1, y0, {}, {});
        linie("Linie2", r407c ? std::optional<float>(x(420)) : std::nullopt, yc, {}, {});
        linie("Linie3", {}, {}, x3, yc);
        linie("Linie5", {}, y0, x3, y0);
        linie("Linie6", {}, yc, x3, yc);
        linie("Linie7", x3, y0, x3, {});
        linie("Linie8", x1, y0, x1, {});
        linie("Linie9", x2, yc, x2, {});
        auto lage = [&](const char* name, std::optional<float> left, std::optional<float> top) {
            const Hauptfenster::Lage& l = f.places.at(name);
            EXPECT_EQ(l.left, left) << nr << " " << name;
            EXPECT_EQ(l.top, top) << nr << " " << name;
            EXPECT_FALSE(l.width || l.height) << nr << " " << name;
        };
        lage("Text11", static_cast<float>(static_cast<double>(x2) + 30), static_cast<float>(static_cast<double>(yc) - 180));
        lage("Text13", x(240) - 200, static_cast<float>(static_cast<double>(y0) + 20));
        lage("Text10", static_cast<float>(static_cast<double>(x1) + 30), y0);
        lage("Text12", x(240) - 200, static_cast<float>(static_cast<double>(yc) - 220));
        lage("Text16", x(240) - 150, {});
        EXPECT_EQ(f.text("Text14"), forms::formatNumber(2, "#0.00", z.gebietsschema));
        EXPECT_EQ(f.text("Text15"), forms::formatNumber(15, "##.00", z.gebietsschema));
        EXPECT_EQ(f.text("Text16"), forms::formatNumber(240, "####", z.gebietsschema));
        EXPECT_EQ(f.text("Text18"), forms::formatNumber(450, "####", z.gebietsschema));
    }
}

// The h1 and h2 values stand at x − 175 from d = hSkala · (h2 − h1) = 400 twips on; closer,
// they are pushed apart symmetrically.
TEST(Skizze, EnthalpyLabelsArePushedApartBelow400Twips) {
    struct Fall {
        int nr;
        double h1, h2;
        double links17, links18;  // relative to x1 and x2
    };
    for (const Fall& c : {Fall{1, 400, 440, -175, -175},        // d = 400
                          Fall{1, 400, 439.5, -157.5, -187.5},  // d = 395
                          Fall{1, 400, 420, -255, -90},         // d = 200
                          Fall{1, 400, 500, -175, -175},        // d = 1000
                          Fall{0, 1400, 1600, -175, -175},      // NH3: d = 400
                          Fall{0, 1400, 1550, -205, -140}}) {   // NH3: d = 300
        RecordingWindow f;
        zeichneKreisprozess(skizze(c.nr, 2, 10, c.h1, c.h2, 250), f);
        const Diagrammrahmen& rahmen = rahmenFuer(c.nr);
        EXPECT_FLOAT_EQ(*f.places.at("Text17").left, static_cast<float>(diagrammX(rahmen, c.h1) + c.links17)) << c.h2;
        EXPECT_FLOAT_EQ(*f.places.at("Text18").left, static_cast<float>(diagrammX(rahmen, c.h2) + c.links18)) << c.h2;
    }
}

// The pressure values move apart when pSkala · (pc − p0) reaches 700: 1 bar in the halocarbon
// frame, 7/6 bar in the NH3 frame.
TEST(Skizze, PressureLabelsMoveApartFrom700Twips) {
    struct Fall {
        int nr;
        double p0, pc;
        bool nah;
    };
    for (const Fall& c : {Fall{1, 3, 4, false}, Fall{1, 3, 3.99, true}, Fall{6, 2, 2.5, true},
                          Fall{0, 4, 5.1, true}, Fall{0, 4, 5.2, false}, Fall{3, 4, 5.1, false}}) {
        RecordingWindow f;
        zeichneKreisprozess(skizze(c.nr, c.p0, c.pc, 400, 450, 250), f);
        const Diagrammrahmen& rahmen = rahmenFuer(c.nr);
        const double y0 = static_cast<float>(diagrammY(rahmen, c.p0));
        const double yc = static_cast<float>(diagrammY(rahmen, c.pc));
        EXPECT_FLOAT_EQ(*f.places.at("Text14").top, static_cast<float>(c.nah ? y0 : y0 - 60)) << c.nr << " " << c.pc;
        EXPECT_FLOAT_EQ(*f.places.at("Text15").top, static_cast<float>(c.nah ? yc - 120 : yc - 60)) << c.nr << " " << c.pc;
        EXPECT_EQ(*f.places.at("Text14").left, 0.0f);
        EXPECT_EQ(*f.places.at("Text15").left, 0.0f);
    }
}

TEST(Eingabeuebersicht, EnglishOnlyForExactlyEnglish) {
    const std::string deutsch =
        " Flüssigkeitsunterkühlung\r  Verflüssigungstemperatur\r  Saugdampfüberhitzung\r  Verdampfungstemperatur\r  "
        "Soll-Kälteleistung";
    const std::string englisch =
        " liquid subcooling\r condensing temperature\r suction gas overheating\r evaporation temperature\r req. refrig. "
        "capacity";
    for (const auto& [sprache, namen] : std::vector<std::pair<std::string, std::string>>{
             {"english", englisch}, {"English", deutsch}, {"english ", deutsch}, {"", deutsch}, {"deutsch", deutsch}}) {
        Programmzustand z;
        z.sprache = sprache;
        z.kreis.unterkuehlung = 2.5;
        z.kreis.verfluessigungstemperatur = 40;
        z.kreis.verdampfungstemperatur = -10;
        z.kreis.sauggastemperatur = 0;
        z.kreis.sollKaelteleistung = 12.3;
        RecordingWindow f;
        schreibeEingabeuebersicht(z, f);
        EXPECT_EQ(f.text("Bezeichnung9"), namen) << '"' << sprache << '"';
        auto zahl = [&](double w) { return forms::formatNumber(w, "####0.#0 ", z.gebietsschema); };
        EXPECT_EQ(f.text("Text2"), zahl(2.5) + "\r\n" + zahl(40) + "\r\n" + zahl(10) + "\r\n" + zahl(-10) + "\r\n" + zahl(12.3));
    }
}

// A window that records the order of the enable calls.
class ProtokollFenster : public RecordingWindow {
public:
    std::vector<std::pair<std::string, bool>> aktivierungen;
    void setzeAktiviert(std::string_view name, bool v) override {
        aktivierungen.emplace_back(std::string(name), v);
        RecordingWindow::setzeAktiviert(name, v);
    }
};

const char* const menues[] = {"mnuDrucken", "mnuBlatt", "mnuSpeiu", "mnuBild"};

TEST(Kreisprozess, EntryPreparesTheWindowAndSuperheatZeroIsSaturatedSuction) {
    Programmzustand zustand;
    zustand.kaeltemittelNr = 5;
    ProtokollFenster f;
    stelleEin(f, {-10, 40, 0, 0, 1, 2, 3});
    f.visible["Bild1"] = true;
    f.visible["Bezeichnung17"] = true;
    berechneKreisprozess(zustand, f);

    ASSERT_GE(f.aktivierungen.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.aktivierungen[i], std::make_pair(std::string(menues[i]), true));
    EXPECT_EQ(f.aktivierungen[4], std::make_pair(std::string("Zeit1"), false));
    ASSERT_FALSE(f.pointers.empty());
    EXPECT_EQ(f.pointers.front(), 11);
    EXPECT_FALSE(f.visible.at("Bild1"));
    EXPECT_FALSE(f.visible.at("Bezeichnung17"));

    const Eingabewerte& e = zustand.eingabe;
    EXPECT_EQ(std::vector<int>({e.t0, e.tc, e.dTh, e.dTu, e.q10, e.q1, e.q00}),
              std::vector<int>({-20, 80, 0, 0, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(zustand.kreis.sollKaelteleistung, 12.3);

    // no superheat: point 1 is the saturated vapour at t0, and the summary says 0
    EXPECT_EQ(zustand.kreis.sauggastemperatur, -10.0);
    const Stoffzustand satt = dampfBei(stoffR134a, zustand.konstanten, -10, zustand.kreis.verdampfungsdruck);
    EXPECT_NEAR(zustand.kreis.enthalpie1, satt.enthalpie, 1e-9);
    const std::string werte = f.text("Text2");
    const std::string null = forms::formatNumber(0, "####0.#0 ", zustand.gebietsschema);
    EXPECT_NE(werte.find("\r\n" + null + "\r\n"), std::string::npos) << werte;
}

// Evaporating above the critical temperature computes and draws nothing, and leaves the window
// as after a failed calculation: default pointer, nothing to print or save. So does a selector
// that names no refrigerant.
TEST(Kreisprozess, EvaporatingAboveTheCriticalTemperatureEndsQuietly) {
    struct Fall {
        int nr;
        double t0;  // just above the critical temperature (a selector outside 0..10 has none)
    };
    for (const Fall& c : {Fall{0, 132.5}, Fall{1, 101.5}, Fall{6, 96.5}, Fall{3, 71}, Fall{8, 112.5}, Fall{11, -10}, Fall{-1, -10}}) {
        Programmzustand zustand;
        zustand.kaeltemittelNr = c.nr;
        ProtokollFenster f;
        stelleEin(f, {c.t0, c.t0 + 10, 5, 0});
        berechneKreisprozess(zustand, f);

        EXPECT_GT(c.t0 + 273.15, zustand.konstanten.tKrit) << c.nr;
        EXPECT_EQ(f.pointers, std::vector<int>({11, 0})) << c.nr;
        for (const char* m : menues) EXPECT_FALSE(f.enabled.at(m)) << c.nr << " " << m;
        EXPECT_TRUE(f.lines.empty()) << c.nr;
        EXPECT_TRUE(f.places.empty()) << c.nr;
        EXPECT_TRUE(f.texts.empty()) << c.nr;
        EXPECT_TRUE(f.messages.empty()) << c.nr;
        EXPECT_EQ(f.resultPanelRefills, 0) << c.nr;
        EXPECT_EQ(zustand.kreis.verdampfungsdruck, 0.0) << c.nr;
        EXPECT_EQ(zustand.kreis.enthalpie1, 0.0) << c.nr;
        EXPECT_EQ(zustand.eingabe.t0, static_cast<int>(c.t0 * 2)) << c.nr;
    }
}

// An error inside the calculation goes to the caller, with the window left clean.
TEST(Kreisprozess, AnErrorLeavesTheWindowCleanAndGoesToTheCaller) {
    class FehlerFenster : public RecordingWindow {
    public:
        int wert(std::string_view name) const override {
            if (name == "tc") throw forms::RuntimeError(fehlerKeineKonvergenz, "test");
            return RecordingWindow::wert(name);
        }
    };
    Programmzustand zustand;
    FehlerFenster f;
    EXPECT_THROW(berechneKreisprozess(zustand, f), forms::RuntimeError);
    EXPECT_EQ(f.pointers, std::vector<int>({11, 0}));
    for (const char* m : menues) EXPECT_FALSE(f.enabled.at(m)) << m;
}

// Every refrigerant over the whole range of its scroll bars (tc at least 10 K above t0), on a
// coarse grid that includes the ends: every cycle ends, with finite values.
// The cycle's states worked out one after the other on one property state: point 1, the
// condenser, the discharge search (steps of 25 K, then bisection), its enthalpy. Without
// subcooling the property state ends as the discharge state, or, where the search does not
// settle, as its last evaluation.
struct Nacheinander {
    Stoffzustand z;
    double t2 = 0;
    bool fehler = false;
};

Nacheinander nacheinander(const Stoffroutinen& r, const Stoffkonstanten& k, const Eingabewerte& e) {
    Nacheinander n;
    Stoffrechnung rechnung(n.z, k, r);
    const double t0 = e.t0 * 0.5, dTh = e.dTh * 0.5, tc = e.tc * 0.5;
    rechnung.temperatur(t0 + 273.15);
    rechnung.saettigungsdruck();
    if (dTh != 0) rechnung.temperatur(t0 + dTh + 273.15);
    rechnung.dampf();
    const double s1 = n.z.entropie;
    const double tcK = tc + 273.15;
    rechnung.fluessigkeitsenthalpie(tcK);
    int auswertungen = 0;
    auto entropieBei = [&](double tK) {
        if (++auswertungen > isentropenSchrittgrenze) throw std::runtime_error("no convergence");
        rechnung.temperatur(tK);
        rechnung.dampfOhneEnthalpie();
        return n.z.entropie;
    };
    try {
        double t = tcK, schritt = 25, s;
        do {
            t += schritt;
            s = entropieBei(t);
        } while (!(std::abs(s - s1) < 0.0001) && !(s > s1));
        if (!(std::abs(s - s1) < 0.0001)) {
            schritt /= 2;
            t -= schritt;
            while (!(std::abs((s = entropieBei(t)) - s1) < 0.0001)) {
                schritt /= 2;
                t += s > s1 ? -schritt : schritt;
            }
        }
    } catch (const std::runtime_error&) {
        n.fehler = true;
        return n;
    }
    rechnung.enthalpie();
    n.t2 = n.z.temperaturK - 273.15;
    return n;
}

// The discharge search works out evaluations ahead, side by side: it still ends on the very
// state of the steps one after the other, bit for bit, and where those do not settle within
// the step limit it fails on the same evaluation (condensing just below evaporating).
TEST(Kreisprozess, DischargeSearchEndsOnTheStateOfTheStepsOneAfterTheOther) {
    struct Fall {
        int t0, tc, dTh;  // half units
        bool fehler;
    };
    const Fall faelle[] = {{-20, 80, 6, false}, {-60, 100, 0, false}, {0, 120, 40, false}, {-40, 60, 120, false}, {-80, 40, 1, false}, {12, 10, 0, true}, {14, 10, 0, true}};
    for (int nr = 0; nr <= 4; ++nr)
        for (const Fall& c : faelle) {
            Programmzustand zustand;
            zustand.kaeltemittelNr = nr;
            zustand.eingabe = {c.t0, c.tc, c.dTh, 0, 1, 0, 0};
            const std::string fall = std::to_string(nr) + ": t0 " + std::to_string(c.t0) + " tc " +
                                     std::to_string(c.tc) + " dTh " + std::to_string(c.dTh);
            bool fehler = false;
            try {
                berechneProzess(zustand);
            } catch (const forms::RuntimeError& e) {
                fehler = true;
                EXPECT_NE(std::string(e.what()).find("Verdichtungsende"), std::string::npos) << fall;
            }
            Stoffkonstanten k;
            const Stoffroutinen& r = *stoffroutinenFuer(nr);
            r.setzeKonstanten(k);
            const Nacheinander n = nacheinander(r, k, zustand.eingabe);
            EXPECT_EQ(fehler, c.fehler) << fall;
            EXPECT_EQ(n.fehler, c.fehler) << fall;
            EXPECT_EQ(std::memcmp(&zustand.stoff, &n.z, sizeof n.z), 0) << fall;
            if (!fehler) {
                EXPECT_EQ(zustand.kreis.endtemperaturIsentrop, n.t2) << fall;
            }
        }
}

TEST(Kreisprozess, WholeInputRangeOfEveryRefrigerantGivesFiniteCycles) {
    struct Bereich {
        int nr;
        int t0Min, t0Max, tcMax, dThMax;  // half units, as the bars hold them
    };
    const int tcMin = 15, dTuMax = 12;
    int zyklen = 0;
    for (const Bereich& b : {Bereich{0, -60, 30, 120, 50}, Bereich{1, -60, 30, 140, 120}, Bereich{2, -90, 30, 110, 120},
                             Bereich{3, -90, 10, 104, 120}, Bereich{4, -80, 30, 140, 120}}) {
        auto raster = [](int von, int bis, int schritt) {
            std::vector<int> r;
            for (int v = von; v < bis; v += schritt) r.push_back(v);
            r.push_back(bis);
            return r;
        };
        for (int t0 : raster(b.t0Min, b.t0Max, 9))
            for (int tc : raster(std::max(tcMin, t0 + 20), b.tcMax, 9))
                for (int dTh : {0, 1, b.dThMax / 2, b.dThMax})
                    for (int dTu : {0, 1, dTuMax}) {
                        Programmzustand zustand;
                        zustand.kaeltemittelNr = b.nr;
                        RecordingWindow f;
                        f.values = {{"t0", t0}, {"tc", tc}, {"dTh", dTh}, {"dTu", dTu}, {"q10", 25}, {"q1", 9}, {"q00", 9}};
                        const std::string fall = std::to_string(b.nr) + ": t0 " + std::to_string(t0) + " tc " +
                                                 std::to_string(tc) + " dTh " + std::to_string(dTh) + " dTu " +
                                                 std::to_string(dTu);
                        ASSERT_NO_THROW(berechneKreisprozess(zustand, f)) << fall;
                        const Kreisprozess& k = zustand.kreis;
                        for (double w : {k.verdampfungsdruck, k.volumen1, k.enthalpie1, k.entropie1, k.verfluessigungsdruck,
                                         k.endtemperaturIsentrop, k.volumen2, k.enthalpie2, k.enthalpie3,
                                         k.unterkuehlungsEnthalpie, k.spezKaelteleistung, k.spezKondensatorleistung,
                                         k.spezArbeitIsentrop, k.volKaelteleistung, k.sollMassenstrom, k.sollVolumenstrom,
                                         k.kondensatorleistungTheor, k.leistungIsentrop, k.leistungszahlIsentrop})
                            ASSERT_TRUE(std::isfinite(w)) << fall;
                        ASSERT_GT(k.verfluessigungsdruck, k.verdampfungsdruck) << fall;
                        ASSERT_GT(k.endtemperaturIsentrop, tc * 0.5) << fall;
                        ASSERT_GT(k.spezKaelteleistung, 0) << fall;
                        ASSERT_GT(k.spezArbeitIsentrop, 0) << fall;
                        ASSERT_GE(k.unterkuehlungsEnthalpie, 0) << fall;
                        ++zyklen;
                    }
    }
    EXPECT_GT(zyklen, 1000);
}

}  // namespace
}  // namespace vemora
