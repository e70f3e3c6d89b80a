#include "platform/forms/format.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace vemora::forms {
namespace {

bool istPlatzhalter(char c) { return c == '#' || c == '0'; }

// The decimal digits of |wert| rounded half away from zero to `stellen` decimals: the digits
// from `anfang` on, of which the first `punkt` are the integer part (none for |wert| < 1,
// possibly with leading zeros) and the next `stellen` the fraction.
struct Gerundet {
    const char* anfang;
    int punkt;
};

// The number of chars `runde` needs for |wert| < 10^309 and `stellen` decimals.
constexpr int platzFuer(int stellen) { return 16 + 330 + stellen + 2; }

__extension__ using Gross = unsigned __int128;  // the compiler's 128-bit integer

// 10^0 .. 10^22 as 128-bit integers.
constexpr auto zehnerpotenzen = [] {
    std::array<Gross, 23> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// "00" .. "99".
constexpr auto zifferpaare = [] {
    std::array<char, 200> p{};
    for (int i = 0; i < 100; ++i) p[2 * i] = static_cast<char>('0' + i / 10), p[2 * i + 1] = static_cast<char>('0' + i % 10);
    return p;
}();

// The 15 decimal digits of 10^14 <= q < 10^15, two at a time from the right.
void schreibeFuenfzehnZiffern(std::uint64_t q, char* ziffern) {
    auto vorn = static_cast<std::uint32_t>(q / 100000000);  // the first 7 digits
    auto hinten = static_cast<std::uint32_t>(q % 100000000);  // the last 8
    for (int i = 13; i >= 7; i -= 2) {
        std::memcpy(ziffern + i, zifferpaare.data() + 2 * (hinten % 100), 2);
        hinten /= 100;
    }
    for (int i = 5; i >= 1; i -= 2) {
        std::memcpy(ziffern + i, zifferpaare.data() + 2 * (vorn % 100), 2);
        vorn /= 100;
    }
    ziffern[0] = static_cast<char>('0' + vorn);
}

// The 15 significant digits of a finite betrag ≥ 0 and its decimal exponent, exactly as
// printf's "%.14e" gives them in the "C" locale: the exact binary value rounded to nearest,
// ties to even. Between 1e-8 and 1e15 in integers: betrag = m·2^e, and m·10^k (k = 14 − the
// decimal exponent) fits in 128 bits, so floor(m·10^k·2^e) and the remainder decide the
// digits exactly. Elsewhere from std::to_chars, which rounds the same way.
int fuenfzehnZiffern(double betrag, char* ziffern) {
    constexpr std::uint64_t untergrenze = 100000000000000, obergrenze = 10 * untergrenze;  // 10^14, 10^15
    if (betrag >= 1e-8 && betrag < 1e15) {
        // A normal double: the 52 stored mantissa bits with the leading one, the biased exponent.
        const auto bits = std::bit_cast<std::uint64_t>(betrag);
        const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int e2 = static_cast<int>(bits >> 52) - 1022;  // betrag = m·2^(e2 − 53)
        const int schiebung = 53 - e2;  // betrag = m / 2^schiebung, schiebung > 0 here
        // The decimal exponent is that of 2^(e2 − 1) or one more (78913 / 2^18 ≈ log10 2).
        int exponent = ((e2 - 1) * 78913) >> 18;
        for (;;) {
            const int k = 14 - exponent;
            if (k < 0 || k > 22 || schiebung > 127) break;
            const Gross skaliert = static_cast<Gross>(m) * zehnerpotenzen[k];
            auto q = static_cast<std::uint64_t>(skaliert >> schiebung);
            if (q >= obergrenze) {
                ++exponent;
                continue;
            }
            if (q < untergrenze) break;  // cannot happen; the exact conversion decides
            const Gross rest = skaliert & ((static_cast<Gross>(1) << schiebung) - 1);
            const Gross haelfte = static_cast<Gross>(1) << (schiebung - 1);
            if (rest > haelfte || (rest == haelfte && (q & 1))) ++q;
            if (q == obergrenze) {
                q = untergrenze;
                ++exponent;
            }
            schreibeFuenfzehnZiffern(q, ziffern);
            return exponent;
        }
    }
    char text[32];
    const char* ende = std::to_chars(text, text + sizeof text, betrag, std::chars_format::scientific, 14).ptr;
    // text: d.dddddddddddddde±XX[X]
    ziffern[0] = text[0];
    std::memcpy(ziffern + 1, text + 2, 14);
    int exponent = 0;
    for (const char* c = text + 18; c < ende; ++c) exponent = 10 * exponent + (*c - '0');
    return text[17] == '-' ? -exponent : exponent;
}

Gerundet runde(double wert, int stellen, char* platz) {
    // 15 significant digits is what a double holds reliably; rounding on this text avoids
    // the binary representation deciding a tie (2.675 is stored as 2.67499999...).
    char fuenfzehn[15];
    const int exponent = fuenfzehnZiffern(std::fabs(wert), fuenfzehn);

    // Value = 0.digits × 10^(exponent + 1). One spare place in front takes a carry.
    char* ziffern = platz + 1;
    int punkt = exponent + 1;  // digits before the point
    int n = 0;
    if (punkt <= 0) {
        std::memset(ziffern, '0', static_cast<std::size_t>(-punkt));
        n = -punkt;
        punkt = 0;
    }
    std::memcpy(ziffern + n, fuenfzehn, 15);
    n += 15;
    // Keep `stellen` decimals; round on the next digit.
    const int behalten = punkt + stellen;
    if (n < behalten + 1) {
        std::memset(ziffern + n, '0', static_cast<std::size_t>(behalten + 1 - n));
        n = behalten + 1;
    }
    if (ziffern[behalten] >= '5') {
        int i = behalten - 1;
        while (i >= 0 && ziffern[i] == '9') ziffern[i--] = '0';
        if (i >= 0) {
            ++ziffern[i];
        } else {
            *--ziffern = '1';
            ++punkt;
        }
    }
    return {ziffern, punkt};
}

}  // namespace

std::string formatiereZahl(double wert, std::string_view muster, const Gebietsschema& gebietsschema) {
    if (!std::isfinite(wert)) return std::isnan(wert) ? "NaN" : (wert < 0 ? "-Inf" : "Inf");

    const size_t punktPos = muster.find('.');
    const std::string_view ganzMuster = muster.substr(0, punktPos);
    const std::string_view bruchMuster =
        punktPos == std::string_view::npos ? std::string_view() : muster.substr(punktPos + 1);

    int ganzNullen = 0, platzhalter = 0;
    for (char c : ganzMuster) {
        ganzNullen += c == '0';
        platzhalter += istPlatzhalter(c);
    }
    int stellen = 0, mindestStellen = 0;
    for (char c : bruchMuster) {
        if (istPlatzhalter(c)) {
            ++stellen;
            if (c == '0') mindestStellen = stellen;
        }
    }
    // A pattern of placeholders alone (like "####0.00"): the digits are written as they stand.
    const bool nurPlatzhalter =
        platzhalter == static_cast<int>(ganzMuster.size()) && stellen == static_cast<int>(bruchMuster.size());

    char lokal[platzFuer(64)];
    std::unique_ptr<char[]> gross;
    char* platz = lokal;
    if (stellen > 64) {
        gross = std::make_unique<char[]>(static_cast<std::size_t>(platzFuer(stellen)));
        platz = gross.get();
    }
    const Gerundet g = runde(wert, stellen, platz);

    // The integer digits without leading zeros, "0" for a zero integer part.
    const char* ganz = g.anfang;
    int ganzLaenge = g.punkt;
    while (ganzLaenge > 0 && *ganz == '0') ++ganz, --ganzLaenge;
    const bool ganzNull = ganzLaenge == 0;
    if (ganzNull) ganz = "0", ganzLaenge = 1;
    const char* bruch = g.anfang + g.punkt;
    // Decimals past the last '0' are shown only where they are not trailing zeros.
    int zeigen = stellen;
    while (zeigen > mindestStellen && bruch[zeigen - 1] == '0') --zeigen;

    bool bruchNull = true;
    for (int i = 0; i < zeigen; ++i) bruchNull = bruchNull && bruch[i] == '0';
    const bool negativ = wert < 0 && !(ganzNull && bruchNull);

    // Integer digits: at least as many as there are '0' placeholders, none for a zero
    // integer part under '#' placeholders only.
    if (ganzNull && ganzNullen == 0) ganzLaenge = 0;
    const int fuehrendeNullen = ganzLaenge < ganzNullen ? ganzNullen - ganzLaenge : 0;
    const int ziffernAnzahl = ganzLaenge + fuehrendeNullen;
    // The i-th of the integer digits, the padding zeros first.
    auto ziffer = [&](int i) { return i < fuehrendeNullen ? '0' : ganz[i - fuehrendeNullen]; };

    // Written in place: at most the sign, the digits, the pattern's other characters and the
    // separator.
    std::string ergebnis(1 + static_cast<std::size_t>(ziffernAnzahl) + muster.size() + 1, '\0');
    char* z = ergebnis.data();
    if (negativ) *z++ = '-';
    if (nurPlatzhalter) {
        std::memset(z, '0', static_cast<std::size_t>(fuehrendeNullen));
        z += fuehrendeNullen;
        std::memcpy(z, ganz, static_cast<std::size_t>(ganzLaenge));
        z += ganzLaenge;
        if (punktPos != std::string_view::npos) {
            *z++ = gebietsschema.dezimaltrennzeichen;
            std::memcpy(z, bruch, static_cast<std::size_t>(zeigen));
            z += zeigen;
        }
        ergebnis.resize(static_cast<std::size_t>(z - ergebnis.data()));
        return ergebnis;
    }
    // Fill the integer placeholders from the right; surplus digits go in front of the first:
    // the j-th placeholder from the left (j ≥ 1) takes digit ziffernAnzahl − platzhalter + j,
    // the first one every digit before that.
    if (platzhalter == 0) {
        for (int i = 0; i < ziffernAnzahl; ++i) *z++ = ziffer(i);
        for (char c : ganzMuster) *z++ = c;
    } else {
        int j = 0;
        for (char c : ganzMuster) {
            if (!istPlatzhalter(c)) {
                *z++ = c;
                continue;
            }
            const int index = ziffernAnzahl - platzhalter + j;
            if (j == 0) {
                for (int i = 0; i <= index; ++i) *z++ = ziffer(i);
            } else if (index >= 0) {
                *z++ = ziffer(index);
            }
            ++j;
        }
    }

    if (punktPos != std::string_view::npos) {
        *z++ = gebietsschema.dezimaltrennzeichen;
        int i = 0;
        for (char c : bruchMuster) {
            if (istPlatzhalter(c)) {
                if (i < zeigen) *z++ = bruch[i];
                ++i;
            } else {
                *z++ = c;
            }
        }
    }
    ergebnis.resize(static_cast<std::size_t>(z - ergebnis.data()));
    return ergebnis;
}

}  // namespace vemora::forms
