#pragma once
// The names of the main window's controls that the calculation and the diagram reach through
// `Hauptfenster`, and of the R407C overview's text boxes. The forms create their controls
// under these names and the calculation addresses them by them, so the values are the form
// runtime's control names and stay as they are.
//
// The names are character arrays: they serve as the `std::string` a form's control is created
// with and as the `std::string_view` a `Hauptfenster` call takes.
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace vemora::steuerelemente {

// The seven input bars, in the units of `Eingabewerte`, and the dotted guide line from each
// input field to its place in the cycle sketch (shown while its group is open).
namespace eingabe {
inline constexpr char unterkuehlung[] = "dTu";             // liquid subcooling
inline constexpr char verfluessigungstemperatur[] = "tc";  // condensing temperature
inline constexpr char verdampfungstemperatur[] = "t0";     // evaporating temperature
inline constexpr char ueberhitzung[] = "dTh";              // suction superheat
inline constexpr char kaelteleistungZehner[] = "q10";      // required capacity: tens of kW
inline constexpr char kaelteleistungEiner[] = "q1";        // kW
inline constexpr char kaelteleistungZehntel[] = "q00";     // tenths of kW
inline constexpr char ueberhitzungLinie[] = "Linie1";      // to point 1
inline constexpr char verfluessigungLinie[] = "Linie2";    // to the condensing pressure
inline constexpr char unterkuehlungLinie[] = "Linie3";     // to point 3
inline constexpr char verdampfungLinie[] = "Linie4";       // to the evaporating pressure
}  // namespace eingabe

// The input summary beside the diagram.
namespace eingabeuebersicht {
inline constexpr char namen[] = "Bezeichnung9";  // the names of the five inputs
inline constexpr char werte[] = "Text2";         // their values
}  // namespace eingabeuebersicht

// The cycle sketch on the log p-h diagram.
namespace skizze {
// the cycle's four lines
inline constexpr char verfluessigung[] = "kond";  // 3 to 2 at the condensing pressure
inline constexpr char verdampfung[] = "Vapor";    // 4 to 1 at the evaporating pressure
inline constexpr char entspannung[] = "expan";    // 3 down to 4
inline constexpr char verdichtung[] = "komp";     // 1 up to 2
// dotted lines to the axes
inline constexpr char verdampfungsdruckLinie[] = "Linie5";     // pressure axis to point 4
inline constexpr char verfluessigungsdruckLinie[] = "Linie6";  // pressure axis to point 3
inline constexpr char enthalpie3Linie[] = "Linie7";            // point 3's enthalpy down to the axis
inline constexpr char enthalpie1Linie[] = "Linie8";            // point 1's
inline constexpr char enthalpie2Linie[] = "Linie9";            // point 2's
// the point numbers "1" to "4"
inline constexpr char punkt1[] = "Text10";
inline constexpr char punkt2[] = "Text11";
inline constexpr char punkt3[] = "Text12";
inline constexpr char punkt4[] = "Text13";
// the values at the axes
inline constexpr char verdampfungsdruck[] = "Text14";     // bar
inline constexpr char verfluessigungsdruck[] = "Text15";  // bar
inline constexpr char enthalpie3[] = "Text16";            // kJ/kg
inline constexpr char enthalpie1[] = "Text17";
inline constexpr char enthalpie2[] = "Text18";
}  // namespace skizze

// The diagram's axis titles (pictures), placed at the ends of the axes.
namespace diagramm {
inline constexpr char druckachsentitel[] = "Anzeige2";
inline constexpr char enthalpieachsentitel[] = "Anzeig1";
}  // namespace diagramm

// The result panel's column of values; the compressor table prints its symbols in its colour.
inline constexpr char ergebniswerte[] = "Werte";

// The compressor and installation data below the diagram.
namespace verdichtertabelle {
inline constexpr char tabelle[] = "n";                               // the picture box with the headings, symbols and units
inline constexpr char anzahl[] = "Bezeichnung11";                    // number of units
inline constexpr char typ[] = "Bezeichnung25";                       // type designation
inline constexpr char hubvolumen[] = "Bezeichnung26";                // displacement
inline constexpr char sollKaelteleistung[] = "Bezeichnung27";        // required capacity
inline constexpr char verdichterKaelteleistung[] = "Bezeichnung28";  // the compressor's capacity
inline constexpr char endtemperatur[] = "Bezeichnung29";             // discharge temperature
inline constexpr char massenstrom[] = "Bezeichnung30";               // refrigerant mass flow
inline constexpr char leistungsaufnahme[] = "Bezeichnung31";         // power input
inline constexpr char stromaufnahme[] = "Bezeichnung32";             // current
inline constexpr char leistungszahl[] = "Bezeichnung33";             // COP
inline constexpr char kondensatorleistung[] = "Bezeichnung34";       // condenser capacity
// The value labels of the table's row, from left to right.
inline constexpr std::array<std::string_view, 11> werte = {
    anzahl, typ, hubvolumen, sollKaelteleistung, verdichterKaelteleistung, endtemperatur,
    massenstrom, leistungsaufnahme, stromaufnahme, leistungszahl, kondensatorleistung};
}  // namespace verdichtertabelle

// The notes left of the result panel.
namespace hinweise {
inline constexpr char anmerkung[] = "Bezeichnung12";       // " Anmerkung:" above the pair note
inline constexpr char paarTyp[] = "Bezeichnung13";         // a semi-hermetic pair's type ...
inline constexpr char paarGleichwert[] = "Bezeichnung15";  // ... and the one unit it equals
inline constexpr char kuehlung[] = "Bezeichnung17";        // fresh-water cooled cylinder heads required
inline constexpr char kuehlungBild[] = "Bild1";            // the blinking sign beside that note
inline constexpr char kuehlungTakt[] = "Zeit1";            // the timer that makes it blink
}  // namespace hinweise

// The menu entries that need a successful calculation.
namespace menue {
inline constexpr char drucken[] = "mnuDrucken";
inline constexpr char datenblatt[] = "mnuBlatt";
inline constexpr char speichernUnter[] = "mnuSpeiu";
inline constexpr char zeichnung[] = "mnuBild";
}  // namespace menue

// The R407C overview, a form of its own, with the pressures and the temperatures and
// enthalpies of its points D, 3, C, A, 1, B and 2. Its text boxes are named as `Hauptfenster`
// addresses them: the form's name, a point, the box's own name.
namespace uebersicht {
inline constexpr char formular[] = "Form1";
inline constexpr char verfluessigungsdruck[] = "Form1.pc";
inline constexpr char verdampfungsdruck[] = "Form1.p0";
inline constexpr char temperaturD[] = "Form1.TempD";
inline constexpr char temperatur3[] = "Form1.Temp3";
inline constexpr char temperaturC[] = "Form1.TempC";
inline constexpr char temperaturA[] = "Form1.TempA";
inline constexpr char temperatur1[] = "Form1.Temp1";
inline constexpr char temperaturB[] = "Form1.TempB";
inline constexpr char temperatur2[] = "Form1.Temp2";
inline constexpr char enthalpieD[] = "Form1.EnthD";
inline constexpr char enthalpie3[] = "Form1.Enth3";
inline constexpr char enthalpieC[] = "Form1.EnthC";
inline constexpr char enthalpieA[] = "Form1.EnthA";
inline constexpr char enthalpie1[] = "Form1.Enth1";
inline constexpr char enthalpieB[] = "Form1.EnthB";
inline constexpr char enthalpie2[] = "Form1.Enth2";
// All of them, each with the form's name in front.
inline constexpr std::array<std::string_view, 16> textfelder = {
    verfluessigungsdruck, verdampfungsdruck,
    temperaturD, temperatur3, temperaturC, temperaturA, temperatur1, temperaturB, temperatur2,
    enthalpieD, enthalpie3, enthalpieC, enthalpieA, enthalpie1, enthalpieB, enthalpie2};
// The box's own name within the form: "pc" of "Form1.pc".
constexpr std::string_view eigenerName(std::string_view name) { return name.substr(std::size(formular)); }
static_assert(std::all_of(textfelder.begin(), textfelder.end(), [](std::string_view name) {
    const std::size_t punkt = std::size(formular) - 1;
    return name.size() > punkt + 1 && name.substr(0, punkt) == formular && name[punkt] == '.';
}));
}  // namespace uebersicht

}  // namespace vemora::steuerelemente
