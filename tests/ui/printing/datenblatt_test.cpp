// The printed data sheet of computed projects on the recording printer: every character is
// 2 mm wide and every line 4 mm high, so places can be checked to the millimetre.
#include "ui/printing/datenblatt.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/support/programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/forms/programm.hpp"
#include "ui/project/projektablauf.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using forms::RecordingPrinter;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// One printed text reduced to its x and its string, with a defaulted ==, so a whole printed line
// can be matched with ElementsAre.
struct Eintrag {
    double x;
    std::string text;
    bool operator==(const Eintrag&) const = default;
};
// Lets gtest show an entry in failure messages as {x, "text"} instead of raw bytes.
void PrintTo(const Eintrag& e, std::ostream* os) { *os << "{" << e.x << ", \"" << e.text << "\"}"; }

// Keeps what the main window shows at the moment the page is sent.
class BeobachtenderDrucker : public RecordingPrinter {
public:
    // Runs in endDoc before the recording printer closes the page, so it sees the window's state
    // while the page is being sent.
    std::function<void()> beimSenden;
    void endDoc() override {
        if (beimSenden) beimSenden();
        RecordingPrinter::endDoc();
    }
};

// A printer that cannot be used: every drawing fails.
class DefekterDrucker : public RecordingPrinter {
public:
    // Every drawing entry point raises forms error 482, so the sheet cannot put anything on this
    // printer.
    void line(double, double, double, double) override { forms::raiseError(482); }
    void paintPicture(const std::string&, double, double, double, double) override { forms::raiseError(482); }
    void endDoc() override { forms::raiseError(482); }

protected:
    void drawLine(double, double, std::string_view) override { forms::raiseError(482); }
};

// A printer dialog that fails instead of asking.
class DefekteDialoge : public forms::ScriptedDialogs {
public:
    // Records the flags first, so a test can count the request even though the dialog raises error
    // 28663 instead of answering.
    bool printerDialog(int flags) override {
        printerRequests.push_back(flags);
        forms::raiseError(28663);
    }
};

class Datenblatt : public ::testing::Test, public test::Programmsitzung {
protected:
    // The recording printer is registered with the app before the session starts. The callback
    // copies the notice's visibility and the logo picture of the main window at endDoc.
    void SetUp() override {
        testOrdner = std::make_unique<test::TestOrdner>("vemora_datenblatt");
        ordner = testOrdner->pfad();
        app.setPrinter(&drucker);
        starte(mitProjektdatei(mitDatenblatt({})));
        drucker.beimSenden = [this] {
            hinweisBeimDruck = programm->f.vytlac.props().visible;
            logoBeimDruck = programm->f.image2.props().picture;
        };
    }
    // The program is dropped first, then the test folder is removed.
    void TearDown() override {
        programm.reset();
        testOrdner.reset();
    }

    // Welcome form, then a calculation with these inputs (half units; capacity tens of kW).
    void berechne(bool englisch, int kaeltemittel, int tc, int t0, int q10) {
        waehle(englisch, kaeltemittel);
        tue([&] {
            programm->f.tc.setValue(tc);
            programm->f.t0.setValue(t0);
            programm->f.q10.setValue(q10);
            programm->berechne();
        });
        // Printing is only offered after a calculation; without it the print tests would click a
        // disabled item.
        ASSERT_TRUE(programm->f.mnuDrucken.props().enabled);
    }
    void drucke(bool dialogBestaetigt = true) {
        // The scripted dialogs answer the printer dialog with this value; false plays a cancelled
        // dialog.
        dialoge.printers.push_back(dialogBestaetigt);
        tue([&] { programm->f.mnuDrucken.userClick(); });
    }

    // The texts of the line on which `text` is printed, in order of x.
    std::vector<Eintrag> zeile(const RecordingPrinter& d, std::string_view text) const {
        // Finds the first text equal to `text` and collects every text printed at the same y. An
        // unknown text gives an empty vector, so ElementsAre fails instead of crashing.
        auto it = std::find_if(d.texts.begin(), d.texts.end(), [&](const auto& t) { return t.text == text; });
        if (it == d.texts.end()) return {};
        std::vector<Eintrag> z;
        for (const auto& t : d.texts)
            if (t.y == it->y) z.push_back({t.x, t.text});
        // The stable sort keeps the print order of texts at the same x.
        std::stable_sort(z.begin(), z.end(), [](const Eintrag& a, const Eintrag& b) { return a.x < b.x; });
        return z;
    }
    // Same lookup on the fixture's own printer.
    std::vector<Eintrag> zeile(std::string_view text) const { return zeile(drucker, text); }
    // Only the first text with this string counts; later repeats are ignored.
    std::optional<RecordingPrinter::Text> text(std::string_view t) const {
        for (const auto& e : drucker.texts)
            if (e.text == t) return e;
        return std::nullopt;
    }
    // A number printed so that it ends at 138 mm.
    static Eintrag zahl(const std::string& z) { return {138 - 2.0 * double(z.size()), z}; }
    // A value of the main window's compressor table, without its prefixes.
    std::string tabellenwert(int spalte) const {
        // werteZeile starts at column 25, so column 26 is element 1.
        std::string t = programm->f.werteZeile[static_cast<std::size_t>(spalte - 25)]->props().text;
        // Trailing blanks are cut, then only what follows the last blank or carriage return is
        // kept. A line like "Vg =   12,3  " gives "12,3"; a line without either keeps its whole
        // text, because npos + 1 is 0.
        t.erase(t.find_last_not_of(' ') + 1);
        return t.substr(t.find_last_of(" \r") + 1);
    }
    const std::string& typ() const {
        const auto& v = programm->zustand.verdichter;
        // The type name of the compressor the calculation chose.
        return v.modelle[v.verdichterNr].typenbezeichnung;
    }
    static bool hat(const std::vector<RecordingPrinter::Line>& linien, RecordingPrinter::Line l) {
        return std::any_of(linien.begin(), linien.end(), [&](const auto& x) {
            // A rule matches only with all four coordinates exactly equal and colour 0.
            return x.x1 == l.x1 && x.y1 == l.y1 && x.x2 == l.x2 && x.y2 == l.y2 && x.colour == 0;
        });
    }

    // Held by pointer so the folder is made in SetUp and can be removed in TearDown after the
    // program is gone.
    std::unique_ptr<test::TestOrdner> testOrdner;
    fs::path ordner;
    BeobachtenderDrucker drucker;
    // Copies taken by beimSenden at endDoc; they stay false and empty if no page is sent.
    bool hinweisBeimDruck = false;
    std::string logoBeimDruck;
};

TEST_F(Datenblatt, OpenSingleUnitInGermanWithTheCoolingNote) {
    berechne(false, 0, 80, -20, 0);  // NH3, tc 40 °C, to −10 °C, 5 kW
    const auto& v = programm->zustand.verdichter;
    ASSERT_EQ(v.verdichterAnzahl, 1);
    ASSERT_TRUE(v.zylinderkopfKuehlung);
    // With the cooling-note inputs the single open unit prints the direct-drive and belt-drive
    // type lines and the water-cooling note.
    drucke();

    EXPECT_THAT(dialoge.printerRequests, ElementsAre(0x100004));
    EXPECT_EQ(drucker.documents, 1);
    EXPECT_TRUE(dialoge.messages.empty());
    // The page is shifted 17 mm to the left, so sheet x 0 lies 17 mm inside the printable area and
    // the foot at -10 lies 7 mm inside it.
    EXPECT_EQ(drucker.scaleLeft(), -17);
    EXPECT_EQ(drucker.scaleTop(), 0);
    // The logo and the notice show on the main window while the page is printed, not after.
    EXPECT_TRUE(hinweisBeimDruck);
    EXPECT_THAT(logoBeimDruck, EndsWith("/logopr.png"));
    // Once printing ends the notice is hidden again and the picture is cleared.
    EXPECT_FALSE(programm->f.vytlac.props().visible);
    EXPECT_EQ(programm->f.image2.props().picture, "");
    ASSERT_EQ(drucker.pictures.size(), 1u);
    const auto& logo = drucker.pictures[0];
    EXPECT_EQ(logo.file, logoBeimDruck);
    // The logo is drawn from the file the window showed, in a 24 x 13 mm box.
    EXPECT_EQ(std::vector<double>({logo.x, logo.y, logo.width, logo.height}), std::vector<double>({154, 6, 24, 13}));
    // One rule under the header at 18 mm and two foot rules at 270 and 275 mm.
    EXPECT_TRUE(hat(drucker.lines, {0, 18, 168, 18, 0}));
    EXPECT_TRUE(hat(drucker.lines, {-10, 270, 177, 270, 0}));
    EXPECT_TRUE(hat(drucker.lines, {-10, 275, 177, 275, 0}));

    // Header at y 13, two empty lines, then the project lines every 4 mm.
    ASSERT_FALSE(drucker.texts.empty());
    // The header is the first text printed.
    const auto& kopf = drucker.texts[0];
    EXPECT_EQ(kopf.x, 0);
    EXPECT_EQ(kopf.y, 13);
    EXPECT_EQ(kopf.font, (forms::Font{"Arial", 8, false, false}));
    EXPECT_THAT(kopf.text, MatchesRegex("Unbenannt /// gedruckt am [0-9]{2}\\.[0-9]{2}\\.[0-9]{2} - [0-9]{2}:[0-9]{2}"));
    EXPECT_EQ(text("PROJEKT")->y, 25);
    EXPECT_EQ(text("PROJEKT")->font, (forms::Font{"Arial", 12, true, false}));
    // The value column starts at 31 mm with ": ".
    EXPECT_THAT(zeile("PROJEKT"), ElementsAre(Eintrag{0, "PROJEKT"}, Eintrag{31, ": Unbenannt"}));
    EXPECT_THAT(zeile("Erstellt am"), ElementsAre(Eintrag{0, "Erstellt am"}, Eintrag{31, ": " + programm->zustand.projekt.projektDatum}));
    EXPECT_THAT(zeile("Kältemittel"), ElementsAre(Eintrag{0, "Kältemittel"}, Eintrag{31, ": NH3"}));
    // 16 mm below PROJEKT, that is four 4 mm lines: the three project lines and one empty line.
    EXPECT_EQ(text("EINGABEDATEN")->y, 41);

    // Inputs from the bars: symbol at 89, number ending at 138, unit at 141, not bold.
    EXPECT_EQ(text("Flüssigkeitsunterkühlung")->y, 49);
    EXPECT_FALSE(text("Flüssigkeitsunterkühlung")->font.bold);
    EXPECT_THAT(zeile("Verflüssigungstemperatur"),
                ElementsAre(Eintrag{0, "Verflüssigungstemperatur"}, Eintrag{89, "tc"}, zahl("40,00"), Eintrag{141, "°C"}));
    EXPECT_THAT(zeile("Saugdampfüberhitzung"),
                ElementsAre(Eintrag{0, "Saugdampfüberhitzung"}, Eintrag{89, "dTü"}, zahl("10,00"), Eintrag{141, " K"}));
    EXPECT_THAT(zeile("Verdampfungstemperatur"),
                ElementsAre(Eintrag{0, "Verdampfungstemperatur"}, Eintrag{89, "to"}, zahl("-10,00"), Eintrag{141, "°C"}));
    EXPECT_THAT(zeile("Soll-Kälteleistung"),
                ElementsAre(Eintrag{0, "Soll-Kälteleistung"}, Eintrag{89, "Qo soll"}, zahl("5,00"), Eintrag{141, " kW"}));

    // The six quantities ticked by default, two lines below the last input, with the values
    // of the result panel.
    const auto titel = text("BERECHNUNG: theoretischer Kreisprozeß");
    ASSERT_TRUE(titel);
    // 12 mm means two empty lines after the last input.
    EXPECT_EQ(titel->y, text("Soll-Kälteleistung")->y + 12);
    EXPECT_TRUE(titel->font.bold);
    const char* namen[] = {"Verflüssigungsdruck", "Verdampfungsdruck", "Druckverhältnis", "theor. Kältemittel-Massenstrom",
                           "Leistungszahl", "spezifisches Ansaugvolumen"};
    const char* symbole[] = {"pc", "po", "pc/po", "mtheor", "eps", "v1"};
    const char* einheiten[] = {" bar", " bar", " --", " kg/h", " --", " dm3/kg"};
    std::vector<std::string> panelwerte;
    // The quantities ticked for the result panel are drawn as text ops on its canvas, in order.
    // The sheet must print exactly those six values.
    for (const auto& op : programm->f.dt.canvasRaw().ops())
        if (op.kind == forms::Canvas::Op::Text) panelwerte.push_back(op.text.text);
    ASSERT_EQ(panelwerte.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(namen[i]);
        // The first quantity sits 8 mm below the title, then one per 4 mm line.
        EXPECT_EQ(text(namen[i])->y, titel->y + 8 + 4 * i);
        EXPECT_THAT(zeile(namen[i]), ElementsAre(Eintrag{0, namen[i]}, Eintrag{89, symbole[i]}, zahl(panelwerte[size_t(i)]),
                                                 Eintrag{141, einheiten[i]}));
    }
    // The seventh quantity is not ticked by default, so it is left out.
    EXPECT_FALSE(text("spezifisches Verdichtungsvolumen"));

    // The compressor: three type lines, the direct-drive text ending under the first line.
    const auto verdichter = text("VERDICHTER- UND ANLAGENDATEN");
    ASSERT_TRUE(verdichter);
    EXPECT_EQ(verdichter->y, text("spezifisches Ansaugvolumen")->y + 16);  // three empty lines
    EXPECT_EQ(text("vorgeschlagener Verdichter")->y, verdichter->y + 8);
    EXPECT_THAT(zeile("vorgeschlagener Verdichter"), ElementsAre(Eintrag{0, "vorgeschlagener Verdichter"}));
    // "vorgeschlagener Verdichter" has 26 characters; starting "mit Direktantrieb" (17 characters)
    // at (26 - 17) * 2 = 18 mm makes both end at 52 mm. A single unit's prefix is four blanks.
    EXPECT_THAT(zeile("mit Direktantrieb"), ElementsAre(Eintrag{(26 - 17) * 2, "mit Direktantrieb"}, Eintrag{89, "TYP:"},
                                                        Eintrag{110, "    "}, zahl(typ())));
    EXPECT_THAT(zeile("alternativ mit Riemenantrieb"),
                ElementsAre(Eintrag{0, "alternativ mit Riemenantrieb"}, Eintrag{89, "TYP:"}, Eintrag{110, "    "}, zahl("Y 636/1")));
    EXPECT_TRUE(text("mit Direktantrieb")->font.bold);

    // The compressor rows carry the main window's values.
    struct Reihe {
        const char* name;
        const char* symbol;
        int spalte;
        const char* einheit;
        bool praefix;
    };
    // spalte is the column of the window's compressor table. praefix marks the rows that carry the
    // unit-count prefix at 110; COP and the discharge temperature have none.
    const Reihe reihen[] = {{"geometrisches Hubvolumen", "Vg", 26, " m3/h", true},
                            {"Verdichter-Kälteleistung", "Qov", 28, " kW", true},
                            {"Kältemittel-Massenstrom", "mk", 30, " kg/h", true},
                            {"Leistungsaufnahme", "Pe", 31, " kW", true},
                            {"Stromaufnahme", "Ie", 32, " A", true},
                            {"Kondensatorleistung", "Qc", 34, " kW", true},
                            {"COP", "Qov/Pe", 33, " --", false},
                            {"reale Verdichtungsendtemperatur", "th2", 29, "°C", false}};
    // The first compressor row follows the belt-drive line after one empty line.
    const double erste = text("alternativ mit Riemenantrieb")->y + 8;
    for (std::size_t i = 0; i < std::size(reihen); ++i) {
        const Reihe& r = reihen[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(text(r.name)->y, erste + 4 * double(i));
        std::vector<Eintrag> erwartet = {{0, r.name}, {89, r.symbol}};
        if (r.praefix) erwartet.push_back({110, "    "});
        // The expected number is read back from the main window, so the sheet must match what is
        // shown.
        erwartet.push_back(zahl(tabellenwert(r.spalte)));
        erwartet.push_back({141, r.einheit});
        EXPECT_EQ(zeile(r.name), erwartet);
    }

    // The italic line, then the bold note.
    const auto kursiv = text("/wenn keine zusätzl. Zylinderkopfkühlung/ ");
    ASSERT_TRUE(kursiv);
    EXPECT_EQ(kursiv->font, (forms::Font{"Arial", 8, false, true}));
    const auto note = text("Anmerkung: wassergekühlte Zylinderköpfe erforderlich !");
    ASSERT_TRUE(note);
    // The note follows the italic line after one empty line.
    EXPECT_EQ(note->y, kursiv->y + 8);
    EXPECT_EQ(note->font, (forms::Font{"Arial", 10, true, false}));

    // The foot: the contact block at (−10, 271), the telephone ending near 177, 7 pt.
    const auto fuss = zeile(drucker, "Orsani Kälte-Technik GmbH,  Industriestraße 12,  D-70000 Musterstadt");
    // The contact text shares its line with exactly one other text, the telephone and fax block.
    ASSERT_EQ(fuss.size(), 2u);
    EXPECT_EQ(fuss[0].x, -10);
    EXPECT_EQ(text(fuss[0].text)->y, 271);
    EXPECT_EQ(text(fuss[0].text)->font, (forms::Font{"Arial", 7, false, false}));
    EXPECT_THAT(fuss[1].text, HasSubstr("Fax"));
    // At 2 mm per character the telephone block's right end is at 176 mm.
    EXPECT_EQ(fuss[1].x + 2.0 * double(fuss[1].text.size()), 176);
}

TEST_F(Datenblatt, SemiHermeticPairInEnglish) {
    berechne(true, 6, 80, -20, 5);  // R22 semi-hermetic, 55 kW
    // 55 kW with R22 needs two units, so every count prefix reads "2 x ".
    ASSERT_EQ(programm->zustand.verdichter.verdichterAnzahl, 2);
    drucke();

    EXPECT_EQ(drucker.documents, 1);
    EXPECT_THAT(drucker.texts[0].text, MatchesRegex("no named /// printed [0-9.]{8} - [0-9:]{5}"));
    EXPECT_THAT(zeile("PROJECT"), ElementsAre(Eintrag{0, "PROJECT"}, Eintrag{31, ": no named"}));
    EXPECT_THAT(zeile("Created"), ElementsAre(Eintrag{0, "Created"}, Eintrag{31, ": " + programm->zustand.projekt.projektDatum}));
    // The sheet spells the refrigerant with a space, unlike the main window.
    EXPECT_THAT(zeile("Refrigerant"), ElementsAre(Eintrag{0, "Refrigerant"}, Eintrag{31, ": R 22"}));
    EXPECT_TRUE(text("INPUT DATA"));
    EXPECT_THAT(zeile("desired refrigeration capacity"), ElementsAre(Eintrag{0, "desired refrigeration capacity"}, Eintrag{89, "Qo soll"},
                                                                     zahl("55,00"), Eintrag{141, " kW"}));
    EXPECT_TRUE(text("CALCULATION: theoretical circular process"));
    EXPECT_TRUE(text("theor. mass flow of refrigerant"));

    // One type line; every prefixed row shows "2 x " at 110.
    EXPECT_THAT(zeile("suggested compressor"),
                ElementsAre(Eintrag{0, "suggested compressor"}, Eintrag{89, "TYP:"}, Eintrag{110, "2 x "}, zahl(typ())));
    // A pair gets only the suggested type line, with no direct-drive or belt-drive lines.
    EXPECT_FALSE(text("with direct drive"));
    for (const char* name : {"geometrical stroke volume", "refrig. capacity of compressor", "mass flow of refrigerant",
                             "power consumption", "current consumption", "condenser capacity"}) {
        SCOPED_TRACE(name);
        const auto z = zeile(name);
        // Five entries: name, symbol, prefix, number and unit.
        ASSERT_EQ(z.size(), 5u);
        EXPECT_EQ(z[2], (Eintrag{110, "2 x "}));
    }
    // COP and the discharge temperature keep four entries even for a pair.
    EXPECT_EQ(zeile("COP").size(), 4u);
    EXPECT_EQ(zeile("real discharge temperature").size(), 4u);
    EXPECT_TRUE(text("/without additional water cooling for cylinder heads/ "));

    // Two units of the model equal one tandem unit: the last two digits of the model number.
    const auto note = text("Note: 2 x " + typ() + " =  1 x   DX 7" + typ().substr(typ().size() - 2));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->font, (forms::Font{"Arial", 9.75, true, false}));
    EXPECT_EQ(note->y, text("/without additional water cooling for cylinder heads/ ")->y + 8);
    // The upper rule of the foot ends a millimetre earlier in English.
    EXPECT_TRUE(hat(drucker.lines, {-10, 270, 176, 270, 0}));
    EXPECT_TRUE(hat(drucker.lines, {-10, 275, 177, 275, 0}));
}

TEST_F(Datenblatt, OpenPairShowsThePrefixOnBothTypeLinesAndNoNoteWithoutCooling) {
    berechne(false, 0, 60, -20, 5);  // NH3, tc 30 °C, to −10 °C, 55 kW
    const auto& v = programm->zustand.verdichter;
    ASSERT_EQ(v.verdichterAnzahl, 2);
    // This input picks model 15, whose belt-drive name is checked below.
    ASSERT_EQ(v.verdichterNr, 15);
    ASSERT_FALSE(v.zylinderkopfKuehlung);
    drucke();

    EXPECT_THAT(zeile("mit Direktantrieb"), ElementsAre(Eintrag{18, "mit Direktantrieb"}, Eintrag{89, "TYP:"},
                                                        Eintrag{110, "2 x "}, zahl(typ())));
    EXPECT_THAT(zeile("alternativ mit Riemenantrieb"),
                ElementsAre(Eintrag{0, "alternativ mit Riemenantrieb"}, Eintrag{89, "TYP:"}, Eintrag{110, "2 x "}, zahl("Y 696/1")));
    EXPECT_EQ(zeile("Stromaufnahme")[2], (Eintrag{110, "2 x "}));
    // After the italic line only the foot follows.
    const double kursiv = text("/wenn keine zusätzl. Zylinderkopfkühlung/ ")->y;
    // Without water-cooled heads there is no note, so every later text must be on the foot line at
    // 271.
    for (const auto& t : drucker.texts)
        if (t.y > kursiv) {
            EXPECT_EQ(t.y, 271) << t.text;
        }
}

TEST_F(Datenblatt, CalculationSectionFollowsTheResultCaption) {
    struct Fall {
        const char* name;
        std::function<void(AnzForm&)> auswahl;
        bool mitBerechnung;
    };
    // Each case starts from the same default ticks; the third turns the display off and then ticks
    // row 9, which brings the section back.
    const Fall faelle[] = {
        {"no tick", [](AnzForm& a) { for (int i = 0; i < 15; ++i) a.kontr[i].setValue(0); }, false},
        {"display off", [](AnzForm& a) { a.option1.userClick(); }, false},
        {"display off, then a tick", [](AnzForm& a) { a.option1.userClick(); a.kontr[9].setValue(1); }, true},
    };
    berechne(false, 6, 80, -20, 0);
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each pass first switches the display back on and restores the default ticks (rows 0..5),
        // so one case's state cannot leak into the next.
        tue([&] { programm->anz.option2.userClick(); });
        tue([&] { for (int i = 0; i < 15; ++i) programm->anz.kontr[i].setValue(i < 6 ? 1 : 0); });
        tue([&] { fall.auswahl(programm->anz); });
        // The recording printer keeps every earlier page's texts, so they are cleared before each
        // print.
        drucker.texts.clear();
        drucke();
        const auto titel = text("BERECHNUNG: theoretischer Kreisprozeß");
        // Where the calculation title belongs; without that section the compressor heading moves
        // up to this place.
        const double eingabeEnde = text("Soll-Kälteleistung")->y + 12;
        if (fall.mitBerechnung) {
            ASSERT_TRUE(titel);
            EXPECT_EQ(titel->y, eingabeEnde);
            // Only what is ticked: rows 0..5 from before and row 9.
            EXPECT_TRUE(text("spez. Verflüssiger-Wärmestrom"));
            EXPECT_FALSE(text("spez. Verdampfer-Wärmestrom"));
        } else {
            EXPECT_FALSE(titel);
            EXPECT_FALSE(text("Verflüssigungsdruck"));
            EXPECT_EQ(text("VERDICHTER- UND ANLAGENDATEN")->y, eingabeEnde);
        }
    }
}

TEST_F(Datenblatt, CancelledOrFailingPrinterDialogEndsTheCommand) {
    DefekteDialoge defekt;
    // The cancelled pass runs first with the scripted dialogs, then the failing pass with the
    // dialog that raises.
    for (bool fehlschlag : {false, true}) {
        SCOPED_TRACE(fehlschlag ? "failing" : "cancelled");
        berechne(false, 6, 80, -20, 0);
        if (fehlschlag) app.setDialogs(&defekt);
        drucke(false);
        // The request is counted on whichever dialogs were installed when the command asked.
        EXPECT_EQ((fehlschlag ? defekt : dialoge).printerRequests.size(), 1u);
        EXPECT_TRUE(drucker.texts.empty());
        EXPECT_TRUE(drucker.pictures.empty());
        EXPECT_EQ(drucker.documents, 0);
        EXPECT_TRUE(dialoge.messages.empty());
        // Neither a cancel nor a raised error in the dialog shows a message.
        EXPECT_TRUE(defekt.messages.empty());
        EXPECT_EQ(programm->f.image2.props().picture, "");
        // The scripted dialogs are put back, and the welcome form is reached through the main-menu
        // item so the next berechne starts from there.
        app.setDialogs(&dialoge);
        tue([&] { programm->f.mnuHaupt.userClick(); });
    }
}

TEST_F(Datenblatt, FailuresInsideTheSheetArePassedOver) {
    berechne(false, 6, 80, -20, 0);

    // Without its picture the sheet has no logo and everything else.
    programm->zustand.projekt.dokumentPfad = ordner.string();
    drucke();
    EXPECT_TRUE(drucker.pictures.empty());
    EXPECT_EQ(drucker.documents, 1);
    EXPECT_TRUE(text("VERDICHTER- UND ANLAGENDATEN"));
    EXPECT_TRUE(text("/wenn keine zusätzl. Zylinderkopfkühlung/ "));
    // The logo's failure leaves the three rules in place.
    EXPECT_EQ(drucker.lines.size(), 3u);

    // A printer that cannot be used: no page, nothing said, the window as before.
    DefekterDrucker defekt;
    app.setPrinter(&defekt);
    // The path goes back to the binary folder so only the broken printer makes this print fail.
    programm->zustand.projekt.dokumentPfad = VEMORA_BIN_DIR;
    drucke();
    // All drawing on this printer raises, yet no document is counted and no message is shown.
    EXPECT_EQ(defekt.documents, 0);
    EXPECT_TRUE(defekt.texts.empty());
    EXPECT_TRUE(dialoge.messages.empty());
    EXPECT_FALSE(programm->f.vytlac.props().visible);
    EXPECT_EQ(programm->f.image2.props().picture, "");
}

TEST_F(Datenblatt, SavedProjectIsNamedByItsPathAndFileName) {
    berechne(true, 6, 80, -20, 0);
    const std::string pfad = (ordner / "Kühlhaus Süd.R22").string();
    // The scripted save dialog answers with this path.
    dialoge.files.push_back(forms::FileAnswer{pfad, 1});
    tue([&] { programm->f.mnuSpeiu.userClick(); });
    ASSERT_EQ(programm->zustand.projekt.projektPfad, pfad);
    drucke();
    // Once saved, the header starts with the full path, while the project line shows only the file
    // name.
    EXPECT_THAT(drucker.texts.at(0).text, StartsWith(pfad + " /// printed "));
    EXPECT_THAT(zeile("PROJECT"), ElementsAre(Eintrag{0, "PROJECT"}, Eintrag{31, ": Kühlhaus Süd.R22"}));
}

TEST(DatenblattTexte, HeaderAndProjectName) {
    std::tm zeit{};
    // std::tm counts years from 1900 and months from 0: 109 and 2 mean March 2009, so the header
    // reads "05.03.09 - 07:04".
    zeit.tm_year = 109;
    zeit.tm_mon = 2;
    zeit.tm_mday = 5;
    zeit.tm_hour = 7;
    zeit.tm_min = 4;
    struct Fall {
        std::string pfad, dateiname, titel, sprache;
        std::string kopf, name;
    };
    const Fall faelle[] = {
        {"Unbenannt", "", "Offene Verdichter      Projekt: Unbenannt", "deutsch", "Unbenannt /// gedruckt am 05.03.09 - 07:04",
         "Unbenannt"},
        {"Unbenannt", "", "Open type compressor   Project: Unbenannt", "english", "no named /// printed 05.03.09 - 07:04",
         "no named"},
        // Back on the welcome form after a project had been saved: the caption's ending.
        {"Unbenannt", "alt.134", "Semi-hermetic compressors Project: Unbenannt", "english",
         "no named /// printed 05.03.09 - 07:04", " Unbenannt"},
        {"Unbenannt", "alt.134", "Halbhermetik-Verdichter   Projekt: Unbenannt", "deutsch",
         "Unbenannt /// gedruckt am 05.03.09 - 07:04", " Unbenannt"},
        // An opened project: the whole path in the header, whatever the caption says.
        {"/home/k/Projekte/Kühlhaus.134", "Kühlhaus.134", "Halbhermetik-Verdichter:  Projekt: /home/k/Projekte/Kühlhaus.134",
         "english", "/home/k/Projekte/Kühlhaus.134 /// printed 05.03.09 - 07:04", "Kühlhaus.134"},
        {"Kühlhaus.134", "Kühlhaus.134", "", "deutsch", "Kühlhaus.134 /// gedruckt am 05.03.09 - 07:04", "Kühlhaus.134"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad + " " + f.sprache);
        Projektzustand projekt;
        projekt.projektPfad = f.pfad;
        projekt.projektDateiname = f.dateiname;
        projekt.fensterTitel = f.titel;
        // Both helpers take the same project, so the header and the project line are checked in
        // one pass.
        EXPECT_EQ(kopfzeile(projekt, f.sprache, zeit), f.kopf);
        EXPECT_EQ(projektname(projekt, f.sprache), f.name);
    }
    // The belt-drive names of models 8 and 9 do not follow the model order.
    EXPECT_EQ(riementriebTyp(8), "Y 662/1");
    EXPECT_EQ(riementriebTyp(9), "Y 653/2");
    // A model with no belt-drive name gives an empty string.
    EXPECT_EQ(riementriebTyp(18), "");
    // The sheet names refrigerants with a space after the R.
    EXPECT_EQ(blattKaeltemittel(5), "R 134a");
    EXPECT_EQ(blattKaeltemittel(10), "R 407C");
}

}  // namespace
}  // namespace vemora
