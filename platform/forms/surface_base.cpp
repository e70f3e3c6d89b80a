/*
 * Moves the print position for text that may hold line breaks and measures such text; splitLines
 * cuts it into lines, and the derived surface draws and measures each single line.
 */
#include "platform/forms/surface_base.hpp"

#include <algorithm>
#include <string>

#include "platform/forms/text.hpp"

namespace vemora::forms {

void SurfaceBase::print(std::string_view text, bool newLine) {
    auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but still moves the position down.
        if (!lines[i].empty()) drawLine(x_, y_, lines[i]);
        bool last = i + 1 == lines.size();
        if (!last || newLine) {
            x_ = 0;
            y_ += lineHeight();
        } else {
            // Only the last piece without newLine keeps its line: print("ab\ncd", false) from x =
            // 50 draws "ab" at 50, then "cd" at 0, and ends at x = the width of "cd".
            x_ += lineWidth(lines[i]);
        }
    }
}

double SurfaceBase::textWidth(std::string_view text) const {
    double w = 0;
    for (auto line : splitLines(text)) w = std::max(w, lineWidth(line));
    return w;
}

double SurfaceBase::textHeight(std::string_view text) const {
    // An empty text still counts as one line, so its height is one line height.
    return double(splitLines(text).size()) * lineHeight();
}

void SurfaceBase::setFontName(std::string_view name) { font_.name = std::string(name); }
void SurfaceBase::setFontSize(double points) { font_.size = points; }
void SurfaceBase::setFontBold(bool bold) { font_.bold = bold; }
void SurfaceBase::setFontItalic(bool italic) { font_.italic = italic; }

}  // namespace vemora::forms
