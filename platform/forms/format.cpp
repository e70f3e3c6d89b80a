#include "platform/forms/format.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace vemora::forms {
namespace {

bool isPlaceholder(char c) { return c == '#' || c == '0'; }

// The decimal digits of |value| rounded half away from zero to `decimals` decimals: the digits
// from `first` on, of which the first `point` are the integer part (none for |value| < 1,
// possibly with leading zeros) and the next `decimals` the fraction.
struct Rounded {
    const char* first;
    int point;
};

// The number of chars `roundDigits` needs for |value| < 10^309 and `decimals` decimals.
constexpr int roomFor(int decimals) { return 16 + 330 + decimals + 2; }

__extension__ using Wide = unsigned __int128;  // the compiler's 128-bit integer

// 10^0 .. 10^22 as 128-bit integers.
constexpr auto powersOfTen = [] {
    std::array<Wide, 23> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// "00" .. "99".
constexpr auto digitPairs = [] {
    std::array<char, 200> p{};
    for (int i = 0; i < 100; ++i) p[2 * i] = static_cast<char>('0' + i / 10), p[2 * i + 1] = static_cast<char>('0' + i % 10);
    return p;
}();

// The 15 decimal digits of 10^14 <= q < 10^15, two at a time from the right.
void writeFifteenDigits(std::uint64_t q, char* digits) {
    auto front = static_cast<std::uint32_t>(q / 100000000);  // the first 7 digits
    auto back = static_cast<std::uint32_t>(q % 100000000);   // the last 8
    for (int i = 13; i >= 7; i -= 2) {
        std::memcpy(digits + i, digitPairs.data() + 2 * (back % 100), 2);
        back /= 100;
    }
    for (int i = 5; i >= 1; i -= 2) {
        std::memcpy(digits + i, digitPairs.data() + 2 * (front % 100), 2);
        front /= 100;
    }
    digits[0] = static_cast<char>('0' + front);
}

// The 15 significant digits of a finite magnitude ≥ 0 and its decimal exponent, exactly as
// printf's "%.14e" gives them in the "C" locale: the exact binary value rounded to nearest,
// ties to even. Between 1e-8 and 1e15 in integers: magnitude = m·2^e, and m·10^k (k = 14 − the
// decimal exponent) fits in 128 bits, so floor(m·10^k·2^e) and the remainder decide the
// digits exactly; they come as the integer 10^14 <= digits < 10^15. False elsewhere.
constexpr std::uint64_t fifteenLower = 100000000000000, fifteenUpper = 10 * fifteenLower;  // 10^14, 10^15

bool fifteenDigitsExact(double magnitude, std::uint64_t& digits, int& exponent) {
    if (!(magnitude >= 1e-8 && magnitude < 1e15)) return false;
    // A normal double: the 52 stored mantissa bits with the leading one, the biased exponent.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e2 = static_cast<int>(bits >> 52) - 1022;  // magnitude = m·2^(e2 − 53)
    const int shift = 53 - e2;                           // magnitude = m / 2^shift, shift > 0 here
    // The decimal exponent is that of 2^(e2 − 1) or one more (78913 / 2^18 ≈ log10 2).
    exponent = ((e2 - 1) * 78913) >> 18;
    for (;;) {
        const int k = 14 - exponent;
        if (k < 0 || k > 22 || shift > 127) return false;
        const Wide scaled = static_cast<Wide>(m) * powersOfTen[k];
        auto q = static_cast<std::uint64_t>(scaled >> shift);
        if (q >= fifteenUpper) {
            ++exponent;
            continue;
        }
        if (q < fifteenLower) return false;  // cannot happen; the exact conversion decides
        const Wide remainder = scaled & ((static_cast<Wide>(1) << shift) - 1);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (q & 1))) ++q;
        if (q == fifteenUpper) {
            q = fifteenLower;
            ++exponent;
        }
        digits = q;
        return true;
    }
}

// The same digits as text, for every finite magnitude (std::to_chars, which rounds the same
// way, outside the range of the integer conversion).
int fifteenDigits(double magnitude, char* digits) {
    std::uint64_t q;
    int exponent;
    if (fifteenDigitsExact(magnitude, q, exponent)) {
        writeFifteenDigits(q, digits);
        return exponent;
    }
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14).ptr;
    // text: d.dddddddddddddde±XX[X]
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, 14);
    exponent = 0;
    for (const char* c = text + 18; c < end; ++c) exponent = 10 * exponent + (*c - '0');
    return text[17] == '-' ? -exponent : exponent;
}

// |value| in units of 10^−decimals, rounded half away from zero on its 15 significant digits
// (the same result as roundDigits gives as text), where that fits in 64 bits without a long
// text: for 0 and for 1e-8 <= |value| < 1e15 with exponent + decimals <= 18 and at most 18 decimals.
// False elsewhere.
bool roundedUnits(double value, int decimals, std::uint64_t& units) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        units = 0;
        return true;
    }
    std::uint64_t q;
    int exponent;
    if (!fifteenDigitsExact(magnitude, q, exponent) || exponent + decimals > 18 || decimals > 18) return false;
    // magnitude = q·10^(exponent − 14); in units of 10^−decimals that is q·10^−dropped.
    const int dropped = 14 - exponent - decimals;
    if (dropped <= 0) {
        units = q * static_cast<std::uint64_t>(powersOfTen[static_cast<std::size_t>(-dropped)]);
    } else if (dropped <= 15) {
        // Round on the first dropped digit (for 15 dropped digits, the first of q).
        const auto divisor = static_cast<std::uint64_t>(powersOfTen[static_cast<std::size_t>(dropped)]);
        units = q / divisor + (q % divisor >= divisor / 2 ? 1 : 0);
    } else {
        units = 0;  // the first dropped digit is a leading zero
    }
    return true;
}

Rounded roundDigits(double value, int decimals, char* room) {
    // 15 significant digits is what a double holds reliably; rounding on this text avoids
    // the binary representation deciding a tie (2.675 is stored as 2.67499999...).
    char fifteen[15];
    const int exponent = fifteenDigits(std::fabs(value), fifteen);

    // Value = 0.digits × 10^(exponent + 1). One spare place in front takes a carry.
    char* digits = room + 1;
    int point = exponent + 1;  // digits before the point
    int n = 0;
    if (point <= 0) {
        std::memset(digits, '0', static_cast<std::size_t>(-point));
        n = -point;
        point = 0;
    }
    std::memcpy(digits + n, fifteen, 15);
    n += 15;
    // Keep `decimals` decimals; round on the next digit.
    const int kept = point + decimals;
    if (n < kept + 1) {
        std::memset(digits + n, '0', static_cast<std::size_t>(kept + 1 - n));
        n = kept + 1;
    }
    if (digits[kept] >= '5') {
        int i = kept - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            *--digits = '1';
            ++point;
        }
    }
    return {digits, point};
}

// The digits of |value| in units of 10^−decimals as roundDigits gives them: at least one
// integer digit, then exactly `decimals` decimals, written at the end of `room` (which holds
// 20 + decimals chars).
Rounded unitDigits(std::uint64_t units, int decimals, char* room) {
    char* digit = room + 20 + decimals;
    int count = 0;
    do {
        *--digit = static_cast<char>('0' + units % 10);
        units /= 10;
        ++count;
    } while (units != 0 || count <= decimals);
    return {digit, count - decimals};
}

// |value| rounded half away from zero to `decimals` decimals: in integers where they hold it,
// else on its decimal text. `room` holds roomFor(decimals) chars.
Rounded roundToDecimals(double value, int decimals, char* room) {
    std::uint64_t units;
    return roundedUnits(value, decimals, units) ? unitDigits(units, decimals, room) : roundDigits(value, decimals, room);
}

// Room for the rounded digits: on the stack for up to 64 decimals, else on the heap.
class DigitRoom {
public:
    explicit DigitRoom(int decimals) {
        if (decimals > 64) {
            large_ = std::make_unique<char[]>(static_cast<std::size_t>(roomFor(decimals)));
            room_ = large_.get();
        }
    }
    DigitRoom(const DigitRoom&) = delete;
    DigitRoom& operator=(const DigitRoom&) = delete;
    char* get() { return room_; }

private:
    char local_[roomFor(64)];
    std::unique_ptr<char[]> large_;
    char* room_ = local_;
};

// What a pattern asks for, from one pass over it: the first '.' divides it; '#' and '0' are
// the placeholders, every other character is shown as it stands.
struct Pattern {
    std::string_view text;
    std::size_t pointPos = std::string_view::npos;  // the first '.', if any
    std::size_t intEnd = 0;                         // the end of the integer part
    int placeholders = 0;                           // placeholders of the integer part
    int intZeros = 0;                               // '0's among them: digits always shown
    int decimals = 0;                               // placeholders after the point
    int minDecimals = 0;                            // decimals up to the last '0' there
    bool literals = false;                          // other characters than placeholders and the point

    bool hasPoint() const { return pointPos != std::string_view::npos; }
};

Pattern parsePattern(std::string_view text) {
    std::size_t pointPos = std::string_view::npos;
    int placeholders = 0, intZeros = 0, decimals = 0, minDecimals = 0;
    bool literals = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isPlaceholder(c)) {
            if (pointPos == std::string_view::npos) {
                ++placeholders;
                intZeros += c == '0';
            } else {
                ++decimals;
                if (c == '0') minDecimals = decimals;
            }
        } else if (c == '.' && pointPos == std::string_view::npos) {
            pointPos = i;
        } else {
            literals = true;
        }
    }
    const std::size_t intEnd = pointPos == std::string_view::npos ? text.size() : pointPos;
    return {text, pointPos, intEnd, placeholders, intZeros, decimals, minDecimals, literals};
}

// The digits a pattern shows of a rounded value.
struct ShownDigits {
    const char* intDigits;  // the integer digits without leading zeros (none for a zero integer part)
    int intLength;
    int leadingZeros;  // zeros in front of them, as many as the '0' placeholders ask for
    const char* frac;  // the decimals
    int fracShown;     // how many: those past the last '0' placeholder only where they are not trailing zeros
    bool allZero;      // every digit shown is a zero (such a value shows no sign)

    int digitCount() const { return intLength + leadingZeros; }
    // The i-th of the integer digits, the padding zeros first.
    char digit(int i) const { return i < leadingZeros ? '0' : intDigits[i - leadingZeros]; }
};

ShownDigits shownDigits(const Rounded& g, const Pattern& p) {
    ShownDigits s;
    s.intDigits = g.first;
    s.intLength = g.point;
    while (s.intLength > 0 && *s.intDigits == '0') ++s.intDigits, --s.intLength;
    s.frac = g.first + g.point;
    s.fracShown = p.decimals;
    while (s.fracShown > p.minDecimals && s.frac[s.fracShown - 1] == '0') --s.fracShown;
    bool fracZero = true;
    for (int i = 0; i < s.fracShown && fracZero; ++i) fracZero = s.frac[i] == '0';
    s.allZero = s.intLength == 0 && fracZero;
    s.leadingZeros = s.intLength < p.intZeros ? p.intZeros - s.intLength : 0;
    return s;
}

// A pattern of placeholders alone (like "####0.00"): the digits as they stand.
char* writeDigitsOnly(char* z, const ShownDigits& s, const Pattern& p, char separator) {
    for (int i = 0; i < s.leadingZeros; ++i) *z++ = '0';
    for (int i = 0; i < s.intLength; ++i) *z++ = s.intDigits[i];
    if (p.hasPoint()) {
        *z++ = separator;
        for (int i = 0; i < s.fracShown; ++i) *z++ = s.frac[i];
    }
    return z;
}

// The integer part of a pattern with other characters: the placeholders are filled from the
// right; surplus digits go in front of the first: the j-th placeholder from the left (j ≥ 1)
// takes digit digitCount − placeholders + j, the first one every digit before that. Without
// placeholders, all digits come before the characters.
char* writeIntegerPart(char* z, const ShownDigits& s, const Pattern& p) {
    const int digitCount = s.digitCount();
    if (p.placeholders == 0) {
        for (int i = 0; i < digitCount; ++i) *z++ = s.digit(i);
        for (std::size_t k = 0; k < p.intEnd; ++k) *z++ = p.text[k];
        return z;
    }
    int j = 0;
    for (std::size_t k = 0; k < p.intEnd; ++k) {
        const char c = p.text[k];
        if (!isPlaceholder(c)) {
            *z++ = c;
            continue;
        }
        const int index = digitCount - p.placeholders + j;
        if (j == 0) {
            for (int i = 0; i <= index; ++i) *z++ = s.digit(i);
        } else if (index >= 0) {
            *z++ = s.digit(index);
        }
        ++j;
    }
    return z;
}

// The decimal part of a pattern with other characters: each placeholder takes the next decimal
// shown, or stays empty past them.
char* writeDecimalPart(char* z, const ShownDigits& s, const Pattern& p, char separator) {
    *z++ = separator;
    int i = 0;
    for (std::size_t k = p.pointPos + 1; k < p.text.size(); ++k) {
        const char c = p.text[k];
        if (!isPlaceholder(c)) {
            *z++ = c;
        } else if (i++ < s.fracShown) {
            *z++ = s.frac[i - 1];
        }
    }
    return z;
}

}  // namespace

std::string formatNumber(double value, std::string_view patternText, const RegionalSettings& settings) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");

    const Pattern pattern = parsePattern(patternText);
    DigitRoom room(pattern.decimals);
    const ShownDigits shown = shownDigits(roundToDecimals(value, pattern.decimals, room.get()), pattern);

    // Written in place, in a buffer of its own where the text is short: at most the sign, the
    // digits, the pattern's other characters and the separator.
    const std::size_t most = 2 + static_cast<std::size_t>(shown.digitCount()) + patternText.size();
    char shortText[64];
    std::string longText;
    char* const text = most <= sizeof shortText ? shortText : (longText.resize(most), longText.data());
    char* z = text;
    if (value < 0 && !shown.allZero) *z++ = '-';
    if (!pattern.literals) {
        z = writeDigitsOnly(z, shown, pattern, settings.decimalSeparator);
    } else {
        z = writeIntegerPart(z, shown, pattern);
        if (pattern.hasPoint()) z = writeDecimalPart(z, shown, pattern, settings.decimalSeparator);
    }
    if (text == shortText) return std::string(shortText, static_cast<std::size_t>(z - shortText));
    longText.resize(static_cast<std::size_t>(z - text));
    return longText;
}

}  // namespace vemora::forms
