#pragma once
// Services that every part of the installer uses: message boxes with companion texts and the
// system's error texts.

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

}  // namespace setup
