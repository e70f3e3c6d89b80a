#pragma once
// The front end's answers to the engine in a real run: its messages in boxes of the window
// the front end chooses, its questions as the companion's confirmation dialogs, its progress
// on the progress page (the preparation dialog of the measuring pass, the bar and the file
// line), and the removal's on the removal page (removal_page.hpp).

#include "installer/engine/extraction/extract_package.hpp"
#include "installer/ui/ui_state.hpp"

namespace setup {

// Shows on a progress page (the preparation page or dialog) either the preparing text
// (`preparing`) or the lines of the copying, which take the same place.
void ShowProgressText(QWidget* page, bool preparing);

// The install pass's progress on the pages.
ExtractionProgress PageMachineProgress(SetupUiState& state);

// Fills the engine's events and questions (state.Events, state.Questions) with the pages'
// answers.
void ShowEngineOnPages(SetupUiState& state);

}  // namespace setup
