/*
 * Shows message boxes with the "Setup" caption, either from companion strings or from the system's
 * error texts, owned by the current page or else the main window.
 */
#include "installer/services.hpp"

#include "installer/text_format.hpp"

namespace setup {

// Without a companion library the text is empty; the argument fills the text's field through
// FormatStringField.
int MessageFromTable(SetupState& state, std::uint32_t id, unsigned style, std::optional<std::string_view> argument) {
  const std::string text = state.CompanionLib ? state.CompanionLib->StringOrEmpty(id) : std::string();
  QWidget* owner = state.PageDialog != nullptr ? state.PageDialog : state.MainWindow;
  return state.Dialogs->messageBox(owner, argument ? FormatStringField(text, *argument) : text,
                                   platform::kSetupCaption, style);
}

void ShowSystemError(SetupState& state, QWidget* owner, platform::ErrorCode code, const std::string& file) {
  // Code 0 (kSuccess) stands for the system layer's last error, which is fetched here.
  if (code == platform::error::kSuccess) code = platform::lastError();
  // The file the error concerns is named below the system's text.
  const std::string text = platform::systemErrorText(code) + (file.empty() ? std::string() : "\n" + file);
  state.Dialogs->messageBox(owner != nullptr ? owner : state.MainWindow, text, platform::kSetupCaption,
                            platform::box::kIconInformation);
}

}  // namespace setup
