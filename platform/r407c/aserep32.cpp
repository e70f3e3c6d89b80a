// The exported routines of the property library: each one clears the error of the last call,
// finds the fluid's equation (reading its data file once per path), computes, and turns any
// failure into a code and a text for ILK_Error. Nothing is thrown across the C boundary.
#include "platform/r407c/aserep32.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/r407c/equation.hpp"

namespace vemora::r407c {
namespace {

struct Bibliothek {
    std::string ordner;  // with a trailing '/', empty until set
    std::map<std::string, std::unique_ptr<Zustandsgleichung>> geladen;  // by path of the data file
    const Zustandsgleichung* aktuell = nullptr;                        // the one of the last call
    std::string aktuellerStoff;
    // Counts the changes of the data folder; the equation of the last call belongs to the
    // folder of stand aktuellerStand.
    unsigned long ordnerStand = 0, aktuellerStand = 0;

    // The last dew pressure and bubble temperature, reused when the same one is asked for
    // again (a caller checking a value before taking it, a liquid state at the same pressure).
    struct Letzter {
        const Zustandsgleichung* gleichung = nullptr;
        double argument = 0, wert = 0;
    };
    Letzter taudruck, siedetemperatur;

    Fehlerart fehler = Fehlerart::keiner;
    std::string fehlertext;
};

Bibliothek& bibliothek() {
    static Bibliothek b;
    return b;
}

bool gueltigerName(const char* stoff) {
    const std::size_t n = std::strlen(stoff);
    if (n == 0 || n > 32) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = stoff[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }
    return true;
}

const Zustandsgleichung& gleichung(Bibliothek& b, const char* stoff) {
    // The fluid of the last call from the same folder: its name was checked then.
    if (b.aktuell && stoff && b.aktuellerStand == b.ordnerStand && std::strcmp(stoff, b.aktuellerStoff.c_str()) == 0)
        return *b.aktuell;
    if (!stoff || !gueltigerName(stoff))
        throw Stoffwertfehler(Fehlerart::unbekannterStoff, std::string("invalid fluid name '") + (stoff ? stoff : "") + "'");
    if (b.ordner.empty()) throw Stoffwertfehler(Fehlerart::ordnerFehlt, "no data folder set");

    const std::string pfad = b.ordner + stoff + ".fld";
    auto it = b.geladen.find(pfad);
    if (it == b.geladen.end()) {
        std::ifstream ein(pfad);
        if (!ein) throw Stoffwertfehler(Fehlerart::dateiFehlt, "data file " + pfad + " cannot be opened");
        Stoffdaten daten = leseStoffdaten(ein, pfad);
        if (daten.name != stoff)
            throw Stoffwertfehler(Fehlerart::dateiFehlerhaft, "data file " + pfad + " holds fluid " + daten.name);
        it = b.geladen.emplace(pfad, std::make_unique<Zustandsgleichung>(std::move(daten))).first;
    }
    b.aktuell = it->second.get();
    b.aktuellerStoff = stoff;
    b.aktuellerStand = b.ordnerStand;
    return *b.aktuell;
}

// f(argument) of the equation, or the value kept from the same call before.
template <class Rechnung>
double gemerkt(Bibliothek::Letzter& letzter, const Zustandsgleichung& g, double argument, Rechnung rechnung) {
    if (letzter.gleichung == &g && letzter.argument == argument) return letzter.wert;
    const double wert = rechnung();
    letzter = {&g, argument, wert};
    return wert;
}

void loescheFehler(Bibliothek& b) {
    b.fehler = Fehlerart::keiner;
    b.fehlertext.clear();
}

void setzeFehler(Bibliothek& b, Fehlerart art, const std::string& text) {
    b.fehler = art;
    b.fehlertext = text;
}

// Runs one routine: clears the last error, and turns a failure into an error and the result 0.
template <class Rechnung>
double rufe(const char* stoff, Rechnung rechnung) {
    Bibliothek& b = bibliothek();
    loescheFehler(b);
    try {
        const Zustandsgleichung& g = gleichung(b, stoff);
        return rechnung(g);
    } catch (const Stoffwertfehler& e) {
        setzeFehler(b, e.art(), e.what());
    } catch (const std::exception& e) {
        setzeFehler(b, Fehlerart::keineKonvergenz, e.what());
    }
    return 0;
}

}  // namespace
}  // namespace vemora::r407c

using namespace vemora::r407c;

extern "C" {

int ILK_Set_Fluids(const char* ordner) {
    Bibliothek& b = bibliothek();
    loescheFehler(b);
    // The folder set already (with or without its trailing '/'): nothing to do.
    const std::string_view gegeben = ordner ? ordner : "", gesetzt = b.ordner;
    if (!gesetzt.empty() && (gegeben == gesetzt || gegeben == gesetzt.substr(0, gesetzt.size() - 1))) return 1;
    std::string neu = ordner ? ordner : "";
    if (!neu.empty() && neu.back() != '/') neu += '/';
    if (neu == b.ordner && !neu.empty()) return 1;
    struct stat st;
    if (neu.empty() || ::stat(neu.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        b.ordner.clear();
        ++b.ordnerStand;
        setzeFehler(b, Fehlerart::ordnerFehlt, "data folder '" + neu + "' does not exist");
        return 0;
    }
    b.ordner = neu;
    ++b.ordnerStand;
    return 1;
}

int ILK_p_D(const char* stoff, double T, double* p) {
    bool ok = false;
    const double wert = rufe(stoff, [&](const Zustandsgleichung& g) {
        const double pd = gemerkt(bibliothek().taudruck, g, T, [&] { return g.taudruck(T); });
        ok = true;
        return pd;
    });
    if (p) *p = wert;
    return ok ? 1 : 0;
}

double P_D(const char* stoff, double T) {
    return rufe(stoff, [&](const Zustandsgleichung& g) {
        return gemerkt(bibliothek().taudruck, g, T, [&] { return g.taudruck(T); });
    });
}

double T_B(const char* stoff, double p) {
    return rufe(stoff, [&](const Zustandsgleichung& g) {
        return gemerkt(bibliothek().siedetemperatur, g, p, [&] { return g.siedetemperatur(p); });
    });
}

double T_D(const char* stoff, double p) {
    return rufe(stoff, [&](const Zustandsgleichung& g) { return g.tautemperatur(p); });
}

double H_L(const char* stoff, double T) {
    return rufe(stoff, [&](const Zustandsgleichung& g) {
        const double p = g.siededruck(T);
        return g.enthalpie(T, g.fluessigdichte(T, p)) / g.daten().molmasse;
    });
}

double H_TP(const char* stoff, double T, double p) {
    return rufe(stoff, [&](const Zustandsgleichung& g) {
        return g.enthalpie(T, g.dampfdichte(T, p)) / g.daten().molmasse;
    });
}

double V_TP(const char* stoff, double T, double p) {
    return rufe(stoff, [&](const Zustandsgleichung& g) { return 1 / (g.dampfdichte(T, p) * g.daten().molmasse); });
}

double S_TP(const char* stoff, double T, double p) {
    return rufe(stoff, [&](const Zustandsgleichung& g) {
        return g.eigenschaften(T, g.dampfdichte(T, p)).s / g.daten().molmasse;
    });
}

double T_PS(const char* stoff, double p, double s) {
    return rufe(stoff, [&](const Zustandsgleichung& g) {
        return g.dampftemperaturAusEntropie(p, s * g.daten().molmasse);
    });
}

int ILK_Error(char* text, int groesse) {
    const Bibliothek& b = bibliothek();
    if (text && groesse > 0) {
        const std::size_t n = std::min<std::size_t>(b.fehlertext.size(), static_cast<std::size_t>(groesse) - 1);
        std::memcpy(text, b.fehlertext.data(), n);
        text[n] = '\0';
    }
    return static_cast<int>(b.fehler);
}

}  // extern "C"
