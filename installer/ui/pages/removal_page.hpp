#pragma once
// The removal's front end: the page machine's removal page, on which the engine's removal
// runs (RunRemoval), with its stage pictures, its final text and its hand-over to the user.

#include "installer/ui/ui_state.hpp"

namespace setup {

// The removal page's stage pictures (its items), shown in this order as the removal goes on.
inline constexpr int kRemovalStageFiles = 721;      // a full removal has taken most of the files
inline constexpr int kRemovalStageFolders = 722;    // the installed files and folders are done
inline constexpr int kRemovalStageShortcuts = 723;  // the registration with its shortcuts is taken back
inline constexpr int kRemovalStageEnd = 724;        // shown with the final text
// Each stage's picture stays at least this long.
inline constexpr int kRemovalStageSpacingMs = 500;

// Shows the removal page and runs the removal of kind `kind` under it, then leaves the page
// to the user; the remover copy deletes its own files once the user has closed it.
void RunRemovalWithProgress(SetupUiState& state, int kind);

// Fills the removal's events (state.Events) with the removal page's answers: each stage's
// picture in its item, shown at least kRemovalStageSpacingMs after the one before; the final
// text (item::kAllRemovedText or item::kSomethingStayedText); OK and Close end the page from
// the hand-over on.
void ShowRemovalOnPage(SetupUiState& state);

}  // namespace setup
