#pragma once
// The data-sheet documents of the compressor models, as the program folder holds them beside
// the manual: one per model and design that the selection can name ("DY610", "DVK610",
// "DVKT690"), with the model's data and its refrigerating capacity, power input and COP at a
// few standard operating points of every refrigerant of its compressor line. Every number
// comes from the program's own cycle and performance model, so it matches what the main
// window shows for the same inputs. No Qt here: the page is given as HTML for a writer.
//
// Numbers on the documents use the decimal point: the documents are written in English with
// German headings beside, and one document serves both languages of the program.
#include <string>
#include <vector>

#include "common/state.hpp"

namespace vemora {

// The standard operating points of the data sheets (°C); a refrigerant lists only those
// within its input ranges and its models' application ranges.
struct Betriebspunkt {
    double t0, tc;
};
inline constexpr Betriebspunkt datenblattPunkte[] = {{5, 40}, {-10, 40}, {-10, 50}, {-25, 40}};
// The suction superheat is the one the main window starts with for the refrigerant (its
// `dThStart`: 10 K for NH3, 20 K for the others); no liquid subcooling. A point is listed only
// where it keeps the 10 K rule (`mindestabstandTcT0`).
inline constexpr double datenblattUnterkuehlung = 0;  // K

struct Datenblattzeile {
    std::string kaeltemittel;  // "NH3", "R134a", ...
    double t0 = 0, tc = 0;
    double ueberhitzung = 0;       // K
    std::string bauart;            // the design code at this point ("VK" or "VL" for semi-hermetic units)
    double kaelteleistung = 0;     // Qo of all units, kW
    double leistungsaufnahme = 0;  // Pe of all units, kW
    double leistungszahl = 0;      // COP = Qo/Pe
};

struct Modelldatenblatt {
    std::string name;              // the document name without ".fdf"
    int verdichterNr = 0;          // row of the model table, 1..17
    std::string typenbezeichnung;  // "Y 610", "VK 690"
    bool halbhermetisch = false;
    int anzahl = 1;         // units: 2 for the semi-hermetic pairs
    double hubvolumen = 0;  // displacement of one unit, m³/h
    std::vector<Datenblattzeile> zeilen;
};

// All data sheets, in the order of the model table: the open models, the semi-hermetic ones,
// the semi-hermetic pairs. `zustand` gives the program folder (the R407C property library);
// its calculation state is used as working space.
std::vector<Modelldatenblatt> modelldatenblaetter(Programmzustand& zustand);

// A number with `stellen` decimals and the decimal point.
std::string datenblattZahl(double wert, int stellen);

// The page of a data sheet as HTML.
std::string datenblattHtml(const Modelldatenblatt& blatt);

}  // namespace vemora
