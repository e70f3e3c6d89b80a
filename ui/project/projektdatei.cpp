/*
 * Writes a project as two zoned text lines and reads the same fields back in the same order, from
 * a file or from text in memory. The first line holds the refrigerant selector and the seven bar
 * values, and the second holds day, month and year. A read project is checked against its
 * refrigerant's bar ranges before use. The save filter, the filter index, the accepted endings and
 * the ending messages of each refrigerant all come from one table reached through dateiart. The
 * remaining functions build date texts, caption prefixes and advices in English or German, chosen
 * by istEnglisch.
 */
#include "ui/project/projektdatei.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/forms/errors.hpp"
#include "platform/forms/textfile.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {

namespace {

// %02ld pads to at least two digits: 5 gives "05", 12 stays "12", and 123 keeps all three; 24
// bytes hold any long.
std::string zweistellig(long zahl) {
    char puffer[24];
    std::snprintf(puffer, sizeof puffer, "%02ld", zahl);
    return puffer;
}

// The ends may come in either order, so callers pass a bar's ends as they stand (top, then
// bottom): innerhalb(3, 10, -5) checks -5..10 and holds.
bool innerhalb(long wert, long a, long b) { return wert >= std::min(a, b) && wert <= std::max(a, b); }

// The ends of the bars that are the same for every refrigerant.
constexpr long tcUnten = 15, dTuMax = 12, q10Max = 25, ziffernMax = 9;

}  // namespace

namespace {
// The field order here is the order lies reads back; changing one without the other shifts every
// value after the change.
std::string zeile1(const Projektdatensatz& s) {
    return forms::zonedLine({s.kaeltemittelNr, s.t0, s.tc, s.dTh, s.dTu, s.q10, s.q1, s.q00});
}
std::string zeile2(const Projektdatensatz& s) { return forms::zonedLine({s.datumTag, s.datumMonat, s.datumJahr}); }
}  // namespace

void schreibeProjektdatei(const std::string& pfad, const Projektdatensatz& s) {
    forms::TextFileWriter datei(pfad);
    datei.writeLine(zeile1(s));
    datei.writeLine(zeile2(s));
    datei.close();
}

namespace {
// Day and month are read as numbers and turned into text, so a leading zero is lost ("05" comes
// back "5"). The year stays text and keeps its characters.
Projektdatensatz lies(forms::TextFileReader& datei) {
    Projektdatensatz s;
    for (long* feld : {&s.kaeltemittelNr, &s.t0, &s.tc, &s.dTh, &s.dTu, &s.q10, &s.q1, &s.q00}) *feld = datei.readNumber();
    s.datumTag = std::to_string(datei.readNumber());
    s.datumMonat = std::to_string(datei.readNumber());
    s.datumJahr = datei.readText();
    return s;
}
}  // namespace

Projektdatensatz leseProjektdatei(const std::string& pfad) {
    forms::TextFileReader datei(pfad);
    return lies(datei);
}

// Same parsing as leseProjektdatei, over a text held in memory instead of a file.
Projektdatensatz leseProjekttext(std::string text) {
    forms::TextFileReader datei = forms::TextFileReader::fromText(std::move(text));
    return lies(datei);
}

// The selector is checked first because it is then cast to KaeltemittelAuswahl and used to look up
// grenzenFuer. The t0 range, the top of tc and the right end of dTh depend on the refrigerant; the
// bottom of tc, dTu, q10 and the two digits use the fixed ends.
void pruefeProjektwerte(const Projektdatensatz& s) {
    if (s.kaeltemittelNr < 0 || s.kaeltemittelNr > hoechsteKaeltemittelAuswahl) forms::raiseError(forms::errors::invalidPropertyValue);
    const Kaeltemittelgrenzen& g = grenzenFuer(static_cast<KaeltemittelAuswahl>(s.kaeltemittelNr));
    const bool gut = innerhalb(s.t0, g.t0Oben, g.t0Unten) && innerhalb(s.tc, g.tcOben, tcUnten) &&
                     innerhalb(s.dTh, 0, g.dThRechts) && innerhalb(s.dTu, 0, dTuMax) && innerhalb(s.q10, 0, q10Max) &&
                     innerhalb(s.q1, 0, ziffernMax) && innerhalb(s.q00, 0, ziffernMax);
    if (!gut) forms::raiseError(forms::errors::invalidPropertyValue);
}

// stol turns "7" back into a number, so zweistellig restores the leading zero: day "7" and month
// "1" give "07.01." followed by the year text.
std::string gelesenesProjektDatum(const Projektdatensatz& s) {
    return zweistellig(std::stol(s.datumTag)) + "." + zweistellig(std::stol(s.datumMonat)) + "." + s.datumJahr;
}

// For a four-digit year the result has ten characters, dd.mm.yyyy, which the fixed positions in
// datumstexte rely on.
std::string kurzesDatum(std::chrono::year_month_day tag) {
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%02u.%02u.%04d", static_cast<unsigned>(tag.day()), static_cast<unsigned>(tag.month()),
                  static_cast<int>(tag.year()));
    return puffer;
}

// Cuts at fixed positions: characters 0-1 are the day, 3-4 the month and the last two the year.
// "dd.mm.yyyy" thus gives "dd", "mm", "yy" and the project date "dd.mm.yy".
Datumstexte datumstexte(std::chrono::year_month_day tag) {
    const std::string text = kurzesDatum(tag);
    const std::string letzte = text.substr(text.size() - 2);
    return {text.substr(0, 2), text.substr(3, 2), letzte, text.substr(0, 6) + letzte};
}

// The entries stand in the order of filterIndex in dateiart, counted from 1: NH3 is 1 and R407C is
// 6.
const std::string_view oeffnenFilter =
    "Ammoniak (*.NH3)|*.NH3|Kältemittel R134a (*.134)|*.134|Kältemittel R12 (*.R12)|*.R12|"
    "Kältemittel R22 (*.R22)|*.R22|Kältemittel R507 (*.507)|*.507|Kältemittel R407C (*.407)|*.407";

namespace {

// What belongs to one refrigerant of the project file, both compressor lines alike.
struct Dateiart {
    // Position of this refrigerant's entry in oeffnenFilter, counted from 1.
    int filterIndex;
    std::string_view filter;
    std::string_view endung1, endung2;  // accepted endings (the second may be empty)
    // The message shown when a chosen name ends in neither accepted ending, in each language.
    std::string_view englisch, deutsch;
};

// The entries are function statics, built once on the first call and returned by reference.
const Dateiart& dateiart(KaeltemittelAuswahl nr) {
    static const Dateiart nh3{1, "Ammoniak (*.NH3)|*.NH3", ".NH3", ".nh3",
                              "File name extension must be ´.NH3´ or ´.nh3´",
                              "Dateiname muß mit ´.NH3´ oder ´.nh3´abschließen"};
    static const Dateiart r134a{2, "Kältemittel R134a (*.134)|*.134", ".134", "", "File name extension must be ´.134´",
                                "Dateiname muß mit ´.134´ abschließen"};
    static const Dateiart r12{3, "Kältemittel R12 (*.R12)|*.R12", ".R12", ".r12",
                              "File name extension must be ´.R12´ or ´.r12´",
                              "Dateiname muß mit ´.R12´ oder ´.r12´abschließen"};
    static const Dateiart r22{4, "Kälemittel R22 (*.R22)|*.R22", ".R22", ".r22",
                              "File name extension must be ´.R22´ or ´.r22´",
                              "Dateiname muß mit ´.R22´ oder ´.r22´abschließen"};
    static const Dateiart r507{5, "Kältemittel R507 (*.507)|*.507", ".507", "", "File name extension must be ´.507´",
                               "Dateiname muß mit ´.507´ abschließen"};
    static const Dateiart r407c{6, "Kältemittel R407C (*.407)|*.407", ".407", "", "File name extension must be ´.407´",
                                "Dateiname muß mit ´.407´ abschließen"};
    // A selector that kaeltemittelVon maps to no refrigerant falls back to R407C, the same entry
    // that r407c itself reaches through the break.
    switch (kaeltemittelVon(nr).value_or(Kaeltemittel::r407c)) {
        case Kaeltemittel::nh3: return nh3;
        case Kaeltemittel::r134a: return r134a;
        case Kaeltemittel::r22: return r22;
        case Kaeltemittel::r507: return r507;
        case Kaeltemittel::r12: return r12;
        case Kaeltemittel::r407c: break;
    }
    return r407c;
}

}  // namespace

int oeffnenFilterIndex(KaeltemittelAuswahl nr) { return dateiart(nr).filterIndex; }
std::string_view speichernFilter(KaeltemittelAuswahl nr) { return dateiart(nr).filter; }

// Only the last four characters are compared, the length of every ending here; a shorter path is
// compared whole and so never matches. Case counts, so ".Nh3" is refused. A ".FRX" ending is
// refused before the refrigerant's endings are looked at, and an empty second ending is skipped so
// it never matches.
std::string endungsFehler(const std::string& pfad, KaeltemittelAuswahl nr, const std::string& sprache) {
    const bool englisch = istEnglisch(sprache);
    const std::string endung = pfad.size() >= 4 ? pfad.substr(pfad.size() - 4) : pfad;
    if (endung == ".FRX") return englisch ? "invalid file name" : "Dateiname ungültig";
    const Dateiart& art = dateiart(nr);
    if (endung == art.endung1 || (!art.endung2.empty() && endung == art.endung2)) return {};
    return std::string(englisch ? art.englisch : art.deutsch);
}

std::string_view endungsHinweisTitel(const std::string& sprache) { return istEnglisch(sprache) ? "Note" : "Hinweis"; }

// substr(0, 8) keeps "dd.mm.yy"; a shorter date text is used whole.
std::string datumsmenue(const std::string& projektDatum, const std::string& sprache) {
    return (istEnglisch(sprache) ? "created: " : "Erstellt am: ") + projektDatum.substr(0, 8);
}

std::string_view titelNachSpeichern(KaeltemittelAuswahl nr, const std::string& sprache) {
    if (istHalbhermetisch(nr))
        return istEnglisch(sprache) ? "Semi-hermetic compressors  Project: " : "Halbhermetik-Verdichter    Projekt: ";
    return istEnglisch(sprache) ? "Open type compressors  Project: " : "Offene Verdichter      Projekt: ";
}

// Differs from titelNachSpeichern only in the semi-hermetic texts; the open-type texts are the
// same in both.
std::string_view titelNachOeffnen(KaeltemittelAuswahl nr, const std::string& sprache) {
    if (istHalbhermetisch(nr))
        return istEnglisch(sprache) ? "Semi-hermetic compressor Project: " : "Halbhermetik-Verdichter  Projekt: ";
    return istEnglisch(sprache) ? "Open type compressors  Project: " : "Offene Verdichter      Projekt: ";
}

std::string schreibschutzHinweis(const std::string& sprache) {
    if (istEnglisch(sprache))
        return "Probably You are trying to write on a disk with read only access (CD-ROM) \r\n"
               " or into a write-protected folder. Please change to another \r\n"
               "storage device or folder.";
    return "Möglicherweise versuchen Sie auf einen nicht beschreibbaren\r\n"
           "Datenträger (CD-ROM) oder in ein geschütztes Inhaltsverzeichnis \r\n"
           "zu schreiben. Wählen Sie bitte ein anderes Laufwerk/Inhaltsverzeichnis. ";
}

// Only '/' counts as a separator. A path without one comes back unchanged, and a path ending in
// '/' gives an empty text.
std::string ohneOrdner(const std::string& pfad) {
    const auto stelle = pfad.find_last_of('/');
    return stelle == std::string::npos ? pfad : pfad.substr(stelle + 1);
}

}  // namespace vemora
