#pragma once
// Services that every part of the installer uses: message boxes with companion texts, the
// system's error texts, and page texts with the product name.

#include <optional>
#include <string>
#include <string_view>

#include "installer/state.hpp"
#include "platform/installer/errors.hpp"

namespace setup {

// Shows companion string `id` in a box owned by the current page (else the main window),
// caption "Setup", with `style`; with an argument the text's "%s" field is filled with it.
// Returns the button pressed.
int MessageFromTable(SetupState& state, std::uint32_t id, unsigned style,
                     std::optional<std::string_view> argument = std::nullopt);

// Shows the system's text for `code` (0: the last error of the system layer) in a box owned
// by `owner` (else the main window), caption "Setup", information icon.
void ShowSystemError(SetupState& state, QWidget* owner, platform::ErrorCode code, const std::string& file = {});

// Replaces "%1" in the text of control `item` of `window` (the window's title for 0) by
// `argument`, or by the product name when none is given. False when there is no such control.
bool FormatItemText(SetupState& state, int item, std::optional<std::string_view> argument, QWidget* window);

}  // namespace setup
