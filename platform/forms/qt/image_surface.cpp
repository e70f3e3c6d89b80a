/*
 * Draws on a QImage in twips, turning the form data's fonts and colours into Qt ones, and gives
 * ScreenMetrics, which measures text with exactly the fonts the surface draws with, so that
 * measured and drawn widths agree. Every drawing call converts twips to whole pixels through px.
 * replay draws what a Canvas keeps, handing each recorded line or text to drawLineIn or
 * drawTextIn. The print position lives in SurfaceBase: drawLine, lineWidth and lineHeight are the
 * hooks it calls, and cls puts the position home again.
 */
#include "platform/forms/qt/image_surface.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "platform/forms/qt/qt_app.hpp"
#include "platform/forms/text.hpp"

namespace vemora::forms {

namespace {

// Rounds to the nearest whole pixel: at 15 twips a pixel, 100 twips is 6.67 and becomes 7 pixels.
int px(double twips) { return int(std::lround(twips / twipsPerPixel)); }

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

QFont qtFont(const Font& font) {
    QFont f(QString::fromStdString(faceName(font.name)));
    // At least one pixel, so a font of size 0 still gives a valid QFont.
    f.setPixelSize(std::max(1, int(std::lround(font.size * pixelsPerPoint))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferMatch);
    // Spacing is only set for faces whose percentage differs from 100; the rest keep Qt's default.
    if (int spacing = letterSpacingPercent(font.name); spacing != 100) f.setLetterSpacing(QFont::PercentageSpacing, spacing);
    return f;
}

QColor qtColour(Colour colour) {
    Rgb c = toRgb(colour);
    return QColor(c.r, c.g, c.b);
}

int linePixels(const QFont& font) {
    QFontMetricsF fm(font);
    // The 0.01 keeps a metric such as 11.0001 at 11 rather than 12; ascent and descent are rounded
    // up separately and then added.
    return int(std::ceil(fm.ascent() - 0.01)) + int(std::ceil(fm.descent() - 0.01));
}

int ascentPixels(const QFont& font) { return int(std::ceil(QFontMetricsF(font).ascent() - 0.01)); }

double ScreenMetrics::width(std::string_view line, const Font& font) const {
    ensureQtApplication();
    QFontMetrics fm(qtFont(font));
    // Measured on the visible text, the same string drawTextIn paints, then pixels are turned into
    // twips.
    return fm.horizontalAdvance(qstr(visibleText(line, font))) * twipsPerPixel;
}

double ScreenMetrics::lineHeight(const Font& font) const {
    ensureQtApplication();
    return linePixels(qtFont(font)) * twipsPerPixel;
}

const ScreenMetrics& ScreenMetrics::instance() {
    // One shared instance, made on the first call.
    static const ScreenMetrics metrics;
    return metrics;
}

ImageSurface::ImageSurface(double widthTwips, double heightTwips, Colour background)
    : backColor_(background) {
    ensureQtApplication();
    // At least 1 by 1 pixel, so a zero or negative size still makes a usable image.
    image_ = QImage(std::max(1, px(widthTwips)), std::max(1, px(heightTwips)), QImage::Format_RGB32);
    image_.fill(qtColour(background));
}

void ImageSurface::cls() {
    image_.fill(qtColour(backColor_));
    homePosition();
}

void ImageSurface::setBackColor(Colour colour) {
    backColor_ = colour;
    cls();
}

void ImageSurface::resize(double widthTwips, double heightTwips) {
    // The new image starts in the background colour: growing fills the new area with it, and
    // shrinking cuts off the right and bottom.
    QImage bigger(std::max(1, px(widthTwips)), std::max(1, px(heightTwips)), QImage::Format_RGB32);
    bigger.fill(qtColour(backColor_));
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = std::move(bigger);
}

bool ImageSurface::savePng(const std::string& path) const { return image_.save(QString::fromStdString(path), "PNG"); }

void ImageSurface::line(double x1, double y1, double x2, double y2) { drawLineIn(x1, y1, x2, y2, foreColor()); }

void ImageSurface::drawLineIn(double x1, double y1, double x2, double y2, Colour colour) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 draws a one-pixel line at any scale, and with antialiasing off its pixels
    // stay hard-edged.
    p.setPen(QPen(qtColour(colour), 0));
    QPoint a(px(x1), px(y1)), b(px(x2), px(y2));
    // Ends that round to the same pixel still mark that one pixel.
    if (a == b) p.drawPoint(a);
    else p.drawLine(a, b);
}

void ImageSurface::drawTextIn(double x, double y, std::string_view line, const Font& font, Colour colour) {
    // The surface keeps what is drawn, and programs print the same text at the same place
    // again (a table's headers after every calculation). Smoothed glyph edges blended over
    // themselves would grow darker with every print; so the text is first drawn on the
    // background colour alone and then laid over the surface keeping, per pixel, the colour
    // nearer to the text's: a reprint changes no pixel, and what lies below stays visible.
    const QFont f = qtFont(font);
    const QString text = qstr(visibleText(line, font));
    // y is the top of the text; adding the ascent gives the baseline that drawText expects.
    const QPoint origin(px(x), px(y) + ascentPixels(f));
    // The text's bounds plus 2 pixels on each side, cut to the image; text entirely outside the
    // image draws nothing.
    const QRect area = QFontMetrics(f).boundingRect(text).translated(origin).adjusted(-2, -2, 2, 2).intersected(image_.rect());
    if (area.isEmpty()) return;
    const QColor back = qtColour(backColor()), fore = qtColour(colour);
    QImage alone(area.size(), image_.format());
    alone.fill(back);
    {
        QPainter p(&alone);
        p.setFont(f);
        p.setPen(fore);
        p.drawText(origin - area.topLeft(), text);
    }
    QPainter p(&image_);
    // Darken keeps the smaller value of each channel, so dark text on a light background wins over
    // it, while Lighten does the same for light text on a dark background.
    p.setCompositionMode(fore.lightness() <= back.lightness() ? QPainter::CompositionMode_Darken
                                                              : QPainter::CompositionMode_Lighten);
    p.drawImage(area.topLeft(), alone);
}

void ImageSurface::replay(const Canvas& canvas, std::size_t from) {
    const auto& ops = canvas.ops();
    // Only operations from index `from` on are drawn; any operation that is not a line is drawn as
    // text.
    for (std::size_t i = from; i < ops.size(); ++i) {
        const auto& op = ops[i];
        if (op.kind == Canvas::Op::Line) drawLineIn(op.line.x1, op.line.y1, op.line.x2, op.line.y2, op.line.colour);
        else drawTextIn(op.text.x, op.text.y, op.text.text, op.text.font, op.text.colour);
    }
}

// Printing uses the surface's current font and fore colour.
void ImageSurface::drawLine(double x, double y, std::string_view line) { drawTextIn(x, y, line, font(), foreColor()); }
double ImageSurface::lineWidth(std::string_view line) const { return ScreenMetrics::instance().width(line, font()); }
double ImageSurface::lineHeight() const { return ScreenMetrics::instance().lineHeight(font()); }

}  // namespace vemora::forms
