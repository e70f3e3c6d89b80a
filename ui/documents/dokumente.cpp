/*
 * Finds the program that the desktop shell associates with PDF documents, judges it by its file
 * name and major version, and opens the data sheet or drawing of the selected compressor model in
 * it. zeigeDokument first runs sucheBrowser, which stores the reader's path, version text and
 * browserOk in the program's document state. Only when browserOk is set does it build the document
 * name and hand it to shell.open, and only a successful open, or a selection without a name,
 * starts timer1. Each tick of timer1 runs suchReaderfenster, which looks for the reader's window
 * under two titles, minimises it and stops the timer. setzeDokumentdienste binds these steps into
 * the services with the shell held by reference, so the shell must outlive them.
 */
#include "ui/documents/dokumente.hpp"

#include <algorithm>
#include <cctype>

#include "ui/forms/programm.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {

namespace {

// Where the notice sends the user for a reader.
constexpr std::string_view downloadAdresse = "https://get.adobe.com/reader/";

// Goes through unsigned char so that bytes above 127 never reach toupper as negative values; the
// copy keeps the length of the input.
std::string grossbuchstaben(std::string_view text) {
    std::string gross(text);
    std::transform(gross.begin(), gross.end(), gross.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return gross;
}

bool istZiffer(char c) { return c >= '0' && c <= '9'; }

// Adds a single '/' only when the folder is not empty and does not already end in one: ("/opt/v",
// "Vemora.pdf") gives "/opt/v/Vemora.pdf".
std::string imOrdner(const std::string& ordner, std::string_view datei) {
    std::string pfad = ordner;
    if (!pfad.empty() && pfad.back() != '/') pfad += '/';
    return pfad + std::string(datei);
}

// The program's path ends after ".exe" where the desktop reports more behind it.
void kuerzeNachExe(std::string& pfad) {
    // Searches an upper-case copy of the same length, so each index found also points into pfad.
    const std::string gross = grossbuchstaben(pfad);
    // Tries each ".EXE" in turn and cuts only at one followed by the end, a blank or a quote:
    // "/x/AcroRd32.exe \"%1\"" becomes "/x/AcroRd32.exe", while a ".exe" inside a folder name is
    // passed over. With no match the path stays as it was.
    for (std::size_t i = gross.find(".EXE"); i != std::string::npos; i = gross.find(".EXE", i + 1)) {
        const std::size_t ende = i + 4;
        if (ende == pfad.size() || pfad[ende] == ' ' || pfad[ende] == '"') {
            pfad.resize(ende);
            return;
        }
    }
}

// Strips blanks only, not tabs; a text made only of blanks gives an empty string.
std::string ohneRand(const std::string& text) {
    const auto anfang = text.find_first_not_of(' ');
    if (anfang == std::string::npos) return {};
    return text.substr(anfang, text.find_last_not_of(' ') - anfang + 1);
}

}  // namespace

std::optional<std::string> dokumentname(const Verdichterzustand& v, Dokumentart art) {
    // verdichterNr indexes modelle directly, so only 1 to anzahl are accepted.
    if (v.verdichterNr < 1 || v.verdichterNr > Verdichtermodelle::anzahl) return std::nullopt;
    const std::string& b = v.bauart;
    if (b != "Y" && b != "VK" && b != "VL") return std::nullopt;
    const std::string& typ = v.modelle[v.verdichterNr].typenbezeichnung;
    // The type must be exactly the design code, a blank and three digits: "VK 611" with code "VK"
    // has length 6 = 2 + 4.
    if (typ.size() != b.size() + 4 || !typ.starts_with(b + " ") || !std::all_of(typ.end() - 3, typ.end(), istZiffer))
        return std::nullopt;
    // For "Y 610": nnn is "610" and dd is "61", so the data sheet is "DY610" and the drawing is
    // "BY611".
    const std::string nnn = typ.substr(typ.size() - 3);
    const std::string dd = nnn.substr(0, 2);
    const bool blatt = art == Dokumentart::datenblatt;
    if (b == "Y") return blatt ? "DY" + nnn : "BY" + dd + "1";
    // With one unit, VK and VL share the "DVK" data sheet prefix, while the drawing carries the
    // design code ("BVL611"). With two units both use the VKT names. Any other count gives
    // nothing.
    if (v.verdichterAnzahl == 1) return blatt ? "DVK" + nnn : "B" + b + dd + "1";
    if (v.verdichterAnzahl == 2) return blatt ? "DVKT" + nnn : "BVKT" + dd + "1";
    return std::nullopt;
}

Readerurteil pruefeReader(std::string_view dateiname, std::optional<int> hauptversion) {
    // The version floor belongs to the readers that count their versions on its scale; any
    // other program the desktop associates with PDF documents numbers its versions its own way
    // (a document viewer at 1.21 or 0.5 is current), so the desktop's choice stands.
    const std::string name = grossbuchstaben(dateiname);
    // The names are compared in upper case, so the file name's case does not matter; the two
    // Windows names include ".EXE" and "ACROREAD" has none.
    const bool alterWindowsReader = name == "ACRORD32.EXE" || name == "ACROEX32.EXE";
    if (!alterWindowsReader && name != "ACROREAD") return Readerurteil::geeignet;
    // A version that cannot be known is no reason to refuse the reader the desktop chose.
    if (!hauptversion) return Readerurteil::geeignet;
    // Version 3 is flagged for the notice, 4 and above pass, and 0 to 2 or negative versions are
    // unsuitable.
    if (*hauptversion == 3) return Readerurteil::veraltetMitHinweis;
    return *hauptversion >= 4 ? Readerurteil::geeignet : Readerurteil::ungeeignet;
}

std::string versionstext(const desktop::FileVersion& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

std::string readerHinweis(std::string_view sprache) {
    if (istEnglisch(std::string(sprache)))
        return "ACROBAT READER 4.0x or higher is not installed. Please install it to view the drawings and technical data.\n"
               "              Internet-Download-Address for Acrobat Reader: " +
               std::string(downloadAdresse);
    return "Um Zeichnungen bzw. technische Daten darstellen zu können, müssen Sie zuerst ACROBAT READER 4.0x oder höher "
           "installieren. \n             Internet-Download-Adresse für Acrobat Reader: " +
           std::string(downloadAdresse);
}

std::string dokumentFehlerText(std::string_view sprache, std::string_view dokument, int ergebnis) {
    const bool englisch = istEnglisch(std::string(sprache));
    // Only fileMissing has a text of its own; every other non-success result is reported as a
    // reader that did not start.
    if (ergebnis == desktop::Pdfshell::fileMissing)
        return englisch ? "The document \"" + std::string(dokument) + "\" was not found in the program folder."
                        : "Das Dokument \"" + std::string(dokument) + "\" wurde im Programmordner nicht gefunden.";
    return englisch ? "The PDF reader could not be started for the document \"" + std::string(dokument) + "\"."
                    : "Der PDF-Reader konnte für das Dokument \"" + std::string(dokument) + "\" nicht gestartet werden.";
}

void meldung(Auswahlprogramm& p) {
    p.app.msgBox(readerHinweis(p.zustand.sprache), forms::msgbox::information, programmTitel);
}

void leseVersionsinfo(Auswahlprogramm& p, desktop::Pdfshell& shell) {
    Dokumentzustand& d = p.zustand.dokumente;
    // Cleared first so that the version of an earlier reader does not remain when the current one
    // reports none.
    d.dateiVersion.clear();
    // Without a known version the field stays empty and the reader is accepted silently: a
    // box on every click of a menu entry would tell the user nothing they could change.
    if (std::optional<desktop::FileVersion> version = shell.fileVersion(d.browserPfad))
        d.dateiVersion = versionstext(*version);
}

void sucheBrowser(Auswahlprogramm& p, desktop::Pdfshell& shell) {
    Dokumentzustand& d = p.zustand.dokumente;
    const desktop::Pdfshell::Program reader = shell.findProgram(imOrdner(p.zustand.projekt.programmPfad, "Vemora.pdf"));
    // A result below 32 counts as no associated reader: the notice is shown and the function
    // returns before the path and version are touched.
    if (reader.result < 32) {
        d.browserOk = 0;
        meldung(p);
        return;
    }
    d.browserPfad = ohneRand(reader.path);
    kuerzeNachExe(d.browserPfad);
    // The file name is what follows the last '/'; when there is no slash, npos + 1 wraps to 0 and
    // the whole path is taken.
    const std::string dateiname = d.browserPfad.substr(d.browserPfad.find_last_of('/') + 1);
    leseVersionsinfo(p, shell);
    std::optional<int> hauptversion;
    if (!d.dateiVersion.empty()) hauptversion = std::stoi(d.dateiVersion.substr(0, d.dateiVersion.find('.')));
    // veraltetMitHinweis and ungeeignet end the same way: browserOk 0 and the notice.
    switch (pruefeReader(dateiname, hauptversion)) {
        case Readerurteil::geeignet: d.browserOk = 1; break;
        case Readerurteil::veraltetMitHinweis:
            d.browserOk = 0;
            meldung(p);
            break;
        case Readerurteil::ungeeignet:
            // An unsuitable reader would otherwise leave the command doing nothing at all.
            d.browserOk = 0;
            meldung(p);
            break;
    }
}

void zeigeDokument(Auswahlprogramm& p, desktop::Pdfshell& shell, Dokumentart art) {
    sucheBrowser(p, shell);
    if (p.zustand.dokumente.browserOk == 0) return;
    if (std::optional<std::string> name = dokumentname(p.zustand.verdichter, art)) {
        // Any result other than success shows the message and returns, so timer1 does not start
        // looking for a window that will never appear.
        const int ergebnis = shell.open(p.dokument(*name + ".fdf"), p.zustand.projekt.dokumentPfad);
        if (ergebnis != desktop::Pdfshell::success) {
            // Say why nothing opens, and look for no reader window that cannot come.
            p.app.msgBox(dokumentFehlerText(p.zustand.sprache, *name + ".fdf", ergebnis), forms::msgbox::exclamation,
                         istEnglisch(p.zustand.sprache) ? "Note" : "Hinweis");
            return;
        }
    }
    p.f.timer1.setEnabled(true);
}

void suchReaderfenster(Auswahlprogramm& p) {
    Projektzustand& projekt = p.zustand.projekt;
    std::optional<WindowService::Handle> fenster = p.fensterdienst.findWindow(readerTitel1);
    // A window that is not found is stored as handle 0; doEvents after each lookup lets pending
    // messages be handled between the tries.
    projekt.readerFenster = fenster.value_or(0);
    p.app.doEvents();
    if (!fenster) {
        fenster = p.fensterdienst.findWindow(readerTitel2);
        projekt.readerFenster = fenster.value_or(0);
        p.app.doEvents();
        // When neither title is found the timer stays on, so the next tick looks again.
        if (!fenster) return;
    }
    if (projekt.readerFenster != 0) p.fensterdienst.minimizeWindow(projekt.readerFenster);
    p.f.timer1.setEnabled(false);
}

void setzeDokumentdienste(Programmdienste& dienste, desktop::Pdfshell& shell) {
    // The lambdas capture the shell by reference, not by copy.
    dienste.zeigeDatenblatt = [&shell](Auswahlprogramm& p) { zeigeDokument(p, shell, Dokumentart::datenblatt); };
    dienste.zeigeZeichnung = [&shell](Auswahlprogramm& p) { zeigeDokument(p, shell, Dokumentart::zeichnung); };
    dienste.readerTimer = [](Auswahlprogramm& p) { suchReaderfenster(p); };
}

}  // namespace vemora
