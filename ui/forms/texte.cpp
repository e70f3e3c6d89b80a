/*
 * Builds the fixed texts and limits that the selection program's forms show. The bar limits for
 * each refrigerant come from static tables chosen by a switch. Captions pick German or English
 * through `istEnglisch`, and the minimised caption is cut out of the full window caption. The
 * capacity digits become the Qo soll value and its display strings, and today's local date becomes
 * dd.mm.yy. Multi-line messages are joined with CR LF by the local helper `zeilen`.
 */
#include "ui/forms/texte.hpp"

#include <cstdio>
#include <ctime>

#include "common/steuerelemente.hpp"
#include "platform/forms/format.hpp"

namespace vemora {
namespace {

// The line break of every multi-line message built here.
constexpr std::string_view crlf = "\r\n";

// Puts CR LF between the parts but never after the last one. An empty list gives an empty string
// and a single part comes back unchanged; {"a","b"} gives "a\r\nb".
std::string zeilen(std::initializer_list<std::string_view> teile) {
    std::string text;
    bool erste = true;
    for (std::string_view t : teile) {
        if (!erste) text += crlf;
        text += t;
        erste = false;
    }
    return text;
}

// Lower-cases ASCII A–Z byte by byte only; every other byte, including the bytes of umlauts, is
// left as it is.
std::string klein(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The tables are function-local statics, so the returned reference stays valid for the whole run.
const Kaeltemittelgrenzen& grenzenFuer(KaeltemittelAuswahl nr) {
    static const Kaeltemittelgrenzen nh3{120, 30, -60, 50, 20, "NH3"};
    static const Kaeltemittelgrenzen r134a{140, 30, -60, 120, 40, "R134a"};
    static const Kaeltemittelgrenzen r22{110, 30, -90, 120, 40, "R22"};
    static const Kaeltemittelgrenzen r507{104, 10, -90, 120, 40, "R507"};
    static const Kaeltemittelgrenzen r12{140, 30, -80, 120, 40, "R12"};
    static const Kaeltemittelgrenzen r407c{110, 30, -40, 120, 40, "R407C"};
    // A selection that `kaeltemittelVon` cannot map yields an empty optional and falls back to the
    // NH3 limits, the same path NH3 itself takes through the final return.
    switch (kaeltemittelVon(nr).value_or(Kaeltemittel::nh3)) {
        case Kaeltemittel::nh3: break;
        case Kaeltemittel::r134a: return r134a;
        case Kaeltemittel::r22: return r22;
        case Kaeltemittel::r507: return r507;
        case Kaeltemittel::r12: return r12;
        case Kaeltemittel::r407c: return r407c;
    }
    return nh3;
}

std::string mediumText(KaeltemittelAuswahl nr, const std::string& sprache) {
    return std::string(istEnglisch(sprache) ? " Refrigerant: " : " Kältemittel: ") + std::string(grenzenFuer(nr).symbol);
}

std::string_view titelPraefix(KaeltemittelAuswahl nr, const std::string& sprache) {
    if (istHalbhermetisch(nr))
        return istEnglisch(sprache) ? "Semi-hermetic compressors Project: " : "Halbhermetik-Verdichter   Projekt: ";
    return istEnglisch(sprache) ? "Open type compressor   Project: " : "Offene Verdichter      Projekt: ";
}

std::string minimierterTitel(const std::string& projektDateiname, const std::string& projektPfad, const std::string& titel) {
    // For an unsaved project, an empty file name gives a fixed caption in both languages.
    // Otherwise the text after the last ':' or '/' is kept, so "Offene Verdichter      Projekt:
    // Anlage" becomes " anlage", keeping its leading space.
    if (projektPfad == unbenannt) {
        if (projektDateiname.empty()) return "Unbenannt / no named ";
        auto stelle = titel.find_last_of(":/");
        // A caption without either mark keeps its text, in lower case.
        return klein(stelle == std::string::npos ? titel : titel.substr(stelle + 1));
    }
    // For a saved project only '/' counts, so a caption ending in "Projekt: C:/daten/Anlage1.prj"
    // becomes "anlage1.prj".
    auto stelle = titel.rfind('/');
    return klein(stelle == std::string::npos ? titel : titel.substr(stelle + 1));
}

Kaelteleistungstexte kaelteleistungstexte(int q10, int q1, int q00, const forms::RegionalSettings& gebietsschema) {
    Kaelteleistungstexte t;
    // The three bars are the tens, units and tenths of kW. For q10=1, q1=2, q00=5 the value is
    // 10+2+0.5=12.5, and the regional settings supply the decimal mark in `textq0`.
    t.sollKaelteleistung = q10 * 10 + q1 + q00 * 0.1;
    t.textq0 = forms::formatNumber(t.sollKaelteleistung, "##0.0", gebietsschema);
    t.text1 = std::to_string(q10);
    // The units box carries a trailing comma because the tenths box follows it.
    t.text3 = std::to_string(q1) + " ,";
    t.text4 = std::to_string(q00);
    return t;
}

std::string projektDatum(std::chrono::year_month_day tag) {
    char puffer[16];
    // The day and month are zero-padded and only the last two digits of the year are kept. The
    // 16-byte buffer holds the 8 characters plus the terminator.
    std::snprintf(puffer, sizeof puffer, "%02u.%02u.%02d", static_cast<unsigned>(tag.day()), static_cast<unsigned>(tag.month()),
                  static_cast<int>(tag.year()) % 100);
    return puffer;
}

std::string heutigesProjektDatum() { return projektDatum(heutigerTag()); }

std::chrono::year_month_day heutigerTag() {
    std::time_t jetzt = std::time(nullptr);
    std::tm ortszeit{};
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the +1900 and +1 below.
    localtime_r(&jetzt, &ortszeit);
    return std::chrono::year_month_day{std::chrono::year{ortszeit.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(ortszeit.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(ortszeit.tm_mday)}};
}

const std::array<forms::Colour, 16> textpalette = {
    0x000000,
    0x800000,
    0x008000,
    0x808000,
    0x000080,
    0x800080,
    0x008080,
    0xC0C0C0,
    0x808080,
    0xFF0000,
    0x00FF00,
    0xFFFF00,
    0x0000FF,
    0xFF00FF,
    0x00FFFF,
    0xFFFFFF,
};

// The fifteen rows follow the order in which HauptForm declares its menus. The date menu has the
// same caption in both languages.
const std::array<Menutext, 15> hauptmenue = {{
    {"mnuNH3", "&Projekt", "&Project"},
    {"mnuOeff", "Öffn&en", "&Open"},
    {steuerelemente::menue::speichernUnter, "&Speichern unter", "&Save as"},
    {"mnuSpei", "-", "-"},
    {steuerelemente::menue::drucken, "&Drucken", "&Print"},
    {"mnuDruck", "-", "-"},
    {"mnuEnde", "&Beenden", "&End"},
    {"mnuHaupt", "&Home", " &Home"},
    {steuerelemente::menue::zeichnung, "&Zeichnung", "Dra&wing"},
    {steuerelemente::menue::datenblatt, "&Datenblatt", "Data &sheet"},
    {"mnuAnzeige", "&Anzeige", "&Displaying"},
    {"mnuHotline", "&Hotline", "&Hotline"},
    {"mnuKurz", "A&nleitung", "I&ntroduction"},
    {"mnuInfo", "&Info", "&Info"},
    {"mnuDatum", "Datum", "Datum"},
}};

std::string infoText() { return "Programm-Version 9/2009 \r\n\r\nProgram Release 9/2009"; }

std::string kurzanleitungTitel(const std::string& sprache) { return istEnglisch(sprache) ? "Short introduction" : "Kurzanleitung"; }

// The English text has ten lines and the German one twelve, both joined with CR LF.
std::string kurzanleitungText(const std::string& sprache) {
    if (istEnglisch(sprache))
        return zeilen({"For all necessary inputs you need only your mouse. In order ",
                       "to make your inputs (temperatures and the ref. capacity Qo soll)",
                       "move the mouse cursor into the violet framed squares",
                       "placed around the logp-h diagram. To confirm your setting,",
                       "click on the corresponding OK-button and the calculation will start ",
                       "and the suitable compressor will be found. While calculating, ",
                       "the cursor has the form of an hour glass. You have also the possibility",
                       "to input more data without confirming every single input by ´OK´. ",
                       "Afterwards you confirm all changes by clicking on ",
                       "the actual OK-button, which will then start the calculation."});
    return zeilen({"Für Ihre Eingabe brauchen Sie nur auf die farbig", "umrahmten Anzeige-Schaltflächen zu klicken, um die ",
                   " gewünschte Eingaberoutine zu aktivieren.", "Zur Bestätigung der jeweiligen Eingabe auf die",
                   "OK-Schaltfläche klicken. Danach erfolgt die", " Berechnung. Der Cursor nimmt während ",
                   "der Berechnung die Sanduhrform an. Sie können auch ", "mehrere Eingaben nacheinander durchführen, ohne die",
                   "jeweils zugehörigen OK-Bestätigungs-Schaltflächen", "anzuklicken. Danach können Sie durch Anklicken der",
                   "momentanen OK-Schaltfläche die Berechnung für alle", "vorherigen nicht bestätigten Eingaben einleiten. "});
}

std::string hotlineText() {
    const std::string einzug = "      ";
    // The first line stands flush left and the other four are indented by six spaces.
    return zeilen({std::string(firma.name), einzug + std::string(firma.strasse), einzug + std::string(firma.ort),
                   einzug + std::string(firma.telefon), einzug + std::string(firma.fax)});
}

std::string zehnKelvinWarnung() {
    // A single text carries both languages, German first, so it takes no language argument.
    return zeilen({"Die Temperaturdifferenz zwischen tc und to ", "muß mindestens 10 K betragen !",
                   "The temperature difference between tc and to", "must be at least 10 K!"});
}

}  // namespace vemora
