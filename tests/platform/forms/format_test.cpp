#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/format.hpp"

using vemora::forms::formatNumber;
using vemora::forms::RegionalSettings;

namespace {

struct Case {
    double value;
    const char* pattern;
    const char* german;
};

// The patterns the program's windows and the printed sheet use, with the cases that decide
// what a reader sees: leading zeros, dropped decimals, trailing literals, rounding ties.
const Case cases[] = {
    {12.345, "####0.00", "12,35"},
    {0.004, "####0.00", "0,00"},
    {123456.7, "####0.00", "123456,70"},
    {3, "####0.#0 ", "3,00 "},
    {3.14159, "####0.#0 ", "3,14 "},
    {0.5, "##.00", ",50"},
    {12.5, "##.00", "12,50"},
    {0, "####", ""},
    {245.5, "####", "246"},
    {-245.5, "####", "-246"},
    {0.5, "#0.#", "0,5"},
    {20, "##0.0", "20,0"},
    {-7.25, "##0.0", "-7,3"},
    {2.675, "#0.00", "2,68"},
    {1.005, "###0.00", "1,01"},
    {9.996, "#0.00", "10,00"},
    {-0.001, "#0.00", "0,00"},
    {0.05, "#0.#", "0,1"},
    {1, "#0.#", "1,"},
    {1e-20, "0.00", "0,00"},
    {5, "0000", "0005"},
    {99.95, "##0.0", "100,0"},
};

}  // namespace

TEST(NumberFormat, PatternsAsTheProgramUsesThem) {
    for (const auto& f : cases) {
        SCOPED_TRACE(std::string(f.pattern) + " " + std::to_string(f.value));
        EXPECT_EQ(formatNumber(f.value, f.pattern, RegionalSettings::german()), f.german);
        std::string english = f.german;
        for (char& c : english)
            if (c == ',') c = '.';
        EXPECT_EQ(formatNumber(f.value, f.pattern, RegionalSettings::english()), english);
    }
}

TEST(NumberFormat, NoNumberIsShownAsOne) {
    // A value that is not a number must not look like one.
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), "####0.00", {}), "NaN");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), "####0.00", {}), "-Inf");
}

// The digits are those of printf's "%.14e": for doubles spread over every mantissa pattern
// and forty decades, a pattern with as many decimals as 15 significant digits need shows
// exactly printf's digits (ties, carries and the values whose shortest text has 16 or 17
// digits included).
TEST(NumberFormat, FifteenDigitsAsPrintf) {
    // Exact ties at the 16th digit (to even: down, then up), and a carry into a new digit.
    const double cases[] = {1234567890123.125, 1234567890123.375, 9999999999999.9995, 0.1, 1e-8, 1e13};
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    int checked = 0;
    for (int i = 0; i < 300000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // A random mantissa; every 8th one ends in a run of zero bits, as short decimals do.
        std::uint64_t bits = x & 0x000FFFFFFFFFFFFFull;
        if (i % 8 == 0) bits &= ~0xFFFFFull;
        const int binaryExponent = static_cast<int>((x >> 52) % 130) - 66;  // about 1e-20 .. 1e19
        const double value = i < static_cast<int>(std::size(cases))
                                 ? cases[i]
                                 : std::ldexp(1.0 + std::ldexp(static_cast<double>(bits), -52), binaryExponent);
        char printf[40];
        std::snprintf(printf, sizeof printf, "%.14e", value);
        const int e = std::atoi(printf + 17);
        if (e < -20 || e > 13) continue;
        const std::string digits = std::string(1, printf[0]) + std::string(printf + 2, 14);
        std::string expected = e >= 0 ? digits.substr(0, e + 1) + "," + digits.substr(e + 1)
                                      : "0," + std::string(-e - 1, '0') + digits;
        const std::string pattern = "0." + std::string(14 - e, '0');
        ASSERT_EQ(formatNumber(value, pattern, RegionalSettings::german()), expected) << printf;
        ++checked;
    }
    EXPECT_GT(checked, 200000);
}

namespace {

// What a pattern of placeholders alone shows, from printf's 15 significant digits rounded half
// away from zero on the text: the reference for the integer rounding of such patterns.
std::string expectedText(double value, int intZeros, int decimals, int minDecimals, bool point) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    const int e = std::atoi(text + 17);
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 14);  // 0.digits × 10^(e+1)
    int intLength = e + 1;
    if (intLength < 0) digits.insert(0, static_cast<std::size_t>(-intLength), '0'), intLength = 0;
    digits.resize(std::max(digits.size(), static_cast<std::size_t>(intLength + decimals + 1)), '0');
    std::string kept = "0" + digits.substr(0, static_cast<std::size_t>(intLength + decimals));
    if (digits[static_cast<std::size_t>(intLength + decimals)] >= '5') {
        std::size_t i = kept.size() - 1;
        while (kept[i] == '9') kept[i--] = '0';
        ++kept[i];
    }
    std::string integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    std::string fraction = kept.substr(integer.size());
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (static_cast<int>(integer.size()) < intZeros) integer.insert(0, static_cast<std::size_t>(intZeros) - integer.size(), '0');
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') fraction.pop_back();
    const bool negative = value < 0 && kept.find_first_not_of('0') != std::string::npos;
    return (negative ? "-" : "") + integer + (point ? "," + fraction : "");
}

}  // namespace

// Every placeholder pattern rounds like the text of its 15 digits: values spread over thirty
// decades and both signs, with many exact ties and carries at the rounding digit.
TEST(NumberFormat, PlaceholderPatternsRoundTheDecimalText) {
    struct Pattern {
        const char* text;
        int intZeros, decimals, minDecimals;
        bool point;
    };
    const Pattern patterns[] = {{"####0.00", 1, 2, 2, true}, {"##0.0", 1, 1, 1, true}, {"#0.#", 1, 1, 0, true}, {"####", 0, 0, 0, false}, {"##.00", 0, 2, 2, true}, {"000.00##", 3, 4, 2, true}, {"0.000000000", 1, 9, 9, true}};
    std::uint64_t x = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // A value of a few significant digits (ties such as 2.675 or 0.125 among them) or a
        // random double, at a decimal exponent from -12 to 17.
        const int exponent = static_cast<int>(x % 30) - 12;
        double value = i % 2 ? static_cast<double>((x >> 8) % 100000) * std::pow(10.0, exponent - 4)
                             : std::ldexp(static_cast<double>(x >> 11), -53) * std::pow(10.0, exponent);
        if (x & (1ull << 63)) value = -value;
        const Pattern& p = patterns[i % std::size(patterns)];
        ASSERT_EQ(formatNumber(value, p.text, RegionalSettings::german()),
                  expectedText(value, p.intZeros, p.decimals, p.minDecimals, p.point))
            << p.text << " " << std::hexfloat << value;
    }
}

namespace {

struct LiteralCase {
    double value;
    std::string pattern, german, english;
};

// Patterns with characters other than placeholders (a ',' among them is one too), negative
// values that round to zero, and patterns and texts longer than the fixed buffers.
std::vector<LiteralCase> literalCases() {
    std::vector<LiteralCase> table = {
        // Characters other than placeholders keep their places; integer digits beyond the
        // placeholders all go in front of the first one.
        {1234567, "#,##0", "1234,567", "1234,567"},
        {1234.5, "#,##0.00", "1,234,50", "1,234.50"},
        {12, "#,##0", ",12", ",12"},
        {0, "#,##0", ",0", ",0"},
        {0.4, "#,###", ",", ","},
        {-1234.5, "#,##0.0", "-1,234,5", "-1,234.5"},
        {-0.04, "#,##0.0", ",0,0", ",0.0"},
        {5, "(#0)", "(5)", "(5)"},
        {123, "(#0)", "(123)", "(123)"},
        {-3.25, "Wert: ##0.0 K", "-Wert: 3,3 K", "-Wert: 3.3 K"},
        {7, "0-0-0", "0-0-7", "0-0-7"},
        {123456, "0-0-0", "1234-5-6", "1234-5-6"},
        {42, "##-##", "-42", "-42"},
        {-0.0, "0.0", "0,0", "0.0"},
        {-0.0, "x#0.0", "x0,0", "x0.0"},
        // Literals without a placeholder: the rounded integer comes before them.
        {12.5, "kW", "13kW", "13kW"},
        {-12.5, "kW", "-13kW", "-13kW"},
        {0, "kW", "kW", "kW"},
        {12.5, "kW.0", "12kW,5", "12kW.5"},
        {3.14159, "a.b#c#", "3a,b1c4", "3a.b1c4"},
        {-0.001, "x.#", "x,", "x."},
        // Literals in the decimals: a placeholder past the decimals shown leaves its place empty.
        {1.5, "0.0#x#", "1,5x", "1.5x"},
        {1.25, "0.#-#-#", "1,2-5-", "1.2-5-"},
        {1, "0.#-#-#", "1,--", "1.--"},
        {2.675, "0.0 0", "2,6 8", "2.6 8"},
        {9.999, "0.0 0", "10,0 0", "10.0 0"},
        {-9.995, "#0.0_0 kW", "-10,0_0 kW", "-10.0_0 kW"},
        // A second point is an ordinary character.
        {1.234, "0.0.0", "1,2.3", "1.2.3"},
        {12.34, "#.#.#", "12,3.4", "12.3.4"},
        // The smallest magnitudes, and a carry through the literal places.
        {1e-300, "0.00", "0,00", "0.00"},
        {5e-324, "0.0", "0,0", "0.0"},
        {99.96, "#,#0.0", "1,00,0", "1,00.0"},
        {999.95, "0-0-0.0", "10-0-0,0", "10-0-0.0"},
        {0.95, "#.0", "1,0", "1.0"},
        {-0.95, "x#.0", "-x1,0", "-x1.0"},
    };
    const std::string zeros66(66, '0'), dashes(56, '-');
    const auto both = [](double value, std::string pattern, std::string german) {
        std::string english = german;
        std::replace(english.begin(), english.end(), ',', '.');
        return LiteralCase{value, std::move(pattern), std::move(german), std::move(english)};
    };
    // More decimals and longer texts than the fixed buffers hold.
    table.push_back(both(1.0 / 3, "0." + zeros66, "0,333333333333333" + std::string(51, '0')));
    table.push_back(both(-2.0 / 3, "0." + std::string(60, '0') + "####x", "-0,666666666666667" + std::string(45, '0') + "x"));
    table.push_back(both(1e70, "#0.00", "1" + std::string(70, '0') + ",00"));
    table.push_back({-1.5e70, "#,##0.0 kW", "-15" + zeros66 + ",000,0 kW", "-15" + zeros66 + ",000.0 kW"});
    table.push_back(both(123456789, "#0.00 " + dashes + " kW", "123456789,00 " + dashes + " kW"));
    return table;
}

}  // namespace

TEST(NumberFormat, LiteralCharactersAndLongTexts) {
    for (const auto& f : literalCases()) {
        SCOPED_TRACE(f.pattern + " " + std::to_string(f.value));
        EXPECT_EQ(formatNumber(f.value, f.pattern, RegionalSettings::german()), f.german);
        EXPECT_EQ(formatNumber(f.value, f.pattern, RegionalSettings::english()), f.english);
    }
}
