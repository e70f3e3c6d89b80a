#include "platform/forms/format.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace vemora::forms {
namespace {

bool istPlatzhalter(char c) { return c == '#' || c == '0'; }

// The digits of |wert| rounded half away from zero to `stellen` decimals, as an integer part
// and a fractional part of exactly `stellen` digits. The integer part is "0" for |wert| < 1.
void runde(double wert, int stellen, std::string& ganz, std::string& bruch) {
    char puffer[64];
    // 15 significant digits is what a double holds reliably; rounding on this text avoids
    // the binary representation deciding a tie (2.675 is stored as 2.67499999...).
    std::snprintf(puffer, sizeof puffer, "%.14e", std::fabs(wert));
    // puffer: d.dddddddddddddde±XX
    std::string ziffern;
    ziffern.reserve(32);
    ziffern += puffer[0];
    ziffern.append(puffer + 2, 14);
    int exponent = std::atoi(puffer + 17);
    // Value = 0.ziffern × 10^(exponent + 1). Place the point.
    int punkt = exponent + 1;  // digits before the point
    if (punkt <= 0) {
        ziffern.insert(0, static_cast<size_t>(-punkt), '0');
        punkt = 0;
    } else if (punkt > static_cast<int>(ziffern.size())) {
        ziffern.append(static_cast<size_t>(punkt) - ziffern.size(), '0');
    }
    // Keep `stellen` decimals; round on the next digit.
    size_t behalten = static_cast<size_t>(punkt + stellen);
    if (ziffern.size() < behalten + 1) ziffern.append(behalten + 1 - ziffern.size(), '0');
    bool aufrunden = ziffern[behalten] >= '5';
    ziffern.resize(behalten);
    if (aufrunden) {
        int i = static_cast<int>(behalten) - 1;
        while (i >= 0 && ziffern[static_cast<size_t>(i)] == '9') ziffern[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++ziffern[static_cast<size_t>(i)];
        } else {
            ziffern.insert(0, 1, '1');
            ++punkt;
        }
    }
    ganz = ziffern.substr(0, static_cast<size_t>(punkt));
    bruch = ziffern.substr(static_cast<size_t>(punkt));
    size_t erste = ganz.find_first_not_of('0');
    ganz = erste == std::string::npos ? "0" : ganz.substr(erste);
}

}  // namespace

std::string formatiereZahl(double wert, std::string_view muster, const Gebietsschema& gebietsschema) {
    if (!std::isfinite(wert)) return std::isnan(wert) ? "NaN" : (wert < 0 ? "-Inf" : "Inf");

    const size_t punktPos = muster.find('.');
    const std::string_view ganzMuster = muster.substr(0, punktPos);
    const std::string_view bruchMuster =
        punktPos == std::string_view::npos ? std::string_view() : muster.substr(punktPos + 1);

    int ganzNullen = 0;
    for (char c : ganzMuster) ganzNullen += c == '0';
    int stellen = 0, mindestStellen = 0;
    for (char c : bruchMuster) {
        if (istPlatzhalter(c)) {
            ++stellen;
            if (c == '0') mindestStellen = stellen;
        }
    }

    std::string ganz, bruch;
    runde(wert, stellen, ganz, bruch);
    // Decimals past the last '0' are shown only where they are not trailing zeros.
    size_t zeigen = bruch.size();
    while (zeigen > static_cast<size_t>(mindestStellen) && bruch[zeigen - 1] == '0') --zeigen;
    bruch.resize(zeigen);

    const bool negativ = wert < 0 && !(ganz == "0" && bruch.find_first_not_of('0') == std::string::npos);

    // Integer digits: at least as many as there are '0' placeholders, none for a zero
    // integer part under '#' placeholders only.
    if (ganz == "0" && ganzNullen == 0) ganz.clear();
    if (static_cast<int>(ganz.size()) < ganzNullen) ganz.insert(0, static_cast<size_t>(ganzNullen) - ganz.size(), '0');

    // Fill the integer placeholders from the right; surplus digits go in front of the first.
    std::string ergebnis;
    {
        int platzhalter = 0;
        for (char c : ganzMuster) platzhalter += istPlatzhalter(c);
        std::string teil;
        int ziffer = static_cast<int>(ganz.size()) - 1;
        int rest = platzhalter;
        for (int i = static_cast<int>(ganzMuster.size()) - 1; i >= 0; --i) {
            char c = ganzMuster[static_cast<size_t>(i)];
            if (!istPlatzhalter(c)) {
                teil.insert(teil.begin(), c);
                continue;
            }
            --rest;
            if (rest == 0) {
                // The leftmost placeholder takes every digit that is left.
                teil.insert(0, ganz.substr(0, static_cast<size_t>(std::max(ziffer + 1, 0))));
                ziffer = -1;
            } else if (ziffer >= 0) {
                teil.insert(teil.begin(), ganz[static_cast<size_t>(ziffer--)]);
            }
        }
        if (platzhalter == 0) teil.insert(0, ganz);
        ergebnis = teil;
    }

    if (punktPos != std::string_view::npos) {
        ergebnis += gebietsschema.dezimaltrennzeichen;
        size_t ziffer = 0;
        for (char c : bruchMuster) {
            if (istPlatzhalter(c)) {
                if (ziffer < bruch.size()) ergebnis += bruch[ziffer];
                ++ziffer;
            } else {
                ergebnis += c;
            }
        }
    }
    if (negativ) ergebnis.insert(0, 1, '-');
    return ergebnis;
}

}  // namespace vemora::forms
