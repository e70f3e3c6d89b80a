#pragma once
// The display-settings file "prot.pro": one text line of 16 print zones of 14 characters,
// the 15 ticks of the display selection (each written " 1 " or " 0 ") and then "True" when
// the result panel is switched off, "False" when it is shown; ended by CR LF.
//
// The file lives in the per-user settings folder (`windowsPfad`): $XDG_CONFIG_HOME/Vemora/,
// or ~/.config/Vemora/ when that variable is unset.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/projekt.hpp"

namespace vemora {

inline constexpr std::string_view anzeigeDateiname = "prot.pro";

// Sets `windowsPfad` to the settings folder with a trailing separator, creating the folder
// when it is missing. Leaves it empty when no folder can be determined.
void holeWindowsVerzeichnis(Projektzustand& projekt);

// A folder name with exactly one trailing separator appended when it has none.
std::string mitTrennzeichen(std::string ordner);

// The line of the file, CR LF included.
std::string formatiereAnzeigezeile(const Anzeigeeinstellungen& einstellungen);

// Creates or replaces `windowsPfad` + "prot.pro". Returns false when it cannot be written.
bool schreibeAnzeigedatei(const std::string& windowsPfad, const Anzeigeeinstellungen& einstellungen);

// What a settings file says. A missing file or a short line leaves the presets: the first six
// quantities ticked, the rest not, the display state as it is. A tick field is ticked only
// when it holds the number 1.
struct GeleseneAnzeige {
    enum class Zustand { an,
                         aus,
                         unveraendert };
    std::array<int, anzahlErgebnisgroessen> anzeigeAuswahl{};
    Zustand anzeige = Zustand::an;
    bool operator==(const GeleseneAnzeige&) const = default;
};

// Splits the file's text into fields as the runtime's text-file reader does: fields end at a
// comma, blanks or a line end; blanks around a field are skipped; a comma right after a comma
// gives an empty field. At most `hoechstens` fields.
std::vector<std::string> leseFelder(std::string_view text, std::size_t hoechstens);

GeleseneAnzeige werteAnzeigezeileAus(std::string_view text);
// Reads `windowsPfad` + "prot.pro"; a missing or unreadable file gives the presets.
GeleseneAnzeige leseAnzeigedatei(const std::string& windowsPfad);

}  // namespace vemora
