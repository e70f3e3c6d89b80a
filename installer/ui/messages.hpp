#pragma once
// The front end's message boxes: with companion texts and the system's error texts, owned by
// the window the front end chooses. The engine's messages come here through its questions and
// events (engine_pages.cpp).

#include <optional>
#include <string>
#include <string_view>

#include "installer/ui/ui_state.hpp"
#include "platform/installer/errors.hpp"

namespace setup {

// Shows `text` in a box owned by the current page (else the main window), caption "Setup",
// with `style`. Returns the button pressed.
int ShowMessage(SetupUiState& state, const std::string& text, unsigned style);

// Shows companion string `id` so; with an argument the text's "%s" field is filled with it.
int MessageFromTable(SetupUiState& state, std::uint32_t id, unsigned style,
                     std::optional<std::string_view> argument = std::nullopt);

// Shows the system's text for `code` (0: the last error of the system layer) in a box owned
// by `owner` (else the main window), caption "Setup", information icon.
void ShowSystemError(SetupUiState& state, QWidget* owner, platform::ErrorCode code, const std::string& file = {});

}  // namespace setup
