#pragma once
// The way into the property routines of one refrigerant: sets the temperature of a property
// point (with its reduced and hundredth forms, which every routine reads) and runs the
// routines in the calling order they need, each for the temperature set last. The cycle, the
// tool that writes the diagram's saturation tables, the benchmarks and the tests all go
// through it.
//
// Stoffpunkte, below, finds the vapour volumes of several points of one state together and
// then evaluates each point as Stoffrechnung would on the state itself.
#include <cassert>
#include <new>

#include "calculation/properties/stoffwerte.hpp"

namespace vemora {

class Stoffrechnung {
public:
    Stoffrechnung(Stoffzustand& zustand, const Stoffkonstanten& konstanten, const Stoffroutinen& routinen)
        : s_(zustand), k_(konstanten), r_(routinen) {}

    void temperatur(double tK) {
        s_.temperaturK = tK;
        s_.reduzierteTemperatur = tK / k_.tKrit;
        s_.temperaturHundertstel = tK / 100;
    }
    // p_s
    void saettigungsdruck() { r_.dampfdruck(s_, k_); }
    // v, h, s at the pressure in saettigungsdruck
    void dampf() {
        r_.dampfvolumen(s_, k_);
        dampfNachVolumen();
    }
    // v and s at the pressure in saettigungsdruck; the enthalpy of this state follows with
    // enthalpie() where it is needed.
    void dampfOhneEnthalpie() {
        r_.dampfvolumen(s_, k_);
        r_.entropie(s_, k_);
    }
    void enthalpie() { r_.enthalpie(s_, k_); }
    // p_s, ρ', v'', dp_s/dT
    void kondensator() {
        kondensatorVorVolumen();
        r_.dampfvolumen(s_, k_);
        r_.dampfdruckSteigung(s_, k_);
    }
    // Clapeyron's latent heat from the condenser state just computed; leaves h''.
    double verdampfungswaerme() {
        const double r = s_.dampfdruckSteigung * s_.temperaturK * (s_.spezVolumen - 1 / s_.fluessigkeitsdichte) * 0.1;
        r_.enthalpie(s_, k_);
        return r;
    }
    // Saturated-liquid enthalpy h' = h'' − r at tK.
    double fluessigkeitsenthalpie(double tK) {
        temperatur(tK);
        kondensator();
        const double r = verdampfungswaerme();
        return s_.enthalpie - r;
    }

    const Stoffzustand& zustand() const { return s_; }

private:
    friend class Stoffpunkte;

    // The evaluations above in two parts, before and after a vapour volume found elsewhere.
    // h and s of the state whose vapour volume is found
    void dampfNachVolumen() {
        r_.enthalpie(s_, k_);
        r_.entropie(s_, k_);
    }
    // The condenser state up to its vapour volume: p_s and ρ'.
    void kondensatorVorVolumen() {
        r_.dampfdruck(s_, k_);
        r_.fluessigkeitsdichte(s_, k_);
    }
    // After the vapour volume: dp_s/dT and Clapeyron's latent heat, which leaves h''.
    double verdampfungswaermeNachVolumen() {
        r_.dampfdruckSteigung(s_, k_);
        return verdampfungswaerme();
    }

    Stoffzustand& s_;
    const Stoffkonstanten& k_;
    const Stoffroutinen& r_;
};

// Up to dampfvolumenGemeinsamHoechstens property points of one state whose vapour volumes do
// not depend on one another: their Newton steps are taken side by side
// (Stoffroutinen::dampfvolumenGemeinsam), which saves the time the processor would wait for
// each step of one of them alone. Each point is then evaluated in its turn, exactly as the
// Stoffrechnung of the state would evaluate it at that moment: the same routines, in the same
// order, with the same state after each.
//
// A point is the state itself or a copy of it made when the point is added, on which what
// comes before the volume is worked out at once. When a copy's point is evaluated, the copy's
// results take the place of the state's: what its evaluation does not write stays as the state
// has it then (the entropy of a boiling point, whose every other field its evaluation writes or
// no routine of its refrigerant does; the pressure, the liquid density, the slope and the
// enthalpy of a point on the isobar). Where the joint solve gave a volume up (the critical
// point, a step that leaves the vapour branch, the step limit), the point is evaluated on the
// state itself in its turn, from its temperature, and throws there as it would have.
class Stoffpunkte {
public:
    // The state itself, its temperatures and pressure set: evaluated by dampf(), before
    // anything else changes the state (the joint solve writes its volume there).
    struct Dampfpunkt {
        int nr = -1;
    };
    // A copy at another temperature and the state's pressure, which the state must still have
    // when the point is evaluated: evaluated by dampfOhneEnthalpie().
    struct Isobarenpunkt {
        int nr = -1;
    };
    // A copy on the saturation line at a temperature of its own: evaluated by
    // fluessigkeitsenthalpie().
    struct Siedepunkt {
        int nr = -1;
    };

    explicit Stoffpunkte(Stoffrechnung& rechnung) : rechnung_(rechnung) {}
    Stoffpunkte(const Stoffpunkte&) = delete;
    Stoffpunkte& operator=(const Stoffpunkte&) = delete;

    Dampfpunkt zustandSelbst() { return {neu(&rechnung_.s_)}; }
    // the copy at tK
    Isobarenpunkt isobareBei(double tK) {
        const int nr = neu(kopieNeu());
        isobare_ |= 1u << nr;
        kopie(nr).temperatur(tK);
        return {nr};
    }
    // the copy at tK, with p_s and ρ'
    Siedepunkt siedepunktBei(double tK) {
        const int nr = neu(kopieNeu());
        Stoffrechnung rechnung = kopie(nr);
        rechnung.temperatur(tK);
        rechnung.kondensatorVorVolumen();
        return {nr};
    }

    // The vapour volumes of the points added, together; a point on the isobar gets its entropy
    // with it.
    void dampfvolumen() {
        // held here across the joint solve, which the compiler cannot see into
        const Stoffroutinen& r = rechnung_.r_;
        const Stoffkonstanten& k = rechnung_.k_;
        const int anzahl = anzahl_;
        const unsigned isobare = isobare_;
        geloest_ = r.dampfvolumenGemeinsam(zustaende_, anzahl, k);
        const unsigned mitEntropie = geloest_ & isobare;
        for (int nr = 0; nr < anzahl; ++nr)
            if ((mitEntropie >> nr) & 1u) r.entropie(kopien_[nr].zustand, k);
    }

    // Stoffrechnung::dampf()
    void dampf(Dampfpunkt p) {
        if (geloest(p.nr))
            rechnung_.dampfNachVolumen();
        else
            rechnung_.dampf();
    }
    // Stoffrechnung::temperatur(tK) and dampfOhneEnthalpie()
    void dampfOhneEnthalpie(Isobarenpunkt p) {
        if (!geloest(p.nr)) {
            rechnung_.temperatur(kopien_[p.nr].zustand.temperaturK);
            rechnung_.dampfOhneEnthalpie();
            return;
        }
        // the temperatures, the volume with what the equation of state gives there, the entropy
        const Stoffzustand& k = kopien_[p.nr].zustand;
        Stoffzustand& s = rechnung_.s_;
        s.temperaturK = k.temperaturK;
        s.reduzierteTemperatur = k.reduzierteTemperatur;
        s.temperaturHundertstel = k.temperaturHundertstel;
        s.spezVolumen = k.spezVolumen;
        s.reduzierteDichte = k.reduzierteDichte;
        s.zustandsDruck = k.zustandsDruck;
        s.druckAbleitung = k.druckAbleitung;
        s.entropie = k.entropie;
    }
    // Stoffrechnung::fluessigkeitsenthalpie(tK)
    double fluessigkeitsenthalpie(Siedepunkt p) {
        if (!geloest(p.nr)) return rechnung_.fluessigkeitsenthalpie(kopien_[p.nr].zustand.temperaturK);
        const double r = kopie(p.nr).verdampfungswaermeNachVolumen();
        // everything but the entropy
        Stoffzustand& s = rechnung_.s_;
        const double entropie = s.entropie;
        s = kopien_[p.nr].zustand;
        s.entropie = entropie;
        return s.enthalpie - r;
    }

private:
    static constexpr int hoechstens = dampfvolumenGemeinsamHoechstens;

    // the copy of the state for the next point
    Stoffzustand* kopieNeu() { return new (&kopien_[anzahl_].zustand) Stoffzustand(rechnung_.s_); }
    int neu(Stoffzustand* zustand) {
        assert(anzahl_ < hoechstens);
        const int nr = anzahl_++;
        zustaende_[nr] = zustand;
        return nr;
    }
    Stoffrechnung kopie(int nr) { return Stoffrechnung(kopien_[nr].zustand, rechnung_.k_, rechnung_.r_); }
    bool geloest(int nr) const { return (geloest_ >> nr) & 1u; }

    // A copy is made only when its point is added (a Stoffpunkte is made for every round of
    // the discharge search).
    union Kopie {
        Kopie() {}
        Stoffzustand zustand;
    };

    // Each entry up to anzahl_ is set when its point is added.
    Stoffrechnung& rechnung_;
    Kopie kopien_[hoechstens];
    Stoffzustand* zustaende_[hoechstens];
    int anzahl_ = 0;
    unsigned isobare_ = 0;  // bit nr for a point on the isobar
    unsigned geloest_ = 0;  // bit nr for a point whose volume the joint solve found
};

}  // namespace vemora
