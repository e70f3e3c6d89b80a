#pragma once
// Design-time helper of the selection program's forms: place a control and give it its text
// and font (and, where given, its background) in one statement.
#include <optional>
#include <string_view>

#include "platform/forms/forms.hpp"

namespace vemora {

inline void gestalte(forms::Control& c, double left, double top, double width, double height, std::string_view text,
                     const forms::Font& font, std::optional<forms::Colour> hintergrund = std::nullopt) {
    c.setGeometry(left, top, width, height);
    c.setText(text);
    c.setFont(font);
    if (hintergrund) c.setBackColor(*hintergrund);
}

}  // namespace vemora
