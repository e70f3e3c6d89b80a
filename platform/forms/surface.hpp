#pragma once
// The drawing surface of a form or picture box, as the program's code sees it: a persistent
// image in twips (15 per pixel) with a drawing colour, a print position and a current font.
// Qt-free, so that the calculation and the diagram can draw without a display.
#include <cstdint>
#include <string>
#include <string_view>

namespace vemora::forms {

// Colours as the form data writes them: &H00BBGGRR.
using Colour = std::uint32_t;

struct Font {
    std::string name = "Arial";
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Clears to the background colour and sets the print position to (0, 0).
    virtual void cls() = 0;
    // A straight line, one pixel wide, in the drawing colour.
    virtual void line(double x1, double y1, double x2, double y2) = 0;

    virtual Colour foreColor() const = 0;
    virtual void setForeColor(Colour colour) = 0;
    virtual const Font& font() const = 0;
    virtual void setFont(const Font& font) = 0;

    // The print position: the top left corner of the next text.
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;

    // Writes text (UTF-8) at the print position in the current font. With newLine the
    // position then moves to x = 0, one line height below; without it, it stays on the line
    // just after the text.
    virtual void print(std::string_view text, bool newLine = true) = 0;

    // Measured with the same metrics that print() draws with, in twips.
    virtual double textWidth(std::string_view text) const = 0;
    virtual double textHeight(std::string_view text) const = 0;
};

}  // namespace vemora::forms
