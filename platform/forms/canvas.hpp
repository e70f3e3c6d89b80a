#pragma once
// The persistent drawing surface of a form or picture box as a plain object: it keeps every
// line and text drawn since the last Cls, so that a view can paint them (again) at any time and
// tests can look at them. Text is measured by a TextMetrics that the view supplies (the same
// metrics it draws with); without a view a fixed metric is used.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/surface_base.hpp"

namespace vemora::forms {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // In twips; `line` holds no line break.
    virtual double width(std::string_view line, const Font& font) const = 0;
    virtual double lineHeight(const Font& font) const = 0;
};

// Every character `charWidth` twips wide, every line `lineHeight` twips high: for headless use
// and for layouts that are checked by hand.
class FixedMetrics : public TextMetrics {
public:
    explicit FixedMetrics(double charWidth = 60, double lineHeight = 195) : charWidth_(charWidth), lineHeight_(lineHeight) {}
    double width(std::string_view line, const Font& font) const override;
    double lineHeight(const Font&) const override { return lineHeight_; }

private:
    double charWidth_, lineHeight_;
};

class Canvas : public SurfaceBase {
public:
    struct LineOp {
        double x1, y1, x2, y2;
        Colour colour;
    };
    struct TextOp {
        double x, y;
        std::string text;
        Font font;
        Colour colour;
    };
    struct Op {
        enum Kind { Line,
                    Text } kind;
        LineOp line;  // for Line
        TextOp text;  // for Text
    };

    Canvas();

    void cls() override;
    void line(double x1, double y1, double x2, double y2) override;

    Colour backColor() const { return backColor_; }
    // Changing the background clears the surface, as on the screen.
    void setBackColor(Colour colour);

    // Everything drawn since the last Cls, in order.
    const std::vector<Op>& ops() const { return ops_; }
    // Counts every Cls, so that a view knows when it must start again.
    std::size_t generation() const { return generation_; }

    // The metric that measures text; the view installs its own. Null restores the fixed one.
    void setMetrics(const TextMetrics* metrics);
    const TextMetrics& metrics() const { return *metrics_; }

    // Called after every change (drawing, Cls, background).
    std::function<void()> onChanged;

    // Back to the design state: empty, the given background, font and colour, position 0, 0.
    void reset(Colour backColor, const Font& font, Colour foreColor);

protected:
    void drawLine(double x, double y, std::string_view line) override;
    double lineWidth(std::string_view line) const override;
    double lineHeight() const override;

private:
    void changed() {
        if (onChanged) onChanged();
    }

    std::vector<Op> ops_;
    std::size_t generation_ = 0;
    Colour backColor_ = 0xFFFFFF;
    const TextMetrics* metrics_;
};

}  // namespace vemora::forms
