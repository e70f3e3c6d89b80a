#pragma once
// Drawing on a QImage in twips: the surface behind forms and picture boxes on the screen, and
// on its own a way to draw into a picture file without any window.
#include <QColor>
#include <QFont>
#include <QImage>
#include <string>

#include "platform/forms/canvas.hpp"

namespace vemora::forms {

// The Qt font for a font of the form data (face mapped, size converted to whole pixels at
// 96 dpi, never the dpi the platform reports).
QFont qtFont(const Font& font);
QColor qtColour(Colour colour);
// Line height and ascent of a screen font in whole pixels, each part rounded up as the old
// system's font metrics do (an 8.25-point line is 13 pixels, 195 twips).
int linePixels(const QFont& font);
int ascentPixels(const QFont& font);

// Text metrics of the screen fonts in twips, the same that ImageSurface draws with.
class ScreenMetrics : public TextMetrics {
public:
    double width(std::string_view line, const Font& font) const override;
    double lineHeight(const Font& font) const override;
    static const ScreenMetrics& instance();
};

class ImageSurface : public SurfaceBase {
public:
    // A surface of the given size in twips, cleared to `background`.
    explicit ImageSurface(double widthTwips, double heightTwips, Colour background = 0xFFFFFF);

    void cls() override;
    void line(double x1, double y1, double x2, double y2) override;

    Colour backColor() const { return backColor_; }
    void setBackColor(Colour colour);  // clears
    // Grows or shrinks the image, keeping what is drawn at its place.
    void resize(double widthTwips, double heightTwips);

    const QImage& image() const { return image_; }
    // Writes the image as a PNG file; false when the file cannot be written.
    bool savePng(const std::string& path) const;

    // Paints what a canvas keeps, from its operation `from` on.
    void replay(const Canvas& canvas, std::size_t from = 0);

    // A line or a text in a given colour and font, leaving the print position alone.
    void drawLineIn(double x1, double y1, double x2, double y2, Colour colour);
    void drawTextIn(double x, double y, std::string_view line, const Font& font, Colour colour);

protected:
    void drawLine(double x, double y, std::string_view line) override;
    double lineWidth(std::string_view line) const override;
    double lineHeight() const override;

private:
    QImage image_;
    Colour backColor_;
};

}  // namespace vemora::forms
