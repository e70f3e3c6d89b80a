#pragma once
// Saving the main window's inputs as a project and opening a project again, through the main
// window's file dialog; the menu entries "Öffnen"/"Speichern unter" and the welcome form's
// "Öffnen" reach them through the program's services:
//     Auswahlprogramm programm(app, mitProjektdatei(Programmdienste{}));
#include <chrono>
#include <functional>

#include "ui/forms/programm.hpp"

namespace vemora {

// Where the date of saving comes from (today, unless a test fixes it).
using Tagesquelle = std::function<std::chrono::year_month_day()>;

// Shows the save dialog until a name with an accepted ending was chosen and written, or the
// user cancelled; errors (a full disk among them) are reported with their number and text and
// the dialog is offered again, except a write-protected folder or file, which ends with an
// advice. A failed save leaves an existing file as it was.
void speichereProjektUnter(Auswahlprogramm& programm, const Tagesquelle& heute);

// Shows the open dialog until a project was read and restored, or the user cancelled. A name
// that leads to no file is reported with its error number and text, and the dialog is offered
// again. A file that cannot be read as a project (not a regular file, ends early, holds a
// value outside its bar's range) is reported with its number and text and ends the operation,
// changing nothing. True when a project was opened (the main window is then shown).
bool oeffneProjekt(Auswahlprogramm& programm);

// The services with the two project operations filled in.
Programmdienste mitProjektdatei(Programmdienste dienste, Tagesquelle heute = {});

}  // namespace vemora
