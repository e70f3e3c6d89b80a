/*
 * Writes and reads the one-line display-settings file in the per-user settings folder.
 * holeWindowsVerzeichnis fixes the folder path, and that path is the only state passed between the
 * calls. formatiereAnzeigezeile builds the line that schreibeAnzeigedatei writes. leseAnzeigedatei
 * reads the whole file and hands its text to werteAnzeigezeileAus, which splits it with leseFelder
 * and turns the fields into ticks and a display state.
 */
#include "ui/project/anzeigeeinstellungen.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vemora {
namespace {

constexpr std::size_t zonenbreite = 14;

// The runtime's numeric reading of a field: an optional sign, digits, an optional decimal
// part. Returns false for anything else (text, empty).
bool alsZahl(const std::string& feld, double& wert) {
    if (feld.empty()) return false;
    char* ende = nullptr;
    wert = std::strtod(feld.c_str(), &ende);
    // The whole field must be consumed: "1x" fails, while "1.0" reads as 1.
    return ende == feld.c_str() + feld.size();
}

}  // namespace

std::string mitTrennzeichen(std::string ordner) {
    if (!ordner.empty() && ordner.back() != '/') ordner += '/';
    return ordner;
}

void holeWindowsVerzeichnis(Projektzustand& projekt) {
    std::filesystem::path basis;
    // Only absolute values count; a relative XDG_CONFIG_HOME falls through to HOME. With neither,
    // the path stays empty and the file is neither written nor read.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        basis = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        basis = std::filesystem::path(home) / ".config";
    } else {
        projekt.windowsPfad.clear();
        return;
    }
    std::filesystem::path ordner = basis / "Vemora";
    std::error_code fehler;
    // A failure to create the folder is not reported. The path is set anyway, and a later write
    // returns false.
    std::filesystem::create_directories(ordner, fehler);
    projekt.windowsPfad = mitTrennzeichen(ordner.string());
}

std::string formatiereAnzeigezeile(const Anzeigeeinstellungen& einstellungen) {
    std::string zeile;
    for (int haken : einstellungen.anzeigeAuswahl) {
        // A number is written with its sign place (a blank when positive) and a blank after;
        // the next field starts at the next print zone.
        std::string feld = (haken < 0 ? "" : " ") + std::to_string(haken) + " ";
        // Rounds up to a multiple of 14. From an empty line, " 1 " gives (0+3+13)/14*14 = 14; the
        // next field gives (14+3+13)/14*14 = 28.
        std::size_t naechsteZone = (zeile.size() + feld.size() + zonenbreite - 1) / zonenbreite * zonenbreite;
        zeile += feld;
        zeile.resize(naechsteZone, ' ');
    }
    zeile += einstellungen.anzeigeAus ? "True" : "False";
    zeile += "\r\n";
    return zeile;
}

bool schreibeAnzeigedatei(const std::string& windowsPfad, const Anzeigeeinstellungen& einstellungen) {
    if (windowsPfad.empty()) return false;
    std::ofstream datei(windowsPfad + std::string(anzeigeDateiname), std::ios::binary | std::ios::trunc);
    if (!datei) return false;
    datei << formatiereAnzeigezeile(einstellungen);
    datei.close();
    // The stream state after close also reflects a failed write.
    return static_cast<bool>(datei);
}

std::vector<std::string> leseFelder(std::string_view text, std::size_t hoechstens) {
    std::vector<std::string> felder;
    auto istLeer = [](char c) { return c == ' ' || c == '\t'; };
    auto istZeilenende = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t i = 0;
    while (felder.size() < hoechstens) {
        while (i < text.size() && (istLeer(text[i]) || istZeilenende(text[i]))) ++i;
        if (i >= text.size()) break;
        std::string feld;
        if (text[i] == '"') {  // a quoted field ends at its closing quote
            ++i;
            while (i < text.size() && text[i] != '"' && !istZeilenende(text[i])) feld += text[i++];
            if (i < text.size() && text[i] == '"') ++i;
        } else {
            while (i < text.size() && text[i] != ',' && !istLeer(text[i]) && !istZeilenende(text[i])) feld += text[i++];
        }
        felder.push_back(std::move(feld));
        // The field's delimiter: blanks, then at most one comma.
        while (i < text.size() && istLeer(text[i])) ++i;
        // In ",," the second comma starts an empty field.
        if (i < text.size() && text[i] == ',') ++i;
    }
    return felder;
}

GeleseneAnzeige werteAnzeigezeileAus(std::string_view text) {
    // Reads one field more than there are quantities, for the display flag.
    std::vector<std::string> felder = leseFelder(text, anzahlErgebnisgroessen + 1);
    GeleseneAnzeige ergebnis;
    for (int k = 0; k < anzahlErgebnisgroessen; ++k) {
        auto uk = static_cast<std::size_t>(k);
        if (uk >= felder.size()) {
            ergebnis.anzeigeAuswahl[uk] = k < 6 ? 1 : 0;  // presets of a missing field
            continue;
        }
        double wert = 0;
        // Only the number 1 ticks a quantity; "2", "-1" or any text leave it unticked.
        ergebnis.anzeigeAuswahl[uk] = alsZahl(felder[uk], wert) && wert == 1.0 ? 1 : 0;
    }
    // Fewer than 16 fields, an empty last field or "False" mean the display is shown. Any text
    // other than "True" leaves it unchanged.
    if (felder.size() <= anzahlErgebnisgroessen || felder.back().empty() || felder.back() == "False") {
        ergebnis.anzeige = GeleseneAnzeige::Zustand::an;
    } else if (felder.back() == "True") {
        ergebnis.anzeige = GeleseneAnzeige::Zustand::aus;
    } else {
        ergebnis.anzeige = GeleseneAnzeige::Zustand::unveraendert;
    }
    return ergebnis;
}

GeleseneAnzeige leseAnzeigedatei(const std::string& windowsPfad) {
    std::string inhalt;
    if (!windowsPfad.empty()) {
        std::ifstream datei(windowsPfad + std::string(anzeigeDateiname), std::ios::binary);
        if (datei) {
            std::ostringstream puffer;
            puffer << datei.rdbuf();
            inhalt = puffer.str();
        }
    }
    return werteAnzeigezeileAus(inhalt);
}

}  // namespace vemora
