/*
 * Shows message boxes through state.Dialogs with the Setup caption. Their owner is the open page,
 * otherwise the main window, and table messages take their text from CompanionText.
 */
#include "installer/ui/messages.hpp"

#include "installer/engine/services.hpp"

namespace setup {

int ShowMessage(SetupUiState& state, const std::string& text, unsigned style) {
  QWidget* owner = state.PageDialog != nullptr ? state.PageDialog : state.MainWindow;
  return state.Dialogs->messageBox(owner, text, platform::kSetupCaption, style);
}

int MessageFromTable(SetupUiState& state, std::uint32_t id, unsigned style, std::optional<std::string_view> argument) {
  return ShowMessage(state, CompanionText(state, id, argument), style);
}

// The owner comes from the caller rather than from the open page, and the style is always the
// information icon.
void ShowSystemError(SetupUiState& state, QWidget* owner, platform::ErrorCode code, const std::string& file) {
  state.Dialogs->messageBox(owner != nullptr ? owner : state.MainWindow, SystemErrorText(code, file),
                            platform::kSetupCaption, platform::box::kIconInformation);
}

}  // namespace setup
