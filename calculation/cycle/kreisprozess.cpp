#include "calculation/cycle/kreisprozess.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "calculation/compressors/anlagendaten.hpp"
#include "calculation/properties/r407c.hpp"
#include "calculation/properties/stoffrechnung.hpp"
#include "calculation/properties/stoffwerte.hpp"
#include "diagram/rahmen.hpp"
#include "platform/forms/errors.hpp"
#include "platform/forms/format.hpp"

namespace vemora {
namespace {

constexpr double nullpunkt = 273.15;  // K at 0 °C

// The window as after a calculation without result.
void beendeOhneErgebnis(Hauptfenster& fenster) {
    fenster.setzeErgebnisMenues(false);
    fenster.setzeMauszeiger(0);
}

// Temperature of the state at the condensing pressure whose entropy is that of the suction
// state: steps of 25 K up from the condensing temperature until the entropy passes s1, then
// bisection, to |s − s1| < 0.0001. Leaves the state of the last evaluation without its
// enthalpy: the steps need only the entropy.
//
// Each bisection round evaluates, besides t, the temperature the search is expected to go on
// to from there (the side of t on which the straight line through the entropies bracketing s1
// meets s1): both are points on the isobar whose vapour volumes are found together. Where the
// expectation holds, the round takes both steps, else the next round starts from the new t.
// The evaluations used, their order, their count and the state after each are those of the
// steps one after the other.
void sucheVerdichtungsende(Stoffrechnung& rechnung, double tKond, double s1) {
    const Stoffzustand& z = rechnung.zustand();
    int auswertungen = 0;
    auto zaehle = [&] {
        if (++auswertungen > isentropenSchrittgrenze) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Verdichtungsende: keine Konvergenz / discharge state: no convergence "
                          "(tc = %.1f °C, s1 = %.4f kJ/(kg K))",
                          tKond - nullpunkt, s1);
            throw forms::RuntimeError(fehlerKeineKonvergenz, text);
        }
    };
    // the nearest evaluations below and above s1, for the expectation
    bool untenBekannt = false;
    double tUnten = 0, sUnten = 0, tOben = 0, sOben = 0;
    auto merke = [&] {
        if (z.entropie > s1) {
            tOben = z.temperaturK;
            sOben = z.entropie;
        } else {
            tUnten = z.temperaturK;
            sUnten = z.entropie;
            untenBekannt = true;
        }
        return z.entropie;
    };
    auto entropieBei = [&](double tK) {
        zaehle();
        rechnung.temperatur(tK);
        rechnung.dampfOhneEnthalpie();
        return merke();
    };
    double t = tKond;
    double schritt = 25;
    double s;
    do {
        t += schritt;
        s = entropieBei(t);
        if (std::abs(s - s1) < 0.0001) return;
    } while (!(s > s1));
    schritt /= 2;
    t -= schritt;

    for (;;) {
        const double halb = schritt / 2;
        const bool abwaertsErwartet =
            !untenBekannt || tUnten + (s1 - sUnten) * (tOben - tUnten) / (sOben - sUnten) < t;
        Stoffpunkte punkte(rechnung);
        const auto jetzt = punkte.isobareBei(t);
        const auto erwartet = punkte.isobareBei(abwaertsErwartet ? t - halb : t + halb);
        punkte.dampfvolumen();
        auto entropie = [&](Stoffpunkte::Isobarenpunkt p) {
            zaehle();
            punkte.dampfOhneEnthalpie(p);
            return merke();
        };

        s = entropie(jetzt);
        if (std::abs(s - s1) < 0.0001) return;
        schritt = halb;
        const bool abwaerts = s > s1;
        t += abwaerts ? -schritt : schritt;
        if (abwaerts != abwaertsErwartet) continue;  // the next round evaluates t
        s = entropie(erwartet);
        if (std::abs(s - s1) < 0.0001) return;
        schritt /= 2;
        t += s > s1 ? -schritt : schritt;
    }
}

double sollKaelteleistungAus(const Eingabewerte& e) { return 10 * e.q10 + e.q1 + 0.1 * e.q00; }

// State points of the own equations of state. Returns false when the evaporating temperature
// lies above the critical temperature: then nothing is computed.
bool berechneZustandspunkte(Programmzustand& zustand, const Stoffroutinen& routinen, double t0, double dTh,
                            double tc, double dTu) {
    Kreisprozess& k = zustand.kreis;
    Stoffzustand& s = zustand.stoff;
    const Stoffkonstanten& konstanten = zustand.konstanten;
    Stoffrechnung rechnung(s, konstanten, routinen);

    rechnung.temperatur(t0 + nullpunkt);
    if (s.temperaturK > konstanten.tKrit) return false;

    // point 1: saturated vapour at t0, superheated at p0 when there is superheat (then the
    // saturated state gives only its pressure)
    rechnung.saettigungsdruck();
    k.verdampfungstemperatur = t0;
    k.verdampfungsdruck = s.saettigungsdruck;
    double t1 = t0;
    if (dTh != 0) {
        const double t1K = t0 + dTh + nullpunkt;
        rechnung.temperatur(t1K);
        t1 = t1K - nullpunkt;
    }

    // Point 1, the saturated liquid at tc and the one at tc − Δtu do not depend on one
    // another: their vapour volumes are found together, each point then evaluated in its turn.
    const double tcK = tc + nullpunkt;
    const double tuK = tc - dTu + nullpunkt;
    const bool unterkuehlt = dTu != 0;
    Stoffpunkte punkte(rechnung);
    const auto saugzustand = punkte.zustandSelbst();
    const auto siedepunktTc = punkte.siedepunktBei(tcK);
    Stoffpunkte::Siedepunkt siedepunktTu;
    if (unterkuehlt) siedepunktTu = punkte.siedepunktBei(tuK);
    punkte.dampfvolumen();

    // point 1
    punkte.dampf(saugzustand);
    k.sauggastemperatur = t1;
    k.volumen1 = s.spezVolumen;
    k.enthalpie1 = s.enthalpie;
    k.entropie1 = s.entropie;

    // condenser: pressure and saturated-liquid enthalpy at tc
    const double hFluessigTc = punkte.fluessigkeitsenthalpie(siedepunktTc);
    k.verfluessigungstemperatur = tc;
    k.verfluessigungsdruck = s.saettigungsdruck;  // stays there for the discharge search
    k.fluessigEnthalpieTc = hFluessigTc;
    k.enthalpie3 = hFluessigTc;

    // point 2: isentropic discharge
    sucheVerdichtungsende(rechnung, tcK, k.entropie1);
    rechnung.enthalpie();
    k.endtemperaturIsentrop = s.temperaturK - nullpunkt;
    k.volumen2 = s.spezVolumen;
    k.enthalpie2 = s.enthalpie;

    // subcooling: drop of the saturated-liquid enthalpy from tc to tc − Δtu
    k.unterkuehlungsEnthalpie = unterkuehlt ? hFluessigTc - punkte.fluessigkeitsenthalpie(siedepunktTu) : 0;

    k.sollKaelteleistung = sollKaelteleistungAus(zustand.eingabe);
    return true;
}

void berechneZustandspunkteR407C(Programmzustand& zustand, double t0, double dTh, double tc, double dTu) {
    Kreisprozess& k = zustand.kreis;
    k.verdampfungstemperatur = t0;
    k.sauggastemperatur = t0 + dTh;
    k.verfluessigungstemperatur = tc;
    k.sollKaelteleistung = sollKaelteleistungAus(zustand.eingabe);
    berechneVerfluessigungsdruckR407C(zustand);
    berechneVerdampfungsdruckR407C(zustand);
    if (dTh > 0)
        berechneSaugzustandUeberhitztR407C(zustand);
    else
        berechneSaugzustandR407C(zustand);
    berechneVerdichtungsendeR407C(zustand);
    berechneFluessigkeitsenthalpieR407C(zustand);
    if (dTu > 0)
        berechneUnterkuehlungR407C(zustand);
    else
        k.unterkuehlungsEnthalpie = 0;
}

void berechneKreisgroessen(Kreisprozess& k) {
    k.spezKaelteleistung = k.enthalpie1 - k.enthalpie3 + k.unterkuehlungsEnthalpie;
    k.spezKondensatorleistung = k.enthalpie2 - k.fluessigEnthalpieTc + k.unterkuehlungsEnthalpie;
    k.spezArbeitIsentrop = k.enthalpie2 - k.enthalpie1;
    k.volKaelteleistung = 1000 * k.spezKaelteleistung / k.volumen1;
    k.sollMassenstrom = 3600 * k.sollKaelteleistung / k.spezKaelteleistung;
    k.sollVolumenstrom = k.volumen1 * k.sollMassenstrom / 1000;
    k.kondensatorleistungTheor = k.sollMassenstrom * k.spezKondensatorleistung / 3600;
    k.leistungIsentrop = k.sollMassenstrom * k.spezArbeitIsentrop / 3600;
    k.leistungszahlIsentrop = k.spezKaelteleistung / k.spezArbeitIsentrop;
}

using Linie = Hauptfenster::Linie;

float f(double x) { return static_cast<float>(x); }

}  // namespace

bool berechneProzess(Programmzustand& zustand) {
    const Stoffroutinen* routinen = stoffroutinenFuer(zustand.kaeltemittelNr);
    if (routinen) routinen->setzeKonstanten(zustand.konstanten);

    const Eingabewerte& e = zustand.eingabe;
    const double t0 = e.t0 * 0.5, dTh = e.dTh * 0.5, tc = e.tc * 0.5, dTu = e.dTu * 0.5;
    zustand.kreis.unterkuehlung = dTu;

    if (routinen) {
        if (!berechneZustandspunkte(zustand, *routinen, t0, dTh, tc, dTu)) return false;
    } else if (istR407C(zustand.kaeltemittelNr)) {
        berechneZustandspunkteR407C(zustand, t0, dTh, tc, dTu);
    } else {
        return false;  // no refrigerant of this program
    }
    berechneKreisgroessen(zustand.kreis);
    return true;
}

void zeichneKreisprozess(const Programmzustand& zustand, Hauptfenster& fenster) {
    const Kreisprozess& k = zustand.kreis;
    const Diagrammrahmen& rahmen = rahmenFuer(zustand.kaeltemittelNr);
    const bool r407c = istR407C(zustand.kaeltemittelNr);
    const double h3 = k.enthalpie3 - k.unterkuehlungsEnthalpie;
    const double yc = diagrammY(rahmen, k.verfluessigungsdruck);
    const double y0 = diagrammY(rahmen, k.verdampfungsdruck);
    const double x1 = diagrammX(rahmen, k.enthalpie1);
    const double x2 = diagrammX(rahmen, k.enthalpie2);
    const double x3 = diagrammX(rahmen, h3);
    const double d = rahmen.hSkala * (k.enthalpie2 - k.enthalpie1);
    const bool druckeNah = rahmen.pSkala * (k.verfluessigungsdruck - k.verdampfungsdruck) < 700;
    namespace skizze = steuerelemente::skizze;
    namespace eingabe = steuerelemente::eingabe;
    auto zahl = [&](double wert, std::string_view muster) {
        return forms::formatNumber(wert, muster, zustand.gebietsschema);
    };

    fenster.setzeLinie(skizze::verfluessigung, {f(x3), f(yc), f(x2), f(yc)});
    fenster.setzeLinie(skizze::verdampfung, {f(x3), f(y0), f(x1), f(y0)});
    fenster.setzeLinie(skizze::entspannung, {f(x3), f(yc), f(x3), f(y0)});
    fenster.setzeLinie(skizze::verdichtung, {f(x1), f(y0), f(x2), f(yc)});
    fenster.setzeLage(skizze::punkt2, {f(x2 + 30), f(yc - 180), {}, {}});

    Linie linie4{{}, f(y0), {}, {}};
    if (r407c) linie4.x1 = f(diagrammX(rahmen, zustand.r407c.enthalpieA));
    fenster.setzeLinie(eingabe::verdampfungLinie, linie4);
    fenster.setzeLage(skizze::punkt4, {f(x3 - 200), f(y0 + 20), {}, {}});
    fenster.setzeLinie(eingabe::ueberhitzungLinie, {f(x1), f(y0), {}, {}});
    fenster.setzeLage(skizze::punkt1, {f(x1 + 30), f(y0), {}, {}});
    Linie linie2{{}, f(yc), {}, {}};
    if (r407c) linie2.x1 = f(diagrammX(rahmen, zustand.r407c.enthalpieB));
    fenster.setzeLinie(eingabe::verfluessigungLinie, linie2);
    fenster.setzeLage(skizze::punkt3, {f(x3 - 200), f(yc - 220), {}, {}});
    fenster.setzeLinie(eingabe::unterkuehlungLinie, {{}, {}, f(x3), f(yc)});

    fenster.setzeLinie(skizze::verdampfungsdruckLinie, {{}, f(y0), f(x3), f(y0)});
    fenster.setzeText(skizze::verdampfungsdruck, zahl(k.verdampfungsdruck, "#0.00"));
    fenster.setzeLage(skizze::verdampfungsdruck, {0.0f, f(druckeNah ? y0 : y0 - 60), {}, {}});
    fenster.setzeLinie(skizze::verfluessigungsdruckLinie, {{}, f(yc), f(x3), f(yc)});
    fenster.setzeText(skizze::verfluessigungsdruck, zahl(k.verfluessigungsdruck, "##.00"));
    fenster.setzeLage(skizze::verfluessigungsdruck, {0.0f, f(druckeNah ? yc - 120 : yc - 60), {}, {}});

    fenster.setzeLinie(skizze::enthalpie3Linie, {f(x3), f(y0), f(x3), {}});
    fenster.setzeText(skizze::enthalpie3, zahl(h3, "####"));
    fenster.setzeLage(skizze::enthalpie3, {f(x3 - 150), {}, {}, {}});
    // Close together, the h1 and h2 values are pushed apart so that they do not overlap.
    fenster.setzeLinie(skizze::enthalpie1Linie, {f(x1), f(y0), f(x1), {}});
    fenster.setzeText(skizze::enthalpie1, zahl(k.enthalpie1, "####"));
    fenster.setzeLage(skizze::enthalpie1, {f(d < 400 ? x1 - (400 - d) / 2 - 155 : x1 - 175), {}, {}, {}});
    fenster.setzeLinie(skizze::enthalpie2Linie, {f(x2), f(yc), f(x2), {}});
    fenster.setzeText(skizze::enthalpie2, zahl(k.enthalpie2, "####"));
    fenster.setzeLage(skizze::enthalpie2, {f(d < 400 ? x2 + (400 - d) / 2 - 190 : x2 - 175), {}, {}, {}});
}

void schreibeEingabeuebersicht(const Programmzustand& zustand, Hauptfenster& fenster) {
    const Kreisprozess& k = zustand.kreis;
    const bool englisch = istEnglisch(zustand.sprache);
    const char* namen[5];
    if (englisch) {
        namen[0] = " liquid subcooling";
        namen[1] = " condensing temperature";
        namen[2] = " suction gas overheating";
        namen[3] = " evaporation temperature";
        namen[4] = " req. refrig. capacity";
    } else {
        namen[0] = " Flüssigkeitsunterkühlung";
        namen[1] = "  Verflüssigungstemperatur";
        namen[2] = "  Saugdampfüberhitzung";
        namen[3] = "  Verdampfungstemperatur";
        namen[4] = "  Soll-Kälteleistung";
    }
    const double werte[5] = {k.unterkuehlung, k.verfluessigungstemperatur,
                             k.sauggastemperatur - k.verdampfungstemperatur, k.verdampfungstemperatur,
                             k.sollKaelteleistung};
    std::string namenText, werteText;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            namenText += '\r';
            werteText += "\r\n";
        }
        namenText += namen[i];
        werteText += forms::formatNumber(werte[i], "####0.#0 ", zustand.gebietsschema);
    }
    fenster.setzeText(steuerelemente::eingabeuebersicht::namen, namenText);
    fenster.setzeText(steuerelemente::eingabeuebersicht::werte, werteText);
}

namespace {

void berechne(Programmzustand& zustand, Hauptfenster& fenster) {
    namespace eingabe = steuerelemente::eingabe;
    namespace hinweise = steuerelemente::hinweise;
    fenster.setzeErgebnisMenues(true);
    fenster.setzeAktiviert(hinweise::kuehlungTakt, false);
    fenster.setzeMauszeiger(11);
    fenster.setzeSichtbar(hinweise::kuehlungBild, false);
    fenster.setzeSichtbar(hinweise::kuehlung, false);

    Eingabewerte& e = zustand.eingabe;
    e.t0 = fenster.wert(eingabe::verdampfungstemperatur);
    e.tc = fenster.wert(eingabe::verfluessigungstemperatur);
    e.dTh = fenster.wert(eingabe::ueberhitzung);
    e.dTu = fenster.wert(eingabe::unterkuehlung);
    e.q10 = fenster.wert(eingabe::kaelteleistungZehner);
    e.q1 = fenster.wert(eingabe::kaelteleistungEiner);
    e.q00 = fenster.wert(eingabe::kaelteleistungZehntel);

    if (!berechneProzess(zustand)) {
        // Evaporating above the critical temperature: no cycle, and nothing to print.
        beendeOhneErgebnis(fenster);
        return;
    }
    if (istR407C(zustand.kaeltemittelNr)) berechneTaupunktenthalpienR407C(zustand);
    zeichneKreisprozess(zustand, fenster);
    schreibeEingabeuebersicht(zustand, fenster);
    berechneAnlagendaten(zustand, fenster);
}

}  // namespace

void berechneKreisprozess(Programmzustand& zustand, Hauptfenster& fenster) {
    try {
        berechne(zustand, fenster);
    } catch (...) {
        beendeOhneErgebnis(fenster);
        throw;
    }
}

}  // namespace vemora
