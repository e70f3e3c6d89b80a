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
// user cancelled; errors are reported with their number and text and the dialog is offered
// again, except a place that cannot be written, which ends with an advice.
void speichereProjektUnter(Auswahlprogramm& programm, const Tagesquelle& heute);

// Shows the open dialog until a project was read and restored, or the user cancelled. A file
// that cannot be opened or read, or that holds a value outside its bar's range, is reported
// with its error number and text and changes nothing; the dialog is offered again. True when
// a project was opened (the main window is then shown).
bool oeffneProjekt(Auswahlprogramm& programm);

// The services with the two project operations filled in.
Programmdienste mitProjektdatei(Programmdienste dienste, Tagesquelle heute = {});

}  // namespace vemora
