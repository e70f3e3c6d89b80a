// The manual Vemora.pdf: German first, then English, each part on pages of its own, and every
// text it quotes from the screen is a text the program shows in that language.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programmsitzung.hpp"
#include "tests/support/test_ordner.hpp"
#include "ui/forms/programm.hpp"

namespace vemora {
namespace {

namespace fs = std::filesystem;

// The pages of a PDF file as text (pdftotext), in order.
std::vector<std::string> seiten(const fs::path& pdf) {
    std::string text;
    if (FILE* aus = ::popen(("pdftotext -enc UTF-8 '" + pdf.string() + "' -").c_str(), "r")) {
        char puffer[4096];
        for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, aus)) > 0;) text.append(puffer, n);
        ::pclose(aus);
    }
    std::vector<std::string> ergebnis;
    std::istringstream s(text);
    for (std::string seite; std::getline(s, seite, '\f');)
        if (seite.find_first_not_of(" \n") != std::string::npos) ergebnis.push_back(seite);
    return ergebnis;
}

std::string ersteZeile(const std::string& seite) {
    std::istringstream s(seite);
    std::string zeile;
    while (std::getline(s, zeile) && zeile.find_first_not_of(' ') == std::string::npos) {
    }
    return zeile;
}

std::string lies(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A text as a reader sees it on the screen: no access-key marks, line breaks as blanks, runs
// of blanks as one, no blanks at either end.
std::string wieGesehen(const std::string& text) {
    std::string t;
    for (char c : text) {
        if (c == '&') continue;
        if (c == '\r' || c == '\n') c = ' ';
        if (c == ' ' && (t.empty() || t.back() == ' ')) continue;
        t += c;
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The built manual: the German part on the first page, the English part from a later page on,
// beginning at the top of its page.
TEST(Handbuch, GermanThenEnglishEachFromTheTopOfAPage) {
    const std::vector<std::string> s = seiten(fs::path(VEMORA_BIN_DIR) / "Vemora.pdf");
    ASSERT_GE(s.size(), 2u) << "is pdftotext installed?";
    EXPECT_EQ(ersteZeile(s[0]), "Vemora — Benutzerhandbuch");
    std::size_t englisch = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].find("Vemora — user manual") != std::string::npos) englisch = i;
    ASSERT_GT(englisch, 0u) << "no English part";
    EXPECT_EQ(ersteZeile(s[englisch]), "Vemora — user manual");
    EXPECT_EQ(s[englisch - 1].find("Vemora — user manual"), std::string::npos);
    // Each part is the whole manual of its language, not a stub.
    EXPECT_NE(s[englisch - 1].find("Das Ende"), std::string::npos);
    EXPECT_NE(s.back().find("The end"), std::string::npos);
}

// Every quoted text of each part ("…" or „…“) names something on the screen as the program
// shows it in the part's language: a caption of a form, button, option, label or menu.
class Handbuchteil : public ::testing::TestWithParam<bool>, public test::Programmsitzung {
protected:
    // Every caption and text of the forms and menus a user goes through in one language: the
    // welcome form, the main window of an open and of a semi-hermetic line, the display
    // selection and the end dialog.
    std::set<std::string> bildschirmtexte(bool englisch) {
        test::TestOrdner einstellungen("vemora_manual");
        starte();
        std::set<std::string> texte;
        auto sammle = [&](forms::Form& form) {
            texte.insert(wieGesehen(form.props().caption));
            for (forms::Control* c : form.allControls()) texte.insert(wieGesehen(c->props().text));
            for (forms::Menu* m : form.allMenus()) texte.insert(wieGesehen(m->props().caption));
        };
        auto& logo = programm->logo;
        sammle(logo);
        tue([&] { (englisch ? logo.option22 : logo.option11).userClick(); });
        tue([&] { logo.befehl2.userClick(); });
        sammle(logo);
        for (int nr : {0, 6}) {
            if (programm->f.isLoaded()) tue([&] { programm->f.mnuHaupt.userClick(); });
            waehle(englisch, nr);
            sammle(programm->f);
        }
        dialoge.modal.push_back([&](forms::Form& anz) {
            sammle(anz);
            programm->anz.aus.userClick();
        });
        tue([&] { programm->f.mnuAnzeige.userClick(); });
        dialoge.modal.push_back([&](forms::Form& abschluss) {
            sammle(abschluss);
            programm->abschluss.befehl2.userClick();
        });
        tue([&] { programm->f.mnuEnde.userClick(); });
        programm.reset();
        return texte;
    }
};

TEST_P(Handbuchteil, QuotesOnlyTextsTheProgramShowsInItsLanguage) {
    const bool englisch = GetParam();
    const std::string quelle = lies(fs::path(VEMORA_SOURCE_DIR) / "ui" / "documents" / (englisch ? "Vemora.en.md" : "Vemora.de.md"));
    ASSERT_FALSE(quelle.empty());
    const std::set<std::string> texte = bildschirmtexte(englisch);
    const std::regex zitat("\"([^\"\n]+)\"|„([^“\n]+)“");
    std::size_t zitate = 0;
    for (auto it = std::sregex_iterator(quelle.begin(), quelle.end(), zitat); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        ++zitate;
        EXPECT_TRUE(texte.contains(text)) << "\"" << text << "\" is not on the screen";
    }
    EXPECT_GE(zitate, 20u);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Handbuchteil, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "English" : "German"; });

}  // namespace
}  // namespace vemora
