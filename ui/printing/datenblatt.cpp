/*
 * Builds the one-page data sheet by driving the form runtime's printer step by step.
 * druckeDatenblatt shows the printer dialog and a wait notice, then calls druckeProjekt, which
 * wraps every block of output in its own resumeNext call, so a step that fails is passed over and
 * the page goes on. Blatt places text in fixed millimetre columns, while kopfzeile, projektname,
 * blattKaeltemittel and riementriebTyp supply texts from the program state. The logo is loaded
 * into the main window's image control before printing and cleared after endDoc. A file error from
 * endDoc is captured and handed back, so the print command can show it.
 */
#include "ui/printing/datenblatt.hpp"

#include <array>
#include <optional>

#include "calculation/compressors/anlagendaten.hpp"
#include "platform/forms/format.hpp"
#include "ui/forms/ergebnisgroessen.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {

using forms::resumeNext;

namespace {

// Printer dialog: no "selection" choice and no print-to-file box.
constexpr int druckdialogFlags = 0x100004;

constexpr std::string_view zahlenmuster = "###0.00";
constexpr forms::Colour schwarz = 0x000000;

// Columns of a row, in millimetres from the origin.
constexpr double xWert = 31;  // ": " and the value of the project lines
constexpr double xSymbol = 89;
constexpr double xPraefix = 110;   // the count prefix of the compressor section
constexpr double xZahlEnde = 138;  // right edge of the numbers
constexpr double xEinheit = 141;

// The foot of the page, at fixed places.
constexpr double xFussLinks = -10, xFussRechts = 177;
constexpr double yFussOben = 270, yFussText = 271, yFussUnten = 275;

// Holds references to the printer and to the program state, so it must not outlive either. Every
// placement sets CurrentX and leaves the line open, so several pieces can share one row.
class Blatt {
public:
    Blatt(forms::Printer& drucker, const Programmzustand& zustand) : d(drucker), z(zustand) {}

    forms::Printer& d;
    const Programmzustand& z;

    std::string zahl(double wert) const { return forms::formatNumber(wert, zahlenmuster, z.gebietsschema); }

    // Prints text without ending the line so that it ends at x.
    void rechtsbuendig(std::string_view text, double ende) {
        // The width is measured in the printer's current font, so a font change before the call
        // moves the start. For example, an end of 138 and a width of 20 start the text at 118.
        d.setCurrentX(ende - d.textWidth(text));
        d.print(text, false);
    }
    void bei(double x, std::string_view text) {
        d.setCurrentX(x);
        d.print(text, false);
    }

    // One row: name, symbol, optional count prefix, the number right-aligned, the unit; the
    // unit ends the line (it may carry further line feeds).
    void zeile(std::string_view name, std::string_view symbol, std::optional<double> wert, std::string_view einheit,
               std::optional<std::string_view> praefix = std::nullopt) {
        // Only the unit ends the line, so a missing value or prefix just leaves a gap in its
        // column.
        bei(0, name);
        bei(xSymbol, symbol);
        if (praefix) bei(xPraefix, *praefix);
        if (wert) rechtsbuendig(zahl(*wert), xZahlEnde);
        d.setCurrentX(xEinheit);
        d.print(einheit);
    }
};

// If localtime_r fails, the zero-initialised fields stay as they are.
std::tm ortszeit() {
    std::time_t jetzt = std::time(nullptr);
    std::tm zeit{};
    localtime_r(&jetzt, &zeit);
    return zeit;
}

std::string zeitText(const std::tm& zeit, const char* muster) {
    std::array<char, 32> text{};
    // strftime returns 0 when the result does not fit 32 characters, which gives empty text; the
    // patterns used here need at most 8.
    std::size_t n = std::strftime(text.data(), text.size(), muster, &zeit);
    return std::string(text.data(), n);
}

// The text after the last separator, or the whole text when it holds none.
std::string nachLetztem(const std::string& text, char trenner) {
    // For example, "ordner/projekt.dat" with '/' gives "projekt.dat".
    std::size_t pos = text.rfind(trenner);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

}  // namespace

std::string kopfzeile(const Projektzustand& projekt, const std::string& sprache, const std::tm& jetzt) {
    const bool englisch = istEnglisch(sprache);
    std::string zeile = projekt.projektPfad + (englisch ? " /// printed " : " /// gedruckt am ") +
                        zeitText(jetzt, "%d.%m.%y") + " - " + zeitText(jetzt, "%H:%M");
    // Only English replaces the untitled marker at the start of the path; German keeps it.
    if (englisch && zeile.starts_with(unbenannt)) zeile.replace(0, unbenannt.size(), "no named");
    return zeile;
}

std::string projektname(const Projektzustand& projekt, const std::string& sprache) {
    // A saved or opened project shows only its file name, without the folders.
    if (projekt.projektPfad != unbenannt) return nachLetztem(projekt.projektPfad, '/');
    // Untitled again after a project had been opened or saved: the caption's own ending.
    if (!projekt.projektDateiname.empty()) return nachLetztem(projekt.fensterTitel, ':');
    return istEnglisch(sprache) ? "no named" : std::string(unbenannt);
}

std::string_view blattKaeltemittel(KaeltemittelAuswahl nr) {
    const std::optional<Kaeltemittel> kaeltemittel = kaeltemittelVon(nr);
    // With no refrigerant for the selection, the project line prints ": " alone.
    if (!kaeltemittel) return "";
    switch (*kaeltemittel) {
        case Kaeltemittel::nh3: return "NH3";
        case Kaeltemittel::r134a: return "R 134a";
        case Kaeltemittel::r22: return "R 22";
        case Kaeltemittel::r507: return "R 507";
        case Kaeltemittel::r12: return "R 12";
        case Kaeltemittel::r407c: return "R 407C";
    }
    return "";
}

std::string_view riementriebTyp(int verdichterNr) {
    static constexpr std::array<std::string_view, 17> typen = {
        "Y 617/1", "Y 617/2", "Y 617/3", "Y 636/1", "Y 636/2", "Y 636/3", "Y 653/1", "Y 662/1", "Y 653/2",
        "Y 662/2", "Y 662/3", "Y 677/1", "Y 677/2", "Y 677/3", "Y 696/1", "Y 696/2", "Y 696/3"};
    // Model numbers start at 1: number 4 gives index 3, which is "Y 636/1". Both 0 and 18 give
    // empty text.
    if (verdichterNr < 1 || verdichterNr > int(typen.size())) return "";
    return typen[static_cast<std::size_t>(verdichterNr - 1)];
}

std::optional<forms::DocumentFileError> druckeProjekt(Auswahlprogramm& p) {
    forms::Printer& d = p.app.printer();
    const Programmzustand& z = p.zustand;
    const Verdichterzustand& v = z.verdichter;
    const Kreisprozess& k = z.kreis;
    const bool englisch = istEnglisch(z.sprache);
    const bool halbhermetisch = istHalbhermetisch(z.kaeltemittelNr);
    auto text = [englisch](std::string_view deutsch, std::string_view english) { return englisch ? english : deutsch; };
    Blatt b(d, z);
    // A pair is shown with "2 x " in front; a single unit gets four blanks in its place.
    const std::string_view praefix = v.verdichterAnzahl == 2 ? "2 x " : "    ";
    // The type is looked up at each call, indexing the models directly with verdichterNr.
    auto typ = [&v]() -> const std::string& { return v.modelle[v.verdichterNr].typenbezeichnung; };

    // The logo shows on the main window while the page is printed.
    resumeNext([&] { p.f.image2.setPicture(p.dokument(logoDatei)); });

    // Page set-up, logo, the rule under the header.
    resumeNext([&] {
        d.setScaleLeft(-17);
        d.setFontBold(false);
    });
    resumeNext([&] {
        const std::string& logo = p.f.image2.picture();
        // An empty picture raises an error that resumeNext passes over, so the page prints without
        // the logo.
        if (logo.empty()) forms::raiseError(forms::errors::invalidPicture);
        d.paintPicture(logo, 154, 6, 24, 13);
    });
    resumeNext([&] {
        d.setForeColor(schwarz);
        d.line(0, 18, 168, 18);
    });
    resumeNext([&] {
        d.setScaleTop(0);
        d.setCurrentX(0);
        d.setCurrentY(13);
        d.setFont({"Arial", 8, false, false});
    });

    resumeNext([&] { d.print(kopfzeile(z.projekt, z.sprache, ortszeit())); });
    resumeNext([&] {
        d.setFontBold(true);
        d.print("\n");
        d.setFontSize(12);
    });

    // Project, date, refrigerant.
    resumeNext([&] {
        b.bei(0, text("PROJEKT", "PROJECT"));
        d.setCurrentX(xWert);
        d.print(": " + projektname(z.projekt, z.sprache));
    });
    resumeNext([&] {
        const std::string& datum = p.f.mnuDatum.caption();
        b.bei(0, text("Erstellt am", "Created"));
        d.setCurrentX(xWert);
        // Keeps only the last 8 characters. A caption of 14 characters keeps characters 7 to 14; a
        // shorter one prints whole.
        d.print(": " + (datum.size() > 8 ? datum.substr(datum.size() - 8) : datum));
    });
    resumeNext([&] {
        b.bei(0, text("Kältemittel", "Refrigerant"));
        d.setCurrentX(xWert);
        d.print(": " + std::string(blattKaeltemittel(z.kaeltemittelNr)));
    });
    resumeNext([&] {
        d.print("");
        d.print(text("EINGABEDATEN", "INPUT DATA"));
        d.print("");
        d.setFontBold(false);
    });

    // The five inputs.
    resumeNext([&] { b.zeile(text("Flüssigkeitsunterkühlung", "liquid subcooling"), "dTu", k.unterkuehlung, " K"); });
    resumeNext([&] {
        b.zeile(text("Verflüssigungstemperatur", "condensing temperature"), "tc", k.verfluessigungstemperatur, "°C");
    });
    resumeNext([&] {
        // The overheating is derived. A suction temperature of -5 °C and an evaporation
        // temperature of -10 °C give 5 K.
        b.zeile(text("Saugdampfüberhitzung", "suction gas overheating"), "dTü",
                k.sauggastemperatur - k.verdampfungstemperatur, " K");
    });
    resumeNext([&] {
        b.zeile(text("Verdampfungstemperatur", "evaporation temperature"), "to", k.verdampfungstemperatur, "°C");
    });
    resumeNext([&] {
        // The unit carries two line feeds, which leaves blank lines before the next section.
        b.zeile(text("Soll-Kälteleistung", "desired refrigeration capacity"), "Qo soll", k.sollKaelteleistung, " kW\n\n");
    });

    // The ticked quantities of the theoretical cycle, while the result panel's caption shows.
    bool mitBerechnung = false;
    // If reading the visibility fails, mitBerechnung stays false and the whole section is left
    // out.
    resumeNext([&] { mitBerechnung = p.f.bezeichnung6.visible(); });
    if (mitBerechnung) {
        resumeNext([&] {
            d.setFontBold(true);
            d.print(text("BERECHNUNG: theoretischer Kreisprozeß", "CALCULATION: theoretical circular process"));
            d.print("");
            d.setFontBold(false);
        });
        for (int i = 0; i < anzahlErgebnisgroessen; ++i) {
            resumeNext([&] {
                // A row prints only when its tick control holds exactly 1. Each quantity is its
                // own step, so one failing source drops only its row.
                if (p.anz.kontr[i].value() != 1) return;
                const Ergebnisgroesse& g = ergebnisgroessen[static_cast<std::size_t>(i)];
                b.zeile(text(g.blattDeutsch, g.blattEnglisch), g.symbolBlatt, g.quelle(z), g.einheitBlatt);
            });
        }
        resumeNext([&] { d.print("\n\n"); });
    }

    // The proposed compressor.
    resumeNext([&] {
        d.setFontBold(true);
        d.print(text("VERDICHTER- UND ANLAGENDATEN", "COMPRESSOR AND INSTALLATION DATA"));
        d.print("");
    });
    // Puts the type right-aligned in the number column, with the count prefix before it, then ends
    // the line.
    auto typZeile = [&](std::string_view typname) {
        b.bei(xSymbol, "TYP:");
        b.bei(xPraefix, praefix);
        b.rechtsbuendig(typname, xZahlEnde);
        d.print("");
    };
    const std::string_view vorgeschlagen = text("vorgeschlagener Verdichter", "suggested compressor");
    // A semi-hermetic compressor takes one row. An open one takes three: the heading, the
    // direct-drive type and the belt-drive alternative.
    if (halbhermetisch) {
        resumeNext([&] {
            b.bei(0, vorgeschlagen);
            typZeile(typ());
        });
    } else {
        resumeNext([&] { d.print(vorgeschlagen); });
        resumeNext([&] {
            // Ends where the line above ends.
            const std::string_view direkt = text("mit Direktantrieb", "with direct drive");
            // Starts at the width difference of the two texts in the current bold font, so the
            // shorter one ends under the heading's end. Widths of 60 and 35 start it at 25.
            b.bei(d.textWidth(vorgeschlagen) - d.textWidth(direkt), direkt);
            typZeile(typ());
        });
        resumeNext([&] {
            b.bei(0, text("alternativ mit Riemenantrieb", "alternatively with belt drive"));
            typZeile(riementriebTyp(v.verdichterNr));
        });
    }
    resumeNext([&] {
        d.setFontBold(false);
        d.print("");
    });

    // Compressor and installation data, per unit.
    resumeNext([&] {
        b.zeile(text("geometrisches Hubvolumen", "geometrical stroke volume"), "Vg", v.modelle[v.verdichterNr].hubvolumen,
                " m3/h", praefix);
    });
    resumeNext([&] {
        b.zeile(text("Verdichter-Kälteleistung", "refrig. capacity of compressor"), "Qov", v.verdichterKaelteleistung, " kW",
                praefix);
    });
    resumeNext([&] {
        b.zeile(text("Kältemittel-Massenstrom", "mass flow of refrigerant"), "mk", v.massenstrom, " kg/h", praefix);
    });
    resumeNext([&] { b.zeile(text("Leistungsaufnahme", "power consumption"), "Pe", v.leistungsaufnahme, " kW", praefix); });
    resumeNext([&] { b.zeile(text("Stromaufnahme", "current consumption"), "Ie", stromaufnahme(v), " A", praefix); });
    resumeNext([&] {
        b.zeile(text("Kondensatorleistung", "condenser capacity"), "Qc", kondensatorleistung(v, k), " kW", praefix);
    });
    // Has no count prefix because the ratio is the same per unit. A zero value from the wait-free
    // calculation state is not handled here.
    resumeNext([&] { b.zeile("COP", "Qov/Pe", v.verdichterKaelteleistung / v.leistungsaufnahme, " --"); });
    resumeNext([&] {
        b.zeile(text("reale Verdichtungsendtemperatur", "real discharge temperature"), "th2", v.endtemperatur, "°C");
    });

    resumeNext([&] {
        d.setFontSize(8);
        d.setFontItalic(true);
        d.print(text("/wenn keine zusätzl. Zylinderkopfkühlung/ ", "/without additional water cooling for cylinder heads/ "));
        d.print("");
        d.setFontItalic(false);
    });

    // Notes: water-cooled heads for an open compressor, the tandem unit for a semi-hermetic pair.
    resumeNext([&] {
        // The size is set before the early return, so it also holds when no note prints.
        if (halbhermetisch) {
            d.setFontSize(9.75);
            if (v.verdichterAnzahl != 2) return;
            d.setFontBold(true);
            const std::string& t = typ();
            // The tandem name is built from "DX 7" and the last two characters of the type name.
            d.print(std::string(text("Anmerkung: 2 x ", "Note: 2 x ")) + t + " =  1 x   DX 7" + t.substr(t.size() - 2));
        } else {
            d.setFontSize(10);
            if (!v.zylinderkopfKuehlung) return;
            d.setFontBold(true);
            d.print(text("Anmerkung: wassergekühlte Zylinderköpfe erforderlich !",
                         "Note: water cooled cylinder heads are necessary !"));
        }
    });

    // The foot with the maker's contact block.
    resumeNext([&] { d.line(xFussLinks, yFussOben, englisch ? xFussRechts - 1 : xFussRechts, yFussOben); });
    resumeNext([&] {
        d.setFontBold(false);
        d.setFontSize(7);
        d.setCurrentX(xFussLinks);
        d.setCurrentY(yFussText);
        d.print(std::string(firma.name) + ",  " + std::string(firma.strasse) + ",  " + std::string(firma.ort), false);
        // The phone and fax block ends 1 mm left of the foot's right edge, on the same row as the
        // company text.
        b.rechtsbuendig(std::string(firma.telefon) + "     " + std::string(firma.fax), xFussRechts - 1);
    });
    resumeNext([&] { d.line(xFussLinks, yFussUnten, xFussRechts, yFussUnten); });

    std::optional<forms::DocumentFileError> nichtGeschrieben;
    resumeNext([&] {
        try {
            // Only a DocumentFileError is kept here. Any other error from endDoc is passed over by
            // resumeNext.
            d.endDoc();
        } catch (const forms::DocumentFileError& e) {
            nichtGeschrieben = e;
        }
    });
    // The logo is cleared whatever endDoc did, so the main window no longer shows it.
    resumeNext([&] { p.f.image2.setPicture(""); });
    return nichtGeschrieben;
}

namespace {
// The message for a data sheet that could not be written to `datei`, for the reason `grund`.
std::string dateiFehlerText(const std::string& datei, const std::string& grund, bool englisch) {
    // CR LF pairs break the lines in the message box.
    if (englisch) return "The data sheet could not be written to the file\r\n" + datei + ":\r\n" + grund;
    return "Das Datenblatt konnte nicht in die Datei\r\n" + datei + "\r\ngeschrieben werden:\r\n" + grund;
}
}  // namespace

void druckeDatenblatt(Auswahlprogramm& p) {
    HauptForm& f = p.f;
    const int fehler = resumeNext([&] {
        f.dialog.flags = druckdialogFlags;
        f.dialog.showPrinter();
    });
    // resumeNext gives a nonzero result when the dialog step raised, so neither the notice nor the
    // page follows.
    if (fehler != 0) return;
    f.vytlac.setVisible(true);
    // Lets the notice paint before the blocking print; the second call, after printing, lets it
    // disappear.
    p.app.doEvents();
    const std::optional<forms::DocumentFileError> nichtGeschrieben = druckeProjekt(p);
    p.app.doEvents();
    f.vytlac.setVisible(false);
    if (nichtGeschrieben) {
        const bool englisch = istEnglisch(p.zustand.sprache);
        p.app.msgBox(dateiFehlerText(nichtGeschrieben->file(), p.app.errorMessage(*nichtGeschrieben), englisch),
                     forms::msgbox::exclamation, englisch ? "Note" : "Hinweis");
    }
}

Programmdienste mitDatenblatt(Programmdienste dienste) {
    // Only the print command is replaced; the other services pass through as given.
    dienste.drucke = druckeDatenblatt;
    return dienste;
}

}  // namespace vemora
