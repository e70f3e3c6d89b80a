// The grid of operating points recalculated and compared with the committed table, line by
// line and bit for bit: every shown text, every position and every state value as before.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/calculation/cycle/rechengitter.hpp"

namespace {

std::vector<std::string> zeilen(const std::string& text) {
    std::vector<std::string> z;
    std::istringstream ein(text);
    for (std::string zeile; std::getline(ein, zeile);) z.push_back(zeile);
    return z;
}

TEST(Rechengitter, EveryTextAndStateValueAsInTheTable) {
    std::ifstream ein(VEMORA_SOURCE_DIR "/tests/calculation/cycle/rechengitter.txt", std::ios::binary);
    ASSERT_TRUE(ein) << "table missing";
    std::stringstream gelesen;
    gelesen << ein.rdbuf();
    const auto erwartet = zeilen(gelesen.str());
    // Under a German C locale where the machine has one (decimal comma in printf and the
    // like): the texts must not follow the environment.
    const std::string vorher = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "de_DE.utf8");
    const auto berechnet = zeilen(vemora::test::rechengitter(VEMORA_BIN_DIR "/"));
    std::setlocale(LC_ALL, vorher.c_str());

    ASSERT_GT(erwartet.size(), 1000u);
    EXPECT_EQ(berechnet.size(), erwartet.size());
    // Report the first differences, each under the operating point it belongs to.
    int gemeldet = 0;
    std::string punkt;
    for (std::size_t i = 0; i < std::min(erwartet.size(), berechnet.size()) && gemeldet < 20; ++i) {
        if (erwartet[i].rfind("punkt\t", 0) == 0) punkt = erwartet[i];
        if (berechnet[i] != erwartet[i]) {
            ADD_FAILURE() << punkt << "\n  line " << i + 1 << "\n  table:      " << erwartet[i]
                          << "\n  calculated: " << berechnet[i];
            ++gemeldet;
        }
    }
}

}  // namespace
