// The model table and the layout of the type names.
#include <gtest/gtest.h>

#include "calculation/compressors/modelle.hpp"

namespace vemora {
namespace {

// Rows grow by displacement while the number in the type name does not: row 8 (23.2) is VK 656 and
// row 9 (25.4) is VK 653.
TEST(Verdichtermodelle, OrderedByDisplacementNotByModelNumber) {
    Verdichterzustand v;
    setzeVerdichterdaten(v);
    for (int nr = 2; nr <= 17; ++nr) EXPECT_GT(v.modelle[nr].hubvolumen, v.modelle[nr - 1].hubvolumen) << nr;
    EXPECT_EQ(v.modelle[1].hubvolumen, 6);
    EXPECT_EQ(v.modelle[1].schadraum, 0.0504);
    EXPECT_EQ(v.modelle[8].hubvolumen, 23.2);
    EXPECT_EQ(v.modelle[9].hubvolumen, 25.4);
    EXPECT_EQ(v.modelle[17].hubvolumen, 94.5);
    EXPECT_EQ(v.modelle[17].schadraum, 0.024);
    v.bauart = "VK";
    setzeTypenbezeichnungen(v);
    EXPECT_EQ(v.modelle[8].typenbezeichnung, "VK 656");
    EXPECT_EQ(v.modelle[9].typenbezeichnung, "VK 653");
}

// A type name is the current design code, one blank and the row's three-digit number; setting a
// new code renames all rows.
TEST(Verdichtermodelle, TypeNameIsDesignCodeBlankAndModelNumber) {
    Verdichterzustand v;
    v.bauart = "Y";
    setzeTypenbezeichnungen(v);
    EXPECT_EQ(v.modelle[1].typenbezeichnung, "Y 610");
    EXPECT_EQ(v.modelle[17].typenbezeichnung, "Y 696");
    v.bauart = "VL";
    setzeTypenbezeichnungen(v);
    const char* nummern[] = {"610", "614", "617", "630", "633", "636", "650", "656", "653",
                             "659", "662", "671", "674", "677", "690", "693", "696"};
    for (int nr = 1; nr <= 17; ++nr) EXPECT_EQ(v.modelle[nr].typenbezeichnung, std::string("VL ") + nummern[nr - 1]);
}

// The model table is indexed 1 to 17 only; 0 and 18 throw std::out_of_range.
TEST(Verdichtermodelle, NoRowOutsideOneToSeventeen) {
    Verdichterzustand v;
    EXPECT_THROW(v.modelle[18], std::out_of_range);
    EXPECT_THROW(v.modelle[0], std::out_of_range);
}

}  // namespace
}  // namespace vemora
