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
// digits exactly. Elsewhere from std::to_chars, which rounds the same way.
int fifteenDigits(double magnitude, char* digits) {
    constexpr std::uint64_t lower = 100000000000000, upper = 10 * lower;  // 10^14, 10^15
    if (magnitude >= 1e-8 && magnitude < 1e15) {
        // A normal double: the 52 stored mantissa bits with the leading one, the biased exponent.
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int e2 = static_cast<int>(bits >> 52) - 1022;  // magnitude = m·2^(e2 − 53)
        const int shift = 53 - e2;                           // magnitude = m / 2^shift, shift > 0 here
        // The decimal exponent is that of 2^(e2 − 1) or one more (78913 / 2^18 ≈ log10 2).
        int exponent = ((e2 - 1) * 78913) >> 18;
        for (;;) {
            const int k = 14 - exponent;
            if (k < 0 || k > 22 || shift > 127) break;
            const Wide scaled = static_cast<Wide>(m) * powersOfTen[k];
            auto q = static_cast<std::uint64_t>(scaled >> shift);
            if (q >= upper) {
                ++exponent;
                continue;
            }
            if (q < lower) break;  // cannot happen; the exact conversion decides
            const Wide remainder = scaled & ((static_cast<Wide>(1) << shift) - 1);
            const Wide half = static_cast<Wide>(1) << (shift - 1);
            if (remainder > half || (remainder == half && (q & 1))) ++q;
            if (q == upper) {
                q = lower;
                ++exponent;
            }
            writeFifteenDigits(q, digits);
            return exponent;
        }
    }
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14).ptr;
    // text: d.dddddddddddddde±XX[X]
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, 14);
    int exponent = 0;
    for (const char* c = text + 18; c < end; ++c) exponent = 10 * exponent + (*c - '0');
    return text[17] == '-' ? -exponent : exponent;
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

}  // namespace

std::string formatNumber(double value, std::string_view pattern, const RegionalSettings& settings) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");

    const size_t pointPos = pattern.find('.');
    const std::string_view intPattern = pattern.substr(0, pointPos);
    const std::string_view fracPattern =
        pointPos == std::string_view::npos ? std::string_view() : pattern.substr(pointPos + 1);

    int intZeros = 0, placeholders = 0;
    for (char c : intPattern) {
        intZeros += c == '0';
        placeholders += isPlaceholder(c);
    }
    int decimals = 0, minDecimals = 0;
    for (char c : fracPattern) {
        if (isPlaceholder(c)) {
            ++decimals;
            if (c == '0') minDecimals = decimals;
        }
    }
    // A pattern of placeholders alone (like "####0.00"): the digits are written as they stand.
    const bool onlyPlaceholders =
        placeholders == static_cast<int>(intPattern.size()) && decimals == static_cast<int>(fracPattern.size());

    char local[roomFor(64)];
    std::unique_ptr<char[]> large;
    char* room = local;
    if (decimals > 64) {
        large = std::make_unique<char[]>(static_cast<std::size_t>(roomFor(decimals)));
        room = large.get();
    }
    const Rounded g = roundDigits(value, decimals, room);

    // The integer digits without leading zeros, "0" for a zero integer part.
    const char* intDigits = g.first;
    int intLength = g.point;
    while (intLength > 0 && *intDigits == '0') ++intDigits, --intLength;
    const bool intZero = intLength == 0;
    if (intZero) intDigits = "0", intLength = 1;
    const char* frac = g.first + g.point;
    // Decimals past the last '0' are shown only where they are not trailing zeros.
    int shown = decimals;
    while (shown > minDecimals && frac[shown - 1] == '0') --shown;

    bool fracZero = true;
    for (int i = 0; i < shown; ++i) fracZero = fracZero && frac[i] == '0';
    const bool negative = value < 0 && !(intZero && fracZero);

    // Integer digits: at least as many as there are '0' placeholders, none for a zero
    // integer part under '#' placeholders only.
    if (intZero && intZeros == 0) intLength = 0;
    const int leadingZeros = intLength < intZeros ? intZeros - intLength : 0;
    const int digitCount = intLength + leadingZeros;
    // The i-th of the integer digits, the padding zeros first.
    auto digit = [&](int i) { return i < leadingZeros ? '0' : intDigits[i - leadingZeros]; };

    // Written in place: at most the sign, the digits, the pattern's other characters and the
    // separator.
    std::string result(1 + static_cast<std::size_t>(digitCount) + pattern.size() + 1, '\0');
    char* z = result.data();
    if (negative) *z++ = '-';
    if (onlyPlaceholders) {
        std::memset(z, '0', static_cast<std::size_t>(leadingZeros));
        z += leadingZeros;
        std::memcpy(z, intDigits, static_cast<std::size_t>(intLength));
        z += intLength;
        if (pointPos != std::string_view::npos) {
            *z++ = settings.decimalSeparator;
            std::memcpy(z, frac, static_cast<std::size_t>(shown));
            z += shown;
        }
        result.resize(static_cast<std::size_t>(z - result.data()));
        return result;
    }
    // Fill the integer placeholders from the right; surplus digits go in front of the first:
    // the j-th placeholder from the left (j ≥ 1) takes digit digitCount − placeholders + j,
    // the first one every digit before that.
    if (placeholders == 0) {
        for (int i = 0; i < digitCount; ++i) *z++ = digit(i);
        for (char c : intPattern) *z++ = c;
    } else {
        int j = 0;
        for (char c : intPattern) {
            if (!isPlaceholder(c)) {
                *z++ = c;
                continue;
            }
            const int index = digitCount - placeholders + j;
            if (j == 0) {
                for (int i = 0; i <= index; ++i) *z++ = digit(i);
            } else if (index >= 0) {
                *z++ = digit(index);
            }
            ++j;
        }
    }

    if (pointPos != std::string_view::npos) {
        *z++ = settings.decimalSeparator;
        int i = 0;
        for (char c : fracPattern) {
            if (isPlaceholder(c)) {
                if (i < shown) *z++ = frac[i];
                ++i;
            } else {
                *z++ = c;
            }
        }
    }
    result.resize(static_cast<std::size_t>(z - result.data()));
    return result;
}

}  // namespace vemora::forms
