// Design code and application range from the mass flow of one compressor.
#include <gtest/gtest.h>

#include "calculation/compressors/einsatzgrenzen.hpp"

namespace vemora {
namespace {

struct Fall {
    const char* was;
    KaeltemittelAuswahl kaeltemittel;
    int nr;
    double t0, tc, mk;
    const char* bauart;
    bool ausserhalb;
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.was; }

class Einsatzgrenzen : public ::testing::TestWithParam<Fall> {};

TEST_P(Einsatzgrenzen, DesignCodeAndRange) {
    const auto& f = GetParam();
    Verdichterzustand v;
    v.verdichterNr = f.nr;
    v.massenstrom = f.mk;
    v.bauart = "xx";
    v.ausserhalbEinsatzbereich = !f.ausserhalb;
    v.zylinderkopfKuehlung = true;
    pruefeEinsatzgrenzen(v, f.kaeltemittel, f.t0, f.tc);
    EXPECT_EQ(v.bauart, f.bauart);
    EXPECT_EQ(v.ausserhalbEinsatzbereich, f.ausserhalb);
    EXPECT_FALSE(v.zylinderkopfKuehlung);
}

// Limit values used below: R12 range of model 1 is 5.7 kg/h at 51 °C, its design-code line
// 9.27 kg/h at 40 °C; R22 design-code line of model 1 22 kg/h at 20 °C; R22 range of model 10
// 30 kg/h up to 44 °C, 88.85 kg/h just below 49 °C and 93.86 kg/h just above; R507 design-code
// line of model 17 279.46 kg/h at 35 °C, range of model 1 15.56 kg/h at 50 °C.
INSTANTIATE_TEST_SUITE_P(Gruppen, Einsatzgrenzen, ::testing::Values(Fall{"NH3 is never out here", 0, 1, -10, 40, 0, "Y", false}, Fall{"open halocarbons are Y", 4, 1, -45, 51, 0, "Y", true}, Fall{"open R22", 2, 17, -10, 50, 0, "Y", true}, Fall{"open R507", 3, 17, -10, 40, 0, "Y", true}, Fall{"open R407C", 9, 10, -10, 44, 30, "Y", false},
                                                                    // R12 and R134a range
                                                                    Fall{"R12 on the range line", 4, 1, -10, 51, 5.7, "Y", false}, Fall{"R12 below the range line", 4, 1, -10, 51, 5.69, "Y", true}, Fall{"R134a at 0.72 of the line", 1, 1, -10, 51, 4.11, "Y", false}, Fall{"R134a below 0.72 of the line", 1, 1, -10, 51, 4.10, "Y", true},
                                                                    // semi-hermetic R12 and R134a design code
                                                                    Fall{"R12 on the design line", 8, 1, -10, 40, 9.27, "VK", false}, Fall{"R12 below the design line", 8, 1, -10, 40, 9.26, "VL", false}, Fall{"R134a above 0.72 of the design line", 5, 1, -10, 40, 6.68, "VK", false}, Fall{"R134a below 0.72 of the design line", 5, 1, -10, 40, 6.67, "VL", false}, Fall{"R12 small model, cold and cool", 8, 2, -40, 40, 1000, "VL", false}, Fall{"R12 small model, t0 just above", 8, 2, -39.5, 40, 1000, "VK", false}, Fall{"R12 small model, tc just above", 8, 3, -40, 40.5, 1000, "VK", false}, Fall{"R12 temperature rule spares model 4", 8, 4, -40, 40, 1000, "VK", false}, Fall{"R134a has no temperature rule", 5, 2, -40, 40, 1000, "VK", false}, Fall{"R12 design and range together", 8, 1, -10, 51, 5.0, "VL", true},
                                                                    // semi-hermetic R22 and R407C design code
                                                                    Fall{"R22 on the design line", 6, 1, -10, 20, 22, "VK", false}, Fall{"R22 below the design line", 6, 1, -10, 20, 21.99, "VL", false}, Fall{"R407C below the design line", 10, 1, -10, 20, 21.99, "VL", false}, Fall{"R407C small model, cold and cool", 10, 3, -30, 25, 1000, "VL", false}, Fall{"R22 small model, t0 just above", 6, 3, -29.5, 25, 1000, "VK", false}, Fall{"R22 small model, tc just above", 6, 1, -30, 25.5, 1000, "VK", false},
                                                                    // R22 and R407C range
                                                                    Fall{"R22 flat part of model 10", 2, 10, -10, 44, 30, "Y", false}, Fall{"R22 below the flat part", 6, 10, -10, 44, 29.99, "VL", true}, Fall{"R22 step of model 10, below", 2, 10, -10, 49, 88.85, "Y", false}, Fall{"R22 step of model 10, above", 9, 10, -10, 49.01, 88.85, "Y", true}, Fall{"R407C semi-hermetic range", 10, 10, -10, 44, 29.99, "VL", true}, Fall{"no range line above 55 degrees", 2, 5, -10, 55.5, 0, "Y", false},
                                                                    // semi-hermetic R507 design code and R507 range
                                                                    Fall{"R507 on the design line", 7, 17, -10, 35, 279.46, "VK", false}, Fall{"R507 below the design line", 7, 17, -10, 35, 279.45, "VL", false}, Fall{"R507 on the upper range piece", 3, 1, -10, 50, 15.56, "Y", false}, Fall{"R507 below the upper range piece", 7, 1, -10, 50, 15.55, "VL", true}, Fall{"R507 lower range piece", 3, 1, -10, 49.5, 15.31, "Y", false}, Fall{"R507 below the lower range piece", 3, 1, -10, 49.5, 15.30, "Y", true}),
                         [](const auto& fall) {
                             std::string name;
                             for (char c : std::string(fall.param.was)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(Einsatzgrenzen, PairIsJudgedByTheLineOfOneUnit) {
    // The same mass flow of one compressor gives the same verdict, single or pair.
    Verdichterzustand einzeln, paar;
    einzeln.verdichterNr = paar.verdichterNr = 17;
    einzeln.massenstrom = paar.massenstrom = 400;
    paar.verdichterAnzahl = 2;
    pruefeEinsatzgrenzen(einzeln, 6, -10, 40);
    pruefeEinsatzgrenzen(paar, 6, -10, 40);
    EXPECT_EQ(einzeln.bauart, paar.bauart);
    EXPECT_EQ(einzeln.ausserhalbEinsatzbereich, paar.ausserhalbEinsatzbereich);
}

}  // namespace
}  // namespace vemora
