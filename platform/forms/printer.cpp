/*
 * Measures and reads back what RecordingPrinter recorded: the width of a line through a fixed
 * metric, and the texts of one row joined left to right.
 */
#include "platform/forms/printer.hpp"

#include <algorithm>

#include "platform/forms/canvas.hpp"

namespace vemora::forms {

double RecordingPrinter::lineWidth(std::string_view line) const {
    return FixedMetrics(charWidth, lineHeight_).width(line, font());
}

std::string RecordingPrinter::textAt(double y) const {
    std::vector<const Text*> row;
    for (const auto& t : texts)
        if (t.y == y) row.push_back(&t);
    // Stable, so texts at the same x keep the order they were printed in.
    std::stable_sort(row.begin(), row.end(), [](const Text* a, const Text* b) { return a->x < b->x; });
    std::string out;
    for (const Text* t : row) out += t->text;
    return out;
}

}  // namespace vemora::forms
