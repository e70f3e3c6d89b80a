#pragma once
// The printed data sheet of the current project: one page on the system printer with the
// project, the inputs, the ticked quantities of the theoretical cycle, the proposed compressor
// with its data and notes, and the maker's contact block at the foot. Millimetre layout, the
// horizontal origin 17 mm inside the printable area, Arial throughout.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "common/state.hpp"
#include "platform/forms/printer.hpp"
#include "ui/forms/programm.hpp"

namespace vemora {

// The print command of the main window's menu: the printer dialog (a cancel or a failure ends
// the command, nothing printed), the wait notice, the page.
void druckeDatenblatt(Auswahlprogramm& programm);

// The services with the print command filled in:
//     Auswahlprogramm programm(app, mitDatenblatt(Programmdienste{}));
Programmdienste mitDatenblatt(Programmdienste dienste);

// Prints the page from the program's current values. A step that fails is passed over and the
// next one runs; the user is not told. Only a page meant for a PDF file (where no printer is
// installed) that could not be written comes back, so that the print command can say which
// file and why: nothing of it is left on the disk.
std::optional<forms::DocumentFileError> druckeProjekt(Auswahlprogramm& programm);

// The picture of the printed logo, in the document folder.
inline constexpr std::string_view logoDatei = "logopr.png";

// The header line: the project path and the time of printing ("no named" for an untitled
// project in English).
std::string kopfzeile(const Projektzustand& projekt, const std::string& sprache, const std::tm& jetzt);

// The text after ": " in the project line.
std::string projektname(const Projektzustand& projekt, const std::string& sprache);

// The refrigerant as the sheet names it ("R 134a").
std::string_view blattKaeltemittel(KaeltemittelAuswahl kaeltemittelNr);

// The belt-drive type offered as the alternative of an open compressor model (1..17).
std::string_view riementriebTyp(int verdichterNr);

}  // namespace vemora
