/*
 * Maps run-time error numbers to the runtime's message texts in German or English, and raises them
 * as RuntimeError. raiseError always stores the German text. Application::errorMessage later
 * compares a caught error's text with that German text to decide whether to show the English one
 * instead.
 */
#include "platform/forms/errors.hpp"

namespace vemora::forms {

// Numbers without a case of their own, including 0 and negative ones, get the default text of the
// chosen language rather than failing.
std::string errorText(int number, bool english) {
    if (english) {
        switch (number) {
            case 5: return "Invalid procedure call or argument";
            case 13: return "Type mismatch";
            case 51: return "Internal error";
            case 52: return "Bad file name or number";
            case 53: return "File not found";
            case 55: return "File already open";
            case 61: return "Disk full";
            case 62: return "Input past end of file";
            case 75: return "Path/File access error";
            case 76: return "Path not found";
            case 340: return "Control array element does not exist";
            case 380: return "Invalid property value";
            case 481: return "Invalid picture";
            case 482: return "Printer error";
            case 20477: return "Invalid file name";
            case 32755: return "Cancel was selected.";
            default: return "Application-defined or object-defined error";
        }
    }
    switch (number) {
        case 5: return "Unzulässiger Prozeduraufruf oder ungültiges Argument";
        case 13: return "Typen unverträglich";
        case 51: return "Interner Fehler";
        case 52: return "Dateiname oder -nummer falsch";
        case 53: return "Datei nicht gefunden";
        case 55: return "Datei bereits geöffnet";
        case 57: return "Geräte-E/A-Fehler";
        case 61: return "Datenträger voll";
        case 62: return "Einlesen hinter Dateiende";
        case 75: return "Fehler beim Zugriff auf Pfad/Datei";
        case 76: return "Pfad nicht gefunden";
        case 340: return "Steuerelementfeld-Element existiert nicht";
        case 380: return "Unzulässiger Eigenschaftswert";
        case 481: return "Ungültiges Bild";
        case 482: return "Druckerfehler";
        case 20477: return "Ungültiger Dateiname";
        case 32755: return "Abbrechen wurde gewählt.";
        default: return "Anwendungs- oder objektdefinierter Fehler";
    }
}

// The German text is used whatever the application's language, because errorText defaults to
// German. The English text is swapped in only when the error is shown.
void raiseError(int number) { throw RuntimeError(number, errorText(number)); }

}  // namespace vemora::forms
