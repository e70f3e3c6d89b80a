/*
 * Display-free helpers: they resolve form colours to red, green and blue, map old font names to
 * installed faces and letter spacing, show symbol-font letters as Greek, and split text into
 * lines.
 */
#include "platform/forms/text.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace vemora::forms {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast keeps bytes above 0x7F from reaching tolower as negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Greek code points standing at the places of 'A'..'Z' and 'a'..'z' in the symbol font.
constexpr std::array<char32_t, 26> greekUpper = {
    U'Α', U'Β', U'Χ', U'Δ', U'Ε', U'Φ', U'Γ', U'Η', U'Ι', U'ϑ', U'Κ', U'Λ', U'Μ',
    U'Ν', U'Ο', U'Π', U'Θ', U'Ρ', U'Σ', U'Τ', U'Υ', U'ς', U'Ω', U'Ξ', U'Ψ', U'Ζ'};
constexpr std::array<char32_t, 26> greekLower = {
    U'α', U'β', U'χ', U'δ', U'ε', U'φ', U'γ', U'η', U'ι', U'ϕ', U'κ', U'λ', U'μ',
    U'ν', U'ο', U'π', U'θ', U'ρ', U'σ', U'τ', U'υ', U'ϖ', U'ω', U'ξ', U'ψ', U'ζ'};

// Encodes code points only up to 0xFFFF; every Greek letter of the tables takes the two-byte
// branch.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

Rgb toRgb(Colour colour) {
    // The high bit marks a system colour, and its low byte chooses which one: 0x8000000F gives the
    // grey button face 192, 192, 192.
    if (colour & 0x80000000u) {
        switch (colour & 0xFF) {
            // The classic scheme the forms were designed in: grey button faces.
            case 0x05:
            case 0x04: return {255, 255, 255};  // window, menu
            case 0x18: return {255, 255, 225};  // tooltip
            case 0x0F: return {192, 192, 192};  // button face
            case 0x16: return {223, 223, 223};  // light 3-D
            case 0x10:
            case 0x11: return {128, 128, 128};  // shadow, grey text
            case 0x0D: return {0, 0, 128};      // highlight
            case 0x0E: return {255, 255, 255};  // highlight text
            case 0x0C: return {128, 128, 128};  // application workspace
            case 0x01: return {0, 0, 0};        // desktop
            case 0x14: return {255, 255, 255};  // 3-D highlight
            // Any system colour not listed, such as window text 0x08, resolves to black.
            default: return {0, 0, 0};          // texts, frames
        }
    }
    // The red part is the low byte: 0x0000FF gives {255, 0, 0}.
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

std::string faceName(std::string_view fontName) {
    std::string l = lower(fontName);
    // Names compare without regard to case, and an empty name also becomes the sans-serif face.
    if (l.empty() || l == "arial" || l == "ms sans serif" || l == "small fonts" || l == "symbol" ||
        l == "helvetica" || l == "ms shell dlg")
        return "Liberation Sans";
    if (l == "times new roman") return "Liberation Serif";
    if (l == "courier new" || l == "courier") return "Liberation Mono";
    // An unknown name is used unchanged, in its own spelling.
    return std::string(fontName);
}

int letterSpacingPercent(std::string_view fontName) {
    std::string l = lower(fontName);
    return l == "ms sans serif" || l == "small fonts" ? 92 : 100;
}

bool isSymbolFont(std::string_view fontName) { return lower(fontName) == "symbol"; }

std::string visibleText(std::string_view text, const Font& font) {
    if (!isSymbolFont(font.name)) return std::string(text);
    std::string out;
    // Each mapped letter becomes two UTF-8 bytes, so twice the input size is enough.
    out.reserve(text.size() * 2);
    // Only ASCII letters are mapped; every other byte, including parts of multi-byte UTF-8, is
    // copied as it is.
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') appendUtf8(out, greekUpper[size_t(c - 'A')]);
        else if (c >= 'a' && c <= 'z') appendUtf8(out, greekLower[size_t(c - 'a')]);
        else out += c;
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // CR followed by LF counts as one break, not two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The rest after the last break is always added: "a\r\nb\n" gives "a", "b" and "", and an
    // empty text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace vemora::forms
