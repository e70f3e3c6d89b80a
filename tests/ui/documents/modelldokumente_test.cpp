// The data-sheet documents of the program folder: one for every name the selection can hand
// to the reader, with the numbers the main window shows for the same inputs.
#include "ui/documents/modelldokumente.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "calculation/compressors/modelle.hpp"
#include "calculation/cycle/kreisprozess.hpp"
#include "tests/support/recording_window.hpp"
#include "ui/documents/dokumente.hpp"
#include "ui/forms/programm.hpp"
#include "ui/forms/texte.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;

std::string anfang(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    std::string kopf(5, '\0');
    in.read(kopf.data(), 5);
    return kopf;
}

class Modelldokumente : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Programmzustand z;
        z.projekt.programmPfad = VEMORA_BIN_DIR;
        blaetter = new std::vector<Modelldatenblatt>(modelldatenblaetter(z));
    }
    static void TearDownTestSuite() { delete blaetter; }
    static const Modelldatenblatt* blatt(const std::string& name) {
        for (const Modelldatenblatt& b : *blaetter)
            if (b.name == name) return &b;
        return nullptr;
    }
    static std::vector<Modelldatenblatt>* blaetter;
};
std::vector<Modelldatenblatt>* Modelldokumente::blaetter = nullptr;

// Every model in every design the selection can give, alone and (the three largest) as a
// pair, names a data sheet that exists, as PDF, in the built program folder beside the manual.
TEST_F(Modelldokumente, EveryNameTheSelectionCanGiveIsInTheProgramFolder) {
    const fs::path ordner = VEMORA_BIN_DIR;
    EXPECT_EQ(anfang(ordner / "Vemora.pdf"), "%PDF-");
    std::set<std::string> gebraucht;
    for (const char* bauart : {"Y", "VK", "VL"}) {
        Verdichterzustand v;
        v.bauart = bauart;
        setzeTypenbezeichnungen(v);
        for (v.verdichterNr = 1; v.verdichterNr <= Verdichtermodelle::anzahl; ++v.verdichterNr)
            for (v.verdichterAnzahl = 1; v.verdichterAnzahl <= (v.verdichterNr >= 15 ? 2 : 1); ++v.verdichterAnzahl)
                gebraucht.insert(dokumentname(v, Dokumentart::datenblatt).value());
    }
    std::set<std::string> geschrieben;
    for (const Modelldatenblatt& b : *blaetter) {
        geschrieben.insert(b.name);
        EXPECT_EQ(anfang(ordner / (b.name + ".fdf")), "%PDF-") << b.name;
        EXPECT_GE(b.zeilen.size(), 8u) << b.name;  // several operating points of several refrigerants
    }
    EXPECT_EQ(geschrieben, gebraucht);
    EXPECT_EQ(geschrieben.size(), 37u);
    EXPECT_FALSE(fs::exists(ordner / "BY611.fdf"));  // no drawings
}

// The main window's calculation at a data sheet's operating point selects a model; that
// model's data sheet shows the same capacity, power input, COP and design code.
TEST_F(Modelldokumente, NumbersMatchTheMainWindowsCalculation) {
    struct Fall {
        KaeltemittelAuswahl nr;
        double t0, tc, soll;
    };
    std::set<std::string> gesehen;  // the kinds of selection the cases reached
    for (const Fall& fall : {Fall{0, -10, 40, 2.0}, Fall{0, 5, 40, 60}, Fall{2, -10, 50, 12}, Fall{6, 5, 40, 100},
                             Fall{5, -25, 40, 5}, Fall{7, -10, 40, 80}, Fall{9, -10, 40, 30}, Fall{10, 5, 40, 150},
                             Fall{8, -25, 40, 2.5}}) {
        SCOPED_TRACE(std::to_string(fall.nr) + " at " + std::to_string(fall.t0) + "/" + std::to_string(fall.tc));
        Programmzustand z;
        z.projekt.programmPfad = VEMORA_BIN_DIR;
        z.kaeltemittelNr = fall.nr;
        test::RecordingWindow fenster;
        const int soll = static_cast<int>(fall.soll * 10);
        fenster.values = {{"t0", static_cast<int>(2 * fall.t0)}, {"tc", static_cast<int>(2 * fall.tc)}, {"dTh", grenzenFuer(fall.nr).dThStart}, {"dTu", 0}, {"q10", soll / 100}, {"q1", soll / 10 % 10}, {"q00", soll % 10}};
        berechneKreisprozess(z, fenster);
        const Verdichterzustand& v = z.verdichter;
        ASSERT_LT(v.verdichterNr, Verdichterzustand::keinModell);
        ASSERT_FALSE(v.ausserhalbEinsatzbereich);
        const std::string name = dokumentname(v, Dokumentart::datenblatt).value();
        const Modelldatenblatt* b = blatt(name);
        ASSERT_NE(b, nullptr) << name;
        const Datenblattzeile* zeile = nullptr;
        for (const Datenblattzeile& r : b->zeilen)
            if (r.kaeltemittel == grenzenFuer(fall.nr).symbol && r.t0 == fall.t0 && r.tc == fall.tc) zeile = &r;
        ASSERT_NE(zeile, nullptr) << name;
        gesehen.insert(v.bauart + (v.verdichterAnzahl == 2 ? " pair" : ""));
        EXPECT_EQ(zeile->bauart, v.bauart) << name;
        EXPECT_DOUBLE_EQ(zeile->kaelteleistung, v.verdichterAnzahl * v.verdichterKaelteleistung) << name;
        EXPECT_DOUBLE_EQ(zeile->leistungsaufnahme, v.verdichterAnzahl * v.leistungsaufnahme) << name;
        EXPECT_DOUBLE_EQ(zeile->leistungszahl, v.verdichterKaelteleistung / v.leistungsaufnahme) << name;
    }
    EXPECT_EQ(gesehen, (std::set<std::string>{"Y", "VK", "VL", "VK pair"}));
}

// A user's session with the built program folder: a PDF reader associated in the user's own
// mimeapps.list (a temporary HOME, nothing else of the desktop), a semi-hermetic R22 duty
// that needs a pair, and "Data sheet": the reader is started with the pair's data sheet from
// the program folder, a PDF document. The stub reader's version is unknown, which refuses
// nothing and shows no box.
TEST(Dokumentsitzung, TheSelectedPairsDataSheetGoesToTheAssociatedReader) {
    const fs::path heim = fs::temp_directory_path() / ("vemora heim " + std::to_string(::getpid()));
    fs::remove_all(heim);
    fs::create_directories(heim / ".config");
    fs::create_directories(heim / ".local/share/applications");
    const fs::path protokoll = heim / "gestartet.txt";
    const fs::path reader = heim / "leser";
    std::ofstream(reader) << "#!/bin/sh\n{ printf '%s\\n' \"$1\"; head -c 5 \"$1\"; echo; } > \"" << protokoll.string()
                          << ".tmp\"\nmv \"" << protokoll.string() << ".tmp\" \"" << protokoll.string() << "\"\n";
    fs::permissions(reader, fs::perms::owner_all);
    std::ofstream(heim / ".local/share/applications/leser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Leser\nMimeType=application/pdf;\nExec=\"" << reader.string() << "\" %U\n";
    std::ofstream(heim / ".config/mimeapps.list") << "[Default Applications]\napplication/pdf=leser.desktop\n";

    std::map<std::string, std::optional<std::string>> alt;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
        const char* wert = std::getenv(name);
        alt[name] = wert ? std::optional<std::string>(wert) : std::nullopt;
        ::unsetenv(name);
    }
    ::setenv("HOME", heim.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (heim / "keine").c_str(), 1);  // no system-wide associations

    desktop::Pdfshell shell;
    forms::ScriptedDialogs dialoge;
    forms::Application app;
    app.setPath(VEMORA_BIN_DIR);
    app.setDialogs(&dialoge);
    Programmdienste dienste;
    setzeDokumentdienste(dienste, shell);
    {
        Auswahlprogramm programm(app, std::move(dienste));
        programm.starte();
        auto tue = [&](const std::function<void()>& aktion) { app.handle(aktion); };
        auto& logo = programm.logo;
        tue([&] { logo.option22.userClick(); });
        tue([&] { logo.befehl2.userClick(); });
        tue([&] { logo.kaltemitt[6].userClick(); });  // R22, semi-hermetic
        tue([&] { logo.weiter.userClick(); });
        HauptForm& f = programm.f;
        tue([&] { f.q10.userStep(9); });  // 95 kW
        tue([&] { f.befehl1.userClick(); });
        const Verdichterzustand& v = programm.zustand.verdichter;
        ASSERT_EQ(v.verdichterAnzahl, 2);
        const std::string name = dokumentname(v, Dokumentart::datenblatt).value();
        EXPECT_EQ(name.rfind("DVKT", 0), 0u);
        tue([&] { f.mnuBlatt.userClick(); });
        EXPECT_TRUE(dialoge.messages.empty());
        for (int i = 0; i < 300 && !fs::exists(protokoll); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(protokoll);
        std::string argument, kopf;
        std::getline(in, argument);
        std::getline(in, kopf);
        EXPECT_EQ(argument, (fs::path(VEMORA_BIN_DIR) / (name + ".fdf")).string());
        EXPECT_EQ(kopf, "%PDF-");
    }

    for (const auto& [name, wert] : alt) {
        if (wert) ::setenv(name.c_str(), wert->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    fs::remove_all(heim);
}

TEST(Datenblattzahl, DecimalPointWhateverTheLanguage) {
    EXPECT_EQ(datenblattZahl(69.785, 2), "69.78");
    EXPECT_EQ(datenblattZahl(-10, 0), "-10");
    EXPECT_EQ(datenblattZahl(-0.004, 2), "0.00");
}

}  // namespace
}  // namespace vemora
