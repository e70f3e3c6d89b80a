#pragma once
// The controls of the progress page that registration and removal drive. Each does nothing
// when there is no progress page or no such control.

#include <string_view>

#include "installer/state.hpp"

namespace setup {

// Sets the progress bar (item 1500) of the progress page.
void SetProgressBar(SetupState& state, int percent);
// Sets the text of an item of the progress page.
void SetProgressText(SetupState& state, int item, std::string_view text);
// Shows an item of `page`, optionally enabling it; hides it.
void ShowPageItem(QWidget* page, int item, bool enable = false);
void HidePageItem(QWidget* page, int item);
// Shows a picture of the companion library in an item of `page`.
void ShowPagePicture(SetupState& state, QWidget* page, int item, int bitmap);
// Lets pending window messages run (the page repaints).
void ProcessPendingMessages();
// Waits `milliseconds` while the page keeps repainting.
void WaitWithMessages(int milliseconds);

}  // namespace setup
