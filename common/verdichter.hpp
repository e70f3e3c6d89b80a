#pragma once
// Compressor side of the calculation: the model table, the efficiencies of the model under
// evaluation, the selected model or pair, and the compressor and installation data.
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace vemora {

// One of the 17 compressor models.
struct Verdichtermodell {
    double hubvolumen = 0;         // geometric displacement Vg, m³/h
    double schadraum = 0;          // relative clearance volume ε
    std::string typenbezeichnung;  // design code, one blank, three-digit model number
};

// The model table, indexed by `verdichterNr` 1..17 (18, "no model", has no row).
struct Verdichtermodelle {
    static constexpr int anzahl = 17;
    std::array<Verdichtermodell, anzahl> zeilen;

    Verdichtermodell& operator[](int verdichterNr) { return zeilen[zeile(verdichterNr)]; }
    const Verdichtermodell& operator[](int verdichterNr) const { return zeilen[zeile(verdichterNr)]; }

    // The row of a model number; throws for anything outside 1..17.
    static std::size_t zeile(int verdichterNr) {
        if (verdichterNr < 1 || verdichterNr > anzahl) throw std::out_of_range("verdichterNr");
        return static_cast<std::size_t>(verdichterNr - 1);
    }
};

// Values of one of the three largest models, kept while the selection walks the table so that
// a pair of that model can be formed afterwards.
struct Paarkandidat {
    double kaelteleistung = 0;  // capacity of one unit, kW
    double liefergrad = 0;
    double guetegrad = 0;
    double innererGuetegrad = 0;
};

struct Verdichterzustand {
    static constexpr int keinModell = 18;  // no model (and no pair) covers the duty

    Verdichtermodelle modelle;

    // Selection.
    int verdichterNr = 0;                        // 1..17, or 18
    int paarVerdichterNr = 0;                    // 0 single unit; 15, 16, 17 pair of that model; 18 none
    int verdichterAnzahl = 1;                    // 1 or 2
    std::string anzahlText;                      // "" or "2 x "
    std::string bauart;                          // "Y", "VK" or "VL"
    std::array<Paarkandidat, 3> paarKandidaten;  // models 15, 16, 17

    // Performance model of the model under evaluation (then: of the selected model).
    double druckverhaeltnis = 0;      // π = pc / p0
    double liefergrad = 0;            // λ
    double guetegrad = 0;             // η
    double innererGuetegrad = 0;      // ηi
    double schadraumLiefergrad = 0;   // A
    double guetegradFaktor = 0;       // B
    double liefergradAbzug = 0;       // C
    double tieftemperaturFaktor = 0;  // f
    // Volumetric-efficiency lines for the current π, index = verdichterNr (0 unused).
    std::array<double, 18> liefergradTabelleR22{};
    std::array<double, 18> liefergradTabelleR507{};
    std::array<double, 18> liefergradTabelleR134aR12{};
    std::array<double, 18> liefergradTabelleR407C{};
    // The π each table was last filled at: a table depends on π alone, and the selection asks
    // for it once for every model at one π.
    double liefergradTabelleR22Bei = std::numeric_limits<double>::quiet_NaN();
    double liefergradTabelleR507Bei = std::numeric_limits<double>::quiet_NaN();
    double liefergradTabelleR134aR12Bei = std::numeric_limits<double>::quiet_NaN();
    double liefergradTabelleR407CBei = std::numeric_limits<double>::quiet_NaN();

    // Compressor and installation data, per unit.
    double verdichterKaelteleistung = 0;  // Qov, kW
    double massenstrom = 0;               // real mass flow mk, kg/h
    double leistungsaufnahme = 0;         // power input Pe, kW
    double antriebsWirkungsgrad = 0;      // drive efficiency ηm
    double endtemperatur = 0;             // real discharge temperature th, °C

    bool ausserhalbEinsatzbereich = false;  // outside the application range (this calculation)
    bool zylinderkopfKuehlung = false;      // water-cooled cylinder heads required
};

}  // namespace vemora
