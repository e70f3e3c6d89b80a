#pragma once
// Number formats in the digit-placeholder notation that the program's texts are written in:
// '#' an optional digit, '0' a digit that is always shown, '.' the place of the decimal
// separator, every other character shown unchanged. Examples:
//   "####0.00"   12.345 -> "12,35"     "##.00"  0.5 -> ",50"     "####"  0 -> ""
//   "####0.#0 "  3      -> "3,00 "     "#0.#"   0.5 -> "0,5"
// Rounding is half away from zero, on the number's decimal text (15 significant digits), so
// that 2.675 becomes 2.68 as a person reading the value expects. Integer digits beyond the
// placeholders are all shown. Qt-free: the calculation formats its texts with it.
#include <string>
#include <string_view>

namespace vemora::forms {

// The regional settings that number texts follow. German by default.
struct RegionalSettings {
    char decimalSeparator = ',';

    static RegionalSettings german() { return {','}; }
    static RegionalSettings english() { return {'.'}; }
};

std::string formatNumber(double value, std::string_view pattern, const RegionalSettings& settings);

}  // namespace vemora::forms
