#pragma once
// The selected compressor's data sheet and drawing, opened in the desktop's PDF reader.
//
// The menu entries "Datenblatt" and "Zeichnung" first check that a suitable reader opens PDF
// documents (`sucheBrowser`, with the notice `meldung` where there is none),
// then hand the document of the selected model to it and start `Timer1` of the main window,
// which looks for the reader's window by its two titles, minimises it and stops. The end of
// the program closes that window again (ui/forms).
//
// Usage:
//     desktop::Pdfshell shell;                  // the desktop's services (scripted in tests)
//     Programmdienste dienste;
//     setzeDokumentdienste(dienste, shell);     // the two menu entries and Timer1
//     Auswahlprogramm programm(app, std::move(dienste), &fensterdienst);
#include <optional>
#include <string>
#include <string_view>

#include "common/verdichter.hpp"
#include "platform/desktop/pdfshell.hpp"

namespace vemora {

class Auswahlprogramm;
struct Programmdienste;

enum class Dokumentart { datenblatt,
                         zeichnung };

// The document's name without its extension, from the selected model's type name, design
// code and number of units ("DY610", "BVKT611"). Nothing when the selection does not give
// one: no model, a type name that is not the design code, a blank and three digits, or a
// number of units other than 1 or 2 for the semi-hermetic designs. The name thus holds only
// letters and digits and cannot lead out of the document folder.
std::optional<std::string> dokumentname(const Verdichterzustand& verdichter, Dokumentart art);

// What the version test makes of a reader: its program's file name and major version
// (nothing when its version is not known). Only the readers whose versions count on the
// scale of the test ("AcroRd32.exe", "AcroEx32.exe", "acroread") need version 4; version 3 of
// them gets the notice. Every other reader, and one of unknown version, is suitable.
enum class Readerurteil { geeignet,
                          veraltetMitHinweis,
                          ungeeignet };
Readerurteil pruefeReader(std::string_view dateiname, std::optional<int> hauptversion);

// The four numbers of a version joined by dots ("10.0.0.0").
std::string versionstext(const desktop::FileVersion& version);
// The notice that a suitable reader is missing, in the program's language.
std::string readerHinweis(std::string_view sprache);
// Why a document could not be opened: it is missing, or the reader did not start.
std::string dokumentFehlerText(std::string_view sprache, std::string_view dokument, int ergebnis);

// Checks for a reader: sets `browserPfad`, `dateiVersion` and `browserOk` and shows the
// notice when there is no suitable one.
void sucheBrowser(Auswahlprogramm& programm, desktop::Pdfshell& shell);
void meldung(Auswahlprogramm& programm);
// Fills `dateiVersion` from the reader's version; empty when none is known.
void leseVersionsinfo(Auswahlprogramm& programm, desktop::Pdfshell& shell);
// The click of "Datenblatt" or "Zeichnung".
void zeigeDokument(Auswahlprogramm& programm, desktop::Pdfshell& shell, Dokumentart art);
// One tick of `Timer1`: looks for the reader's window, minimises it and stops the timer.
void suchReaderfenster(Auswahlprogramm& programm);

// Puts the two menu commands and the timer into the program's services.
void setzeDokumentdienste(Programmdienste& dienste, desktop::Pdfshell& shell);

}  // namespace vemora
