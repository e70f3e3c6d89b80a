/*
 * Records drawing as a list of operations for a view to replay. Every line and text is appended
 * together with the colour and font current at that moment. Cls empties the list and bumps the
 * generation. Text is measured through a metrics pointer that is never null, because it falls back
 * to one shared FixedMetrics.
 */
#include "platform/forms/canvas.hpp"

#include "platform/forms/text.hpp"

namespace vemora::forms {

namespace {
const FixedMetrics& defaultMetrics() {
    // One function-local instance is shared by every canvas that has no metrics of its own.
    static const FixedMetrics metrics;
    return metrics;
}
}  // namespace

double FixedMetrics::width(std::string_view line, const Font& font) const {
    double n = 0;
    // Counts UTF-8 characters by skipping continuation bytes: "Kä" is 3 bytes, 2 characters, and
    // 120 twips at the default width of 60.
    for (unsigned char c : visibleText(line, font))
        if ((c & 0xC0) != 0x80) ++n;
    return n * charWidth_;
}

Canvas::Canvas() : metrics_(&defaultMetrics()) {}

void Canvas::cls() {
    ops_.clear();
    // The changed generation tells a view to drop what it painted before replaying the now empty
    // list.
    ++generation_;
    homePosition();
    changed();
}

void Canvas::line(double x1, double y1, double x2, double y2) {
    ops_.push_back({Op::Line, {x1, y1, x2, y2, foreColor()}, {}});
    changed();
}

void Canvas::setBackColor(Colour colour) {
    backColor_ = colour;
    cls();
}

void Canvas::setMetrics(const TextMetrics* metrics) { metrics_ = metrics ? metrics : &defaultMetrics(); }

void Canvas::reset(Colour backColor, const Font& font, Colour foreColor) {
    backColor_ = backColor;
    setFont(font);
    setForeColor(foreColor);
    // Font and colour are set before cls, so the change callback already sees the complete design
    // state.
    cls();
}

void Canvas::drawLine(double x, double y, std::string_view line) {
    ops_.push_back({Op::Text, {}, {x, y, std::string(line), font(), foreColor()}});
    changed();
}

double Canvas::lineWidth(std::string_view line) const { return metrics_->width(line, font()); }
double Canvas::lineHeight() const { return metrics_->lineHeight(font()); }

}  // namespace vemora::forms
