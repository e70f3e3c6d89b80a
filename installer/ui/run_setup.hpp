#pragma once
// The installer's main procedure.

#include <string>
#include <vector>

#include "installer/ui/ui_state.hpp"

namespace setup {

// Binds the companion library beside `programPath`, selects the run from `arguments` (the
// words after the program name), gathers the folders, shows the main window and hands over
// to the page machine; afterwards carries out what the last page decided. Needs a
// QApplication. Returns the process's exit code.
int RunSetup(SetupUiState& state, const std::string& programPath, const std::vector<std::string>& arguments);

// Fills the folder placeholders from the system layer and the registry store.
void GatherFolders(SetupUiState& state);

}  // namespace setup
