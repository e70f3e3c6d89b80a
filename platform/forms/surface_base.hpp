#pragma once
// The print-position rules shared by every drawing surface of the runtime: the form and
// picture-box canvases, the image surface and the printer. A derived surface supplies how a
// single line of text is drawn and measured; this base keeps the drawing colour, the font and
// the print position and moves the position the same way everywhere.
#include <string_view>

#include "platform/forms/surface.hpp"

namespace vemora::forms {

class SurfaceBase : public DrawingSurface {
public:
    Colour foreColor() const override { return foreColor_; }
    void setForeColor(Colour colour) override { foreColor_ = colour; }
    const Font& font() const override { return font_; }
    void setFont(const Font& font) override { font_ = font; }

    double currentX() const override { return x_; }
    double currentY() const override { return y_; }
    void setCurrentX(double x) override { x_ = x; }
    void setCurrentY(double y) override { y_ = y; }

    // Every line break inside the text (CR LF, LF or CR) starts a new line at x = 0; with
    // newLine the position then moves to x = 0 one line further down, otherwise it stays just
    // after the last piece of text.
    void print(std::string_view text, bool newLine = true) override;

    // The widest line; the height of all lines.
    double textWidth(std::string_view text) const override;
    double textHeight(std::string_view text) const override;

    // Convenience for the font's parts, as form code sets them one by one.
    void setFontName(std::string_view name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);

protected:
    // One line of text (no line breaks) with its top left corner at (x, y), in the current
    // font and drawing colour.
    virtual void drawLine(double x, double y, std::string_view line) = 0;
    virtual double lineWidth(std::string_view line) const = 0;
    virtual double lineHeight() const = 0;

    // Back to the top left corner, as Cls does.
    void homePosition() { x_ = y_ = 0; }

private:
    Colour foreColor_ = 0;
    Font font_;
    double x_ = 0, y_ = 0;
};

}  // namespace vemora::forms
