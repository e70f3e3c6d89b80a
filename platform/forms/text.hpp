#pragma once
// Units, colours and text helpers of the form runtime that need no display.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/surface.hpp"

namespace vemora::forms {

// Screen coordinates are twips, 15 to a pixel, whatever the display reports.
inline constexpr double twipsPerPixel = 15.0;
// Point sizes become pixels at 96 pixels per inch.
inline constexpr double pixelsPerPoint = 96.0 / 72.0;

// Colours as the form data writes them: &H00BBGGRR, or a system colour &H800000nn.
inline constexpr Colour black = 0x000000;
inline constexpr Colour white = 0xFFFFFF;
inline constexpr Colour systemWindow = 0x80000005;      // window background
inline constexpr Colour systemWindowText = 0x80000008;  // window text
inline constexpr Colour systemButtonFace = 0x8000000F;  // face of buttons and dialogs
inline constexpr Colour systemButtonText = 0x80000012;
inline constexpr Colour systemMenu = 0x80000004;
inline constexpr Colour systemMenuText = 0x80000007;
constexpr Colour rgb(int r, int g, int b) { return Colour(r) | Colour(g) << 8 | Colour(b) << 16; }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// The red, green and blue parts of a colour; system colours resolve to a fixed light scheme.
Rgb toRgb(Colour colour);

// The face name that is really used for a font name of the form data: the sans-serif faces
// of the old system become Liberation Sans, which has the same metrics as Arial.
std::string faceName(std::string_view fontName);
// How closely the stand-in face sets its letters on the screen, in percent of its own
// advances: the narrow screen fonts (MS Sans Serif, Small Fonts) are narrower than Liberation
// Sans, so their texts are set closer to fill the places that were laid out for them.
int letterSpacingPercent(std::string_view fontName);
// Whether a font name is the symbol font, whose letters stand for Greek ones.
bool isSymbolFont(std::string_view fontName);
// Text as it appears in the given font: in the symbol font, Latin letters become the Greek
// letters at the same places (D is a capital delta, e a small epsilon); otherwise unchanged.
std::string visibleText(std::string_view text, const Font& font);

// Splits text into lines at CR LF, LF or a lone CR. An empty text is one empty line.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace vemora::forms
