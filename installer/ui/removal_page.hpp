#pragma once
// The removal's front end: the page machine's removal page, on which the engine's removal
// runs (RunRemoval), with its stage pictures, its final text and its hand-over to the user.

#include "installer/ui/ui_state.hpp"

namespace setup {

// Shows the removal page and runs the removal of kind `kind` under it, then leaves the page
// to the user; the remover copy deletes its own files once the user has closed it.
void RunRemovalWithProgress(SetupUiState& state, int kind);

// Fills the removal's events (state.Events) with the removal page's answers: each stage's
// picture in item 721..724, shown at least 500 ms after the one before; the final text (701
// all removed, 702 something stayed); OK and Close end the page from the hand-over on.
void ShowRemovalOnPage(SetupUiState& state);

}  // namespace setup
