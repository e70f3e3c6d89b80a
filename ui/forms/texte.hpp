#pragma once
// Fixed data and small rules of the selection program's forms that need no display: the
// per-refrigerant limits of the input bars, the captions, the menu texts in both languages,
// the message texts, the welcome form's colour palette and the caption of the minimised main
// window.
#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "common/types.hpp"
#include "platform/forms/format.hpp"
#include "platform/forms/surface.hpp"

namespace vemora {

inline constexpr std::string_view programmTitel = "Brelmar Verdichter 9-2009";
inline constexpr std::string_view unbenannt = "Unbenannt";

// The limits and start values that the main window's load sets for a refrigerant.
struct Kaeltemittelgrenzen {
    int tcOben;               // value of `tc` at its top end (half °C)
    int t0Oben;               // value of `t0` at its top end
    int t0Unten;              // value of `t0` at its bottom end
    int dThRechts;            // value of `dTh` at its right end (half K)
    int dThStart;             // superheat value after the load
    std::string_view symbol;  // refrigerant name: "NH3", "R134a", ...
};
const Kaeltemittelgrenzen& grenzenFuer(KaeltemittelAuswahl nr);

// " Kältemittel: R22" / " Refrigerant: R22".
std::string mediumText(KaeltemittelAuswahl nr, const std::string& sprache);
// The main window's caption prefix by compressor line and language.
std::string_view titelPraefix(KaeltemittelAuswahl nr, const std::string& sprache);

// The caption of the minimised main window (it labels the task-bar button).
std::string minimierterTitel(const std::string& projektDateiname, const std::string& projektPfad, const std::string& titel);

// The texts of the capacity input: Qo soll in kW and the three digit boxes.
struct Kaelteleistungstexte {
    double sollKaelteleistung;
    std::string textq0, text1, text3, text4;
};
Kaelteleistungstexte kaelteleistungstexte(int q10, int q1, int q00, const forms::RegionalSettings& gebietsschema);

// dd.mm.yy of a day.
std::string projektDatum(std::chrono::year_month_day tag);
std::string heutigesProjektDatum();
// Today, in local time.
std::chrono::year_month_day heutigerTag();

// The 16 colours of the standard PC text palette, as &H00BBGGRR.
extern const std::array<forms::Colour, 16> textpalette;

struct Menutext {
    std::string_view name, deutsch, englisch;
};
// The menu bar of the main window in its order (the date menu last).
extern const std::array<Menutext, 15> hauptmenue;

// The maker's contact block: the hotline message and the foot of the printed data sheet.
struct Firmenanschrift {
    std::string_view name, strasse, ort, telefon, fax;
};
inline constexpr Firmenanschrift firma{"Orsani Kälte-Technik GmbH", "Industriestraße 12", "D-70000 Musterstadt",
                                       "Tel.  +49 (0) 711 000 00-0", "Fax  +49 (0) 711 000 00-99"};

std::string infoText();
std::string kurzanleitungTitel(const std::string& sprache);
std::string kurzanleitungText(const std::string& sprache);
std::string hotlineText();
inline constexpr std::string_view warnungTitel = "Hinweis /  Note";
// The warning when a bar would break the 10 K rule (`mindestabstandTcT0`).
std::string zehnKelvinWarnung();

}  // namespace vemora
