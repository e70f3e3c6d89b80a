// An error inside the calculation ends it with a message, the default pointer, and no
// printing, saving or documents.
#include <gtest/gtest.h>

#include <stdexcept>

#include "calculation/cycle/berechnungsaufruf.hpp"
#include "platform/forms/errors.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

// Fails where a successful calculation refills the result panel, after the hourglass is on
// and the menu entries are enabled.
class FehlerFenster : public test::RecordingWindow {
public:
    bool laufzeitfehler = false;
    // Throws from the result-panel refill: a forms::RuntimeError numbered 6 when laufzeitfehler is
    // set, otherwise a plain std::runtime_error.
    void zeigeErgebnisse() override {
        if (laufzeitfehler) throw forms::RuntimeError(6, "Overflow");
        throw std::runtime_error("no memory for the result panel");
    }
};

class Berechnungsaufruf : public ::testing::Test {
protected:
    Programmzustand zustand;
    FehlerFenster fenster;
    void SetUp() override {
        zustand.kaeltemittelNr = 2;
        // Window inputs the calculation reads, keyed by field name.
        fenster.values = {{"t0", -20}, {"tc", 80}, {"dTh", 20}, {"q1", 5}};
    }
    // Shared checks after an aborted run. The pointer first went to 11 and ended at 0, and the
    // four menus are off. Exactly one style-16 message with the given title must contain the error
    // text.
    void erwarteAbbruch(const std::string& fehlertext, const std::string& titel) {
        ASSERT_EQ(fenster.pointers.front(), 11);
        EXPECT_EQ(fenster.pointer(), 0);
        for (auto menue : {"mnuDrucken", "mnuBlatt", "mnuSpeiu", "mnuBild"}) EXPECT_FALSE(fenster.enabled.at(menue)) << menue;
        ASSERT_EQ(fenster.messages.size(), 1u);
        EXPECT_EQ(fenster.messages[0].style, 16);
        EXPECT_EQ(fenster.messages[0].title, titel);
        EXPECT_NE(fenster.messages[0].text.find(fehlertext), std::string::npos) << fenster.messages[0].text;
    }
};

TEST_F(Berechnungsaufruf, AnyErrorIsReportedAndLeavesNothingEnabled) {
    EXPECT_NO_THROW(starteBerechnung(zustand, fenster));
    erwarteAbbruch("no memory for the result panel", "Hinweis");
}

TEST_F(Berechnungsaufruf, RunTimeErrorShowsItsNumberInTheLanguage) {
    fenster.laufzeitfehler = true;
    zustand.sprache = "english";
    EXPECT_NO_THROW(starteBerechnung(zustand, fenster));
    // A run-time error shows its number and text together, and the English title here is "Note".
    erwarteAbbruch("6 Overflow", "Note");
}

TEST_F(Berechnungsaufruf, MissingR407CLibrary) {
    // Refrigerant 9 with a program path that does not exist cannot load the R407C library, so the
    // run stops before any result-panel refill.
    zustand.kaeltemittelNr = 9;
    zustand.projekt.programmPfad = "/nonexistent/";
    test::RecordingWindow ohneBibliothek;
    ohneBibliothek.values = fenster.values;
    EXPECT_NO_THROW(starteBerechnung(zustand, ohneBibliothek));
    EXPECT_EQ(ohneBibliothek.pointer(), 0);
    EXPECT_FALSE(ohneBibliothek.enabled.at("mnuSpeiu"));
    ASSERT_EQ(ohneBibliothek.messages.size(), 1u);
    EXPECT_EQ(ohneBibliothek.messages[0].style, 16);
    EXPECT_NE(ohneBibliothek.messages[0].text.find("53 R407C-Stoffwertbibliothek"), std::string::npos)
        << ohneBibliothek.messages[0].text;
    EXPECT_EQ(ohneBibliothek.resultPanelRefills, 0);
}

// The same inputs on a window that does not throw show the normal end state.
TEST_F(Berechnungsaufruf, ACalculationWithoutErrorShowsNoMessage) {
    test::RecordingWindow gut;
    gut.values = fenster.values;
    starteBerechnung(zustand, gut);
    EXPECT_TRUE(gut.messages.empty());
    EXPECT_EQ(gut.resultPanelRefills, 1);
    EXPECT_TRUE(gut.enabled.at("mnuDrucken"));
    EXPECT_EQ(gut.pointer(), 0);
}

}  // namespace
}  // namespace vemora
