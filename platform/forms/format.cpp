#include "platform/forms/format.hpp"

#include <charconv>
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

Gerundet runde(double wert, int stellen, char* platz) {
    // 15 significant digits is what a double holds reliably; rounding on this text avoids
    // the binary representation deciding a tie (2.675 is stored as 2.67499999...). The digits
    // are those of printf's "%.14e" in the "C" locale, rounded the same way.
    char text[32];
    const auto ende = std::to_chars(text, text + sizeof text, std::fabs(wert), std::chars_format::scientific, 14).ptr;
    // text: d.dddddddddddddde±XX[X]
    int exponent = 0;
    for (const char* c = text + 18; c < ende; ++c) exponent = 10 * exponent + (*c - '0');
    if (text[17] == '-') exponent = -exponent;

    // Value = 0.digits × 10^(exponent + 1). One spare place in front takes a carry.
    char* ziffern = platz + 1;
    int punkt = exponent + 1;  // digits before the point
    int n = 0;
    if (punkt <= 0) {
        std::memset(ziffern, '0', static_cast<std::size_t>(-punkt));
        n = -punkt;
        punkt = 0;
    }
    ziffern[n++] = text[0];
    std::memcpy(ziffern + n, text + 2, 14);
    n += 14;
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

    std::string ergebnis;
    ergebnis.reserve(static_cast<std::size_t>(ziffernAnzahl) + muster.size() + 2);
    if (negativ) ergebnis += '-';
    // Fill the integer placeholders from the right; surplus digits go in front of the first:
    // the j-th placeholder from the left (j ≥ 1) takes digit ziffernAnzahl − platzhalter + j,
    // the first one every digit before that.
    if (platzhalter == 0) {
        for (int i = 0; i < ziffernAnzahl; ++i) ergebnis += ziffer(i);
        ergebnis += ganzMuster;
    } else {
        int j = 0;
        for (char c : ganzMuster) {
            if (!istPlatzhalter(c)) {
                ergebnis += c;
                continue;
            }
            const int index = ziffernAnzahl - platzhalter + j;
            if (j == 0) {
                for (int i = 0; i <= index; ++i) ergebnis += ziffer(i);
            } else if (index >= 0) {
                ergebnis += ziffer(index);
            }
            ++j;
        }
    }

    if (punktPos != std::string_view::npos) {
        ergebnis += gebietsschema.dezimaltrennzeichen;
        int i = 0;
        for (char c : bruchMuster) {
            if (istPlatzhalter(c)) {
                if (i < zeigen) ergebnis += bruch[i];
                ++i;
            } else {
                ergebnis += c;
            }
        }
    }
    return ergebnis;
}

}  // namespace vemora::forms
