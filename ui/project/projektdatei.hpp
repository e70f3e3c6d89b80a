#pragma once
// The project file: the inputs of one selection and the day they were saved, in two text
// lines whose print zones of 14 columns the program writes and reads back; the file
// extension names the refrigerant (".NH3", ".134", ".R12", ".R22", ".507", ".407").
// Also the fixed texts around it: the dialog filters, the accepted endings with their
// messages, the caption prefixes after saving and opening. No forms here.
#include <chrono>
#include <string>
#include <string_view>

#include "common/types.hpp"

namespace vemora {

struct Projektdatensatz {
    long kaeltemittelNr = 0;
    // The seven bar values of the main window (half units; decade digits of Qo soll).
    long t0 = 0, tc = 0, dTh = 0, dTu = 0, q10 = 0, q1 = 0, q00 = 0;
    // Day, month and year of saving: as written, two characters each; as read back the day
    // and the month are numbers and lose a leading zero.
    std::string datumTag, datumMonat, datumJahr;

    bool operator==(const Projektdatensatz&) const = default;
};

// Creates or replaces the file (run-time errors 52, 75, 76 as the file system answers).
void schreibeProjektdatei(const std::string& pfad, const Projektdatensatz& satz);
// Reads the fields back: 53, 76, 75, 52 when the file cannot be opened, 62 when it ends
// early, 13 when a number field holds no number.
Projektdatensatz leseProjektdatei(const std::string& pfad);
Projektdatensatz leseProjekttext(std::string text);

// Checks a read project before anything of it reaches the main window: a selector outside
// 0..10 or a value outside the range of its bar for that refrigerant is run-time error 380.
void pruefeProjektwerte(const Projektdatensatz& satz);

// The project date "dd.mm.yy" of a read project: day and month with two digits, then the
// year text.
std::string gelesenesProjektDatum(const Projektdatensatz& satz);

// Today's date in the short date form (dd.mm.yyyy) and the texts cut from it.
std::string kurzesDatum(std::chrono::year_month_day tag);
struct Datumstexte {
    std::string tag, monat, jahr;  // characters 1-2, 4-5 and the last two
    std::string projektDatum;      // the first six characters and the last two
};
Datumstexte datumstexte(std::chrono::year_month_day tag);

// The open dialog's filter (all six refrigerants) and the entry of a refrigerant in it.
extern const std::string_view oeffnenFilter;
int oeffnenFilterIndex(KaeltemittelAuswahl nr);
// The save dialog's only filter entry, by refrigerant.
std::string_view speichernFilter(KaeltemittelAuswahl nr);

// The check of a chosen file name before saving: an empty text when it is accepted, else the
// message to show (style 16, caption `endungsHinweisTitel`).
std::string endungsFehler(const std::string& pfad, KaeltemittelAuswahl nr, const std::string& sprache);
std::string_view endungsHinweisTitel(const std::string& sprache);

// "created: " / "Erstellt am: " and the first eight characters of the project date.
std::string datumsmenue(const std::string& projektDatum, const std::string& sprache);

// Caption prefixes of the main window after saving and after opening a project.
std::string_view titelNachSpeichern(KaeltemittelAuswahl nr, const std::string& sprache);
std::string_view titelNachOeffnen(KaeltemittelAuswahl nr, const std::string& sprache);

// The advice when the chosen place cannot be written (three lines).
std::string schreibschutzHinweis(const std::string& sprache);

// A path without its folder.
std::string ohneOrdner(const std::string& pfad);

}  // namespace vemora
