/*
 * Parses a fluid's coefficient file into a FluidData and then checks it as a whole. The first
 * problem throws PropertyError with ErrorKind::fileMalformed. Reader carries the source name and
 * the current line number, so readFluidData calls nextLine before it handles each line. Each line
 * loses its '#' comment and its first word picks the fields to fill. A count per keyword rejects
 * repeated single-valued keywords, and after the loop the same counts show which required keywords
 * never appeared.
 */
#include "platform/r407c/fluid_data.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace vemora::r407c {
namespace {

// Holds only what error messages need; line_ stays 0 until nextLine is first called.
class Reader {
public:
    Reader(const std::string& source) : source_(source) {}

    [[noreturn]] void error(const std::string& text) const {
        throw PropertyError(ErrorKind::fileMalformed,
                            "malformed data file " + source_ + ", line " + std::to_string(line_) + ": " + text);
    }

    void nextLine(int lineNumber) { line_ = lineNumber; }

    // The numbers after the keyword; exactly `count` of them, each finite.
    std::vector<double> numbers(std::istringstream& words, const std::string& keyword, std::size_t count) const {
        std::vector<double> values;
        std::string word;
        // Reads every remaining word instead of stopping at count, so surplus numbers are caught
        // by the count check below.
        while (words >> word) {
            double value = 0;
            // The whole word must parse: "2x" stops early and fails the end test, "1e999" reports
            // out of range, and "inf" parses but isfinite refuses it.
            auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
                error("'" + word + "' after " + keyword + " is not a number");
            values.push_back(value);
        }
        if (values.size() != count)
            error(keyword + " takes " + std::to_string(count) + " numbers, found " + std::to_string(values.size()));
        return values;
    }

private:
    std::string source_;
    int line_ = 0;
};

// Accepts only integral values in 0..upTo: 2.0 gives 2, while 2.5, -1, or 13 with upTo 12 throw.
int wholeNumber(const Reader& reader, double value, int upTo) {
    if (value != std::floor(value) || value < 0 || value > upTo)
        reader.error("exponent " + std::to_string(value) + " is not a whole number from 0 to " + std::to_string(upTo));
    return static_cast<int>(value);
}

}  // namespace

FluidData readFluidData(std::istream& in, const std::string& source) {
    Reader reader(source);
    FluidData d;
    std::map<std::string, int> seen;
    std::string lineText;
    int lineNumber = 0;
    while (std::getline(in, lineText)) {
        reader.nextLine(++lineNumber);
        // Cutting at '#' first turns a comment-only line blank, and blank lines are skipped below
        // while still advancing the line count.
        if (auto k = lineText.find('#'); k != std::string::npos) lineText.erase(k);
        std::istringstream words(lineText);
        std::string s;
        if (!(words >> s)) continue;
        // Each of these appends one term, so it may occur any number of times; every other keyword
        // sets its fields once.
        const bool repeatable = s == "ideal_power" || s == "ideal_planck" || s == "residual" ||
                                s == "bubble_pressure" || s == "dew_pressure";
        // The count rises before the test, so the error names the second occurrence's line;
        // unknown keywords are counted too but fail further down.
        if (++seen[s] > 1 && !repeatable) reader.error(s + " appears twice");

        if (s == "fluid") {
            if (!(words >> d.name)) reader.error("fluid needs a name");
            std::string more;
            if (words >> more) reader.error("fluid takes one name");
        } else if (s == "molar_mass") {
            d.molarMass = reader.numbers(words, s, 1)[0];
        } else if (s == "gas_constant") {
            d.gasConstant = reader.numbers(words, s, 1)[0];
        } else if (s == "reducing") {
            auto w = reader.numbers(words, s, 3);
            d.tR = w[0], d.rhoR = w[1], d.pKrit = w[2];
        } else if (s == "limits") {
            auto w = reader.numbers(words, s, 3);
            d.tMin = w[0], d.tMax = w[1], d.pMax = w[2];
        } else if (s == "ideal_lead") {
            auto w = reader.numbers(words, s, 2);
            d.a1 = w[0], d.a2 = w[1];
        } else if (s == "ideal_log_tau") {
            d.logTau = reader.numbers(words, s, 1)[0];
        } else if (s == "ideal_power" || s == "ideal_planck") {
            auto w = reader.numbers(words, s, 2);
            (s == "ideal_power" ? d.idealPower : d.idealPlanck).push_back({w[0], w[1]});
        } else if (s == "residual") {
            auto w = reader.numbers(words, s, 4);
            d.residual.push_back({w[0], w[1], wholeNumber(reader, w[2], 12), wholeNumber(reader, w[3], 6)});
        } else if (s == "bubble_pressure_reducing" || s == "dew_pressure_reducing") {
            auto w = reader.numbers(words, s, 2);
            auto& line = s == "bubble_pressure_reducing" ? d.bubbleLine : d.dewLine;
            line.tR = w[0], line.pR = w[1];
        } else if (s == "bubble_pressure" || s == "dew_pressure") {
            auto w = reader.numbers(words, s, 2);
            (s == "bubble_pressure" ? d.bubbleLine : d.dewLine).terms.push_back({w[0], w[1]});
        } else {
            reader.error("unknown keyword " + s);
        }
    }
    // getline stopping at end of file is normal; only bad() marks a failed read.
    if (in.bad()) reader.error("read error");

    // The checks after the loop report the last line read, or 0 for empty input.
    reader.nextLine(lineNumber);
    // ideal_power and ideal_planck are optional; all others must appear, so residual and each
    // pressure line hold at least one term.
    for (const char* required : {"fluid", "molar_mass", "gas_constant", "reducing", "limits", "ideal_lead",
                                 "ideal_log_tau", "residual", "bubble_pressure_reducing", "bubble_pressure",
                                 "dew_pressure_reducing", "dew_pressure"})
        if (!seen.count(required)) reader.error(std::string("keyword ") + required + " is missing");
    if (d.molarMass <= 0 || d.gasConstant <= 0 || d.tR <= 0 || d.rhoR <= 0 || d.pKrit <= 0)
        reader.error("molar mass, gas constant and reducing state must be positive");
    // Requires 0 < tMin < tR < tMax: 200, 359, 500 passes, while tR equal to tMax fails.
    if (!(0 < d.tMin && d.tMin < d.tR && d.tR < d.tMax) || d.pMax <= 0)
        reader.error("limits must enclose the reducing temperature");
    for (const PressureLine* line : {&d.bubbleLine, &d.dewLine})
        if (line->tR <= d.tMin || line->pR <= 0) reader.error("saturation-pressure reducing values out of range");
    // With t = 0 the Planck term would take the logarithm of 1 − exp(0) = 0.
    for (const auto& p : d.idealPlanck)
        if (p.t <= 0) reader.error("ideal_planck exponents must be positive");
    return d;
}

}  // namespace vemora::r407c
