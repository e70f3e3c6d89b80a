#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/forms/format.hpp"

using vemora::forms::formatiereZahl;
using vemora::forms::Gebietsschema;

namespace {

struct Fall {
    double wert;
    const char* muster;
    const char* deutsch;
};

// The patterns the program's windows and the printed sheet use, with the cases that decide
// what a reader sees: leading zeros, dropped decimals, trailing literals, rounding ties.
const Fall faelle[] = {
    {12.345, "####0.00", "12,35"},     {0.004, "####0.00", "0,00"},       {123456.7, "####0.00", "123456,70"},
    {3, "####0.#0 ", "3,00 "},          {3.14159, "####0.#0 ", "3,14 "},    {0.5, "##.00", ",50"},
    {12.5, "##.00", "12,50"},           {0, "####", ""},                    {245.5, "####", "246"},
    {-245.5, "####", "-246"},           {0.5, "#0.#", "0,5"},               {20, "##0.0", "20,0"},
    {-7.25, "##0.0", "-7,3"},           {2.675, "#0.00", "2,68"},           {1.005, "###0.00", "1,01"},
    {9.996, "#0.00", "10,00"},          {-0.001, "#0.00", "0,00"},          {0.05, "#0.#", "0,1"},
    {1, "#0.#", "1,"},                  {1e-20, "0.00", "0,00"},            {5, "0000", "0005"},
    {99.95, "##0.0", "100,0"},
};

}  // namespace

TEST(Zahlenformat, MusterWieImProgramm) {
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.muster) + " " + std::to_string(f.wert));
        EXPECT_EQ(formatiereZahl(f.wert, f.muster, Gebietsschema::deutsch()), f.deutsch);
        std::string englisch = f.deutsch;
        for (char& c : englisch) if (c == ',') c = '.';
        EXPECT_EQ(formatiereZahl(f.wert, f.muster, Gebietsschema::englisch()), englisch);
    }
}

TEST(Zahlenformat, KeinZahlenwertWirdSichtbarGemacht) {
    // A value that is not a number must not look like one.
    EXPECT_EQ(formatiereZahl(std::numeric_limits<double>::quiet_NaN(), "####0.00", {}), "NaN");
    EXPECT_EQ(formatiereZahl(-std::numeric_limits<double>::infinity(), "####0.00", {}), "-Inf");
}
