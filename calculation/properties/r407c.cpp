/*
 * Computes the R407C cycle properties through an external property library loaded at run time from
 * the program folder. Each public function opens a Sitzung, which loads and binds the library once
 * per program state, points it at the REFLIBS/ data folder and checks the library's error state
 * after every call, throwing forms::RuntimeError on a reported error. Results go to zustand.kreis
 * and zustand.r407c, converted from SI units to bar, kJ/kg and dm³/kg. Order matters: the
 * discharge state needs the suction entropy, and the suction, liquid and subcooling steps need the
 * pressures computed first.
 */
#include "calculation/properties/r407c.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/forms/errors.hpp"
#include "platform/forms/format.hpp"
#include "platform/r407c/aserep32.h"

namespace vemora {

// The loaded library and its routines, bound once by name.
struct R407CBibliothek {
    // Null until dlopen succeeds; the destructor closes only a handle that was opened.
    void* handle = nullptr;
    decltype(&::ILK_Set_Fluids) setFluids = nullptr;
    decltype(&::ILK_p_D) pD = nullptr;
    decltype(&::P_D) P_D = nullptr;
    decltype(&::T_B) T_B = nullptr;
    decltype(&::T_D) T_D = nullptr;
    decltype(&::H_L) H_L = nullptr;
    decltype(&::H_TP) H_TP = nullptr;
    decltype(&::V_TP) V_TP = nullptr;
    decltype(&::S_TP) S_TP = nullptr;
    decltype(&::T_PS) T_PS = nullptr;
    decltype(&::ILK_Error) fehler = nullptr;

    // The data folder handed to the library, and the program path it was found for.
    std::string datenordner;
    std::string datenordnerFuer;

    R407CBibliothek() = default;
    // Copying is deleted because two copies would both dlclose the same handle.
    R407CBibliothek(const R407CBibliothek&) = delete;
    R407CBibliothek& operator=(const R407CBibliothek&) = delete;
    ~R407CBibliothek() {
        if (handle) dlclose(handle);
    }
};

namespace {

constexpr const char* stoff = "R407C";

// The program folder with a trailing '/': the one the start-up stored, else the folder of the
// running program.
std::string programmordner(const Programmzustand& zustand) {
    std::string ordner = zustand.projekt.programmPfad;
    if (ordner.empty()) {
        std::array<char, 4096> pfad{};
        // readlink writes no terminator, so n gives the length; on failure n is −1 and the folder
        // stays empty, which bibliothek turns into an error.
        const ssize_t n = readlink("/proc/self/exe", pfad.data(), pfad.size() - 1);
        if (n > 0) {
            ordner.assign(pfad.data(), static_cast<std::size_t>(n));
            // Cuts after the last '/', e.g. /opt/app/prog becomes /opt/app/.
            ordner.erase(ordner.find_last_of('/') + 1);
        }
    }
    // A stored path without a trailing slash is taken as the folder itself: /opt/app becomes
    // /opt/app/.
    if (!ordner.empty() && ordner.back() != '/') ordner += '/';
    return ordner;
}

template <class Zeiger>
void binde(R407CBibliothek& b, Zeiger& ziel, const char* name, const std::string& datei, bool englisch) {
    // dlsym returns void*, so the address is cast to the routine's pointer type taken from the
    // library header.
    ziel = reinterpret_cast<Zeiger>(dlsym(b.handle, name));
    // The throw leaves zustand.r407c.bibliothek unset and the local shared_ptr closes the library,
    // so the next R407C operation loads and binds it again from the start.
    if (!ziel)
        throw forms::RuntimeError(fehlerR407CRoutineFehlt,
                                  (englisch ? "Routine " : "Einsprungpunkt ") + std::string(name) +
                                      (englisch ? " not found in the R407C property library " : " in der R407C-Stoffwertbibliothek nicht gefunden: ") + datei);
}

// The library, loaded at the first R407C operation and kept in the program state.
R407CBibliothek& bibliothek(Programmzustand& zustand) {
    if (zustand.r407c.bibliothek) return *zustand.r407c.bibliothek;
    const bool englisch = istEnglisch(zustand.sprache);
    const std::string ordner = programmordner(zustand);
    // Only ever a path: a bare file name would let the loader search the system's folders.
    if (ordner.empty())
        throw forms::RuntimeError(fehlerR407CBibliothekFehlt, englisch ? "R407C property library: program folder unknown"
                                                                       : "R407C-Stoffwertbibliothek: Programmordner unbekannt");
    const std::string datei = ordner + r407cBibliotheksname;
    auto b = std::make_shared<R407CBibliothek>();
    // RTLD_NOW resolves all of the library's symbols at load, so unresolved dependencies fail here
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of the global scope.
    b->handle = dlopen(datei.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b->handle) {
        const char* grund = dlerror();
        throw forms::RuntimeError(fehlerR407CBibliothekFehlt,
                                  (englisch ? "R407C property library cannot be loaded: " : "R407C-Stoffwertbibliothek kann nicht geladen werden: ") +
                                      std::string(grund ? grund : datei));
    }
    binde(*b, b->setFluids, "ILK_Set_Fluids", datei, englisch);
    binde(*b, b->pD, "ILK_p_D", datei, englisch);
    binde(*b, b->P_D, "P_D", datei, englisch);
    binde(*b, b->T_B, "T_B", datei, englisch);
    binde(*b, b->T_D, "T_D", datei, englisch);
    binde(*b, b->H_L, "H_L", datei, englisch);
    binde(*b, b->H_TP, "H_TP", datei, englisch);
    binde(*b, b->V_TP, "V_TP", datei, englisch);
    binde(*b, b->S_TP, "S_TP", datei, englisch);
    binde(*b, b->T_PS, "T_PS", datei, englisch);
    binde(*b, b->fehler, "ILK_Error", datei, englisch);
    // Stored only after all eleven routines are bound, so the state never holds a half-bound
    // library.
    zustand.r407c.bibliothek = std::move(b);
    return *zustand.r407c.bibliothek;
}

// One R407C operation: the bound library, pointed at its data folder, and every value it
// gives checked for the library's error before it is used.
class Sitzung {
public:
    explicit Sitzung(Programmzustand& zustand)
        : b_(bibliothek(zustand)), englisch_(istEnglisch(zustand.sprache)) {
        // Rebuilt on first use and whenever programmPfad differs from the path it was built for;
        // otherwise the stored folder is reused.
        if (b_.datenordner.empty() || b_.datenordnerFuer != zustand.projekt.programmPfad) {
            b_.datenordner = programmordner(zustand) + "REFLIBS/";
            b_.datenordnerFuer = zustand.projekt.programmPfad;
        }
        b_.setFluids(b_.datenordner.c_str());
        pruefe();
    }

    template <class Routine, class... Argumente>
    double operator()(Routine routine, Argumente... argumente) {
        // Calls the bound routine through its member pointer with "R407C" first, then checks the
        // error before returning: r(&R407CBibliothek::T_B, p) calls T_B("R407C", p).
        const double wert = (b_.*routine)(stoff, argumente...);
        pruefe();
        return wert;
    }

    void verdampfungsdruckVorbereiten(double T) {
        double p = 0;
        b_.pD(stoff, T, &p);
        pruefe();
    }

private:
    void pruefe() {
        // The call without a buffer only asks whether an error is pending, and zero lets the value
        // through; the second call fetches the text, and the throw happens only when that call
        // also reports an error.
        if (b_.fehler(nullptr, 0) == 0) return;
        std::array<char, 512> text{};
        if (b_.fehler(text.data(), static_cast<int>(text.size())) != 0)
            throw forms::RuntimeError(fehlerR407CStoffwert,
                                      (englisch_ ? "R407C properties: " : "R407C-Stoffwerte: ") + std::string(text.data()));
    }

    R407CBibliothek& b_;
    bool englisch_;
};

// The library works in K, Pa, J/kg, J/(kg K) and m³/kg.
double zuKelvin(double t) { return t + 273.15; }
// Bar to pascal, e.g. 2.5 bar → 250000 Pa; results go back by /100000 to bar, /1000 from J/kg to
// kJ/kg and ×1000 from m³/kg to dm³/kg.
double zuPascal(double pBar) { return 100000 * pBar; }

// The suction state at T (dew point or superheated) and the bubble point at p0.
void berechneSaugzustand(Programmzustand& zustand, double T) {
    Sitzung r(zustand);
    auto& k = zustand.kreis;
    auto& z = zustand.r407c;
    const double p = zuPascal(k.verdampfungsdruck);
    // The T_B temperature at p0, in K, fixes point D, whose liquid enthalpy becomes enthalpieD.
    z.siedetemperaturVerd = r(&R407CBibliothek::T_B, p);
    z.enthalpieD = r(&R407CBibliothek::H_L, z.siedetemperaturVerd) / 1000;
    k.volumen1 = r(&R407CBibliothek::V_TP, T, p) * 1000;
    // The entropy first: the library keeps the properties of the state for the enthalpy.
    z.saugEntropieR407C = r(&R407CBibliothek::S_TP, T, p);
    k.enthalpie1 = r(&R407CBibliothek::H_TP, T, p) / 1000;
}

}  // namespace

void berechneVerfluessigungsdruckR407C(Programmzustand& zustand) {
    Sitzung r(zustand);
    // P_D gets tc in kelvin (40 °C → 313.15 K); a returned 1 800 000 Pa is stored as 18 bar.
    zustand.kreis.verfluessigungsdruck = r(&R407CBibliothek::P_D, zuKelvin(zustand.kreis.verfluessigungstemperatur)) / 100000;
}

void berechneVerdampfungsdruckR407C(Programmzustand& zustand) {
    Sitzung r(zustand);
    const double T = zuKelvin(zustand.kreis.verdampfungstemperatur);
    r.verdampfungsdruckVorbereiten(T);
    zustand.kreis.verdampfungsdruck = r(&R407CBibliothek::P_D, T) / 100000;
}

void berechneSaugzustandR407C(Programmzustand& zustand) {
    berechneSaugzustand(zustand, zuKelvin(zustand.kreis.verdampfungstemperatur));
}

// Chosen when the superheat is above zero: the suction state at t0 + Δth, e.g. −10 °C + 5 K →
// 268.15 K, at p0.
void berechneSaugzustandUeberhitztR407C(Programmzustand& zustand) {
    berechneSaugzustand(zustand, zuKelvin(zustand.kreis.sauggastemperatur));
}

void berechneVerdichtungsendeR407C(Programmzustand& zustand) {
    Sitzung r(zustand);
    auto& k = zustand.kreis;
    const double p = zuPascal(k.verfluessigungsdruck);
    // Needs saugEntropieR407C from the suction step, still in J/(kg K) as the library gave it, so
    // the suction state must be computed first.
    const double T2 = r(&R407CBibliothek::T_PS, p, zustand.r407c.saugEntropieR407C);
    k.endtemperaturIsentrop = T2 - 273.15;
    k.enthalpie2 = r(&R407CBibliothek::H_TP, T2, p) / 1000;
    k.volumen2 = r(&R407CBibliothek::V_TP, T2, p) * 1000;
}

void berechneFluessigkeitsenthalpieR407C(Programmzustand& zustand) {
    Sitzung r(zustand);
    auto& z = zustand.r407c;
    z.siedetemperaturKond = r(&R407CBibliothek::T_B, zuPascal(zustand.kreis.verfluessigungsdruck));
    z.enthalpieC = r(&R407CBibliothek::H_L, z.siedetemperaturKond) / 1000;
    zustand.kreis.fluessigEnthalpieTc = z.enthalpieC;
    // Both fields get the liquid enthalpy; the subcooling step, when it runs, overwrites both.
    zustand.kreis.enthalpie3 = z.enthalpieC;
}

// The subcooled liquid is taken as saturated liquid at the bubble temperature of pc lowered
// by the subcooling.
void berechneUnterkuehlungR407C(Programmzustand& zustand) {
    Sitzung r(zustand);
    auto& k = zustand.kreis;
    zustand.r407c.siedetemperaturKond = r(&R407CBibliothek::T_B, zuPascal(k.verfluessigungsdruck));
    // Zero because the subcooling already enters through the lowered enthalpie3:
    // berechneKreisgroessen adds unterkuehlungsEnthalpie to h1 − h3, so a non-zero value would
    // count it twice.
    k.unterkuehlungsEnthalpie = 0;
    // Subtracts the subcooling in kelvin: a T_B temperature of 313.15 K with 5 K subcooling reads
    // H_L at 308.15 K.
    k.fluessigEnthalpieTc = r(&R407CBibliothek::H_L, zustand.r407c.siedetemperaturKond - k.unterkuehlung) / 1000;
    k.enthalpie3 = k.fluessigEnthalpieTc;
}

// zeichneKreisprozess uses enthalpieA and enthalpieB, in kJ/kg, as the x ends of the evaporating
// and condensing guide lines; berechne calls this after berechneProzess and before drawing.
void berechneTaupunktenthalpienR407C(Programmzustand& zustand) {
    Sitzung r(zustand);
    const auto& k = zustand.kreis;
    zustand.r407c.enthalpieA =
        r(&R407CBibliothek::H_TP, zuKelvin(k.verdampfungstemperatur), zuPascal(k.verdampfungsdruck)) / 1000;
    zustand.r407c.enthalpieB =
        r(&R407CBibliothek::H_TP, zuKelvin(k.verfluessigungstemperatur), zuPascal(k.verfluessigungsdruck)) / 1000;
}

void zeigeUebersichtR407C(Programmzustand& zustand, Hauptfenster& fenster) {
    const auto& k = zustand.kreis;
    const auto& z = zustand.r407c;
    namespace u = steuerelemente::uebersicht;
    // Sixteen values, each formatted "####0.00" in the state's locale; temperatures held in K are
    // turned into °C here.
    const std::pair<const char*, double> felder[] = {
        {u::verfluessigungsdruck, k.verfluessigungsdruck},
        {u::verdampfungsdruck, k.verdampfungsdruck},
        {u::temperaturD, z.siedetemperaturVerd - 273.15},
        {u::temperatur3, z.siedetemperaturKond - 273.15 - k.unterkuehlung},
        {u::temperaturC, z.siedetemperaturKond - 273.15},
        {u::temperaturA, k.verdampfungstemperatur},
        {u::temperatur1, k.sauggastemperatur},
        {u::temperaturB, k.verfluessigungstemperatur},
        {u::temperatur2, k.endtemperaturIsentrop},
        {u::enthalpieD, z.enthalpieD},
        {u::enthalpie3, k.enthalpie3},
        {u::enthalpieC, z.enthalpieC},
        {u::enthalpieA, z.enthalpieA},
        {u::enthalpie1, k.enthalpie1},
        {u::enthalpieB, z.enthalpieB},
        {u::enthalpie2, k.enthalpie2},
    };
    for (const auto& [name, wert] : felder)
        fenster.setzeText(name, forms::formatNumber(wert, "####0.00", zustand.gebietsschema));
}

// For one pressure in bar it returns H_L at the T_B temperature and H_TP at the T_D temperature
// and that pressure, both in kJ/kg, in the order of the braces.
R407CSaettigung berechneSaettigungR407C(Programmzustand& zustand, double druckBar) {
    Sitzung r(zustand);
    const double p = zuPascal(druckBar);
    const double tSiede = r(&R407CBibliothek::T_B, p);
    const double tTau = r(&R407CBibliothek::T_D, p);
    // A braced list evaluates its calls left to right, so H_L runs and is checked before H_TP.
    return {r(&R407CBibliothek::H_L, tSiede) / 1000, r(&R407CBibliothek::H_TP, tTau, p) / 1000};
}

}  // namespace vemora
