#pragma once
// Project and program folders, the window caption, the flags of the start-up and end
// sequence, and the display selection of the result panel.
#include <array>
#include <cstdint>
#include <string>

namespace vemora {

// The number of optional cycle quantities that the result panel, the display selection and
// the printed data sheet can list.
inline constexpr int anzahlErgebnisgroessen = 15;

// The display selection: which quantities are listed (1 ticked, 0 not) and whether the
// result panel is switched off. Design state: all ticked, panel shown.
struct Anzeigeeinstellungen {
    std::array<int, anzahlErgebnisgroessen> anzeigeAuswahl = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool anzeigeAus = false;

    bool operator==(const Anzeigeeinstellungen&) const = default;
    bool angehakt(int index) const { return anzeigeAuswahl[static_cast<std::size_t>(index)] == 1; }
};

struct Projektzustand {
    std::string programmPfad;               // folder of the program (as the runtime reports it, no trailing separator)
    std::string dokumentPfad;               // folder of pictures and documents (the program folder)
    std::string projektPfad = "Unbenannt";  // full path of the project file, or "Unbenannt"
    std::string projektDateiname;           // that path without its folder; empty until opened or saved
    std::string projektDatum;               // dd.mm.yy
    std::string fensterTitel;               // the main window's full caption
    std::string windowsPfad;                // per-user settings folder, with a trailing separator

    int startEntladen = 0;             // the hidden startup form unloads itself without ending the program
    int oeffnenVomStart = 0;           // 1 while the main window is loaded hidden to open a project
    int beendenAntwort = 0;            // answer of the end dialog: 1 "JA", 0 otherwise
    std::uintptr_t readerFenster = 0;  // the PDF reader's window, 0 for none

    // The ticks of the display selection while it is loaded; `anzeigeGeladen` tells whether
    // they belong to a display selection of this run (else they are the design state).
    Anzeigeeinstellungen anzeige;
    bool anzeigeGeladen = false;
};

}  // namespace vemora
