#pragma once
// The wizard's page machine: moves between the companion library's page templates, passes
// over pages that are absent or do not apply, and runs the folder check, the extraction and
// the registration between pages.

#include <optional>
#include <string>

#include "installer/ui/ui_state.hpp"

namespace setup {

// Template numbers beside the pages: the confirmations of cancelling the installation and of
// overwriting a read-only file.
inline constexpr int kConfirmCancelDialog = 100;
inline constexpr int kConfirmReadOnlyDialog = 101;

// Moves `direction` (+1 or -1) to the next page that applies; `parent` owns the new page (the
// main window; none in a removal run).
void NextDlg(SetupUiState& state, int direction, QWidget* parent);

// The work between page `from` and page `to` (kPageExtraction: the extraction while the
// preparation page shows): one of the step results below.
inline constexpr int kStepGoOn = 0;
inline constexpr int kStepStay = 1;  // stay on the old page
inline constexpr int kStepEndRun = 2;
int PerformStepTransition(SetupUiState& state, int from, int to);

// Shows `page` centred on the remembered page centre, keeping its size.
void CenterPage(SetupUiState& state, QWidget* page);

// Ends the message loop with `code` once control returns to it.
void PostQuit(int code);

// Shows confirmation dialog kConfirmCancelDialog or kConfirmReadOnlyDialog (`argument` is the
// file) modally, centred on the screen. Returns the number of the
// button that ended it (2 for Esc or closing), or -1 when the library has no such dialog.
int ConfirmDialog(SetupUiState& state, int id, QWidget* owner, std::optional<std::string> argument = std::nullopt);

// The folder browser titled by companion string 520; true when a folder was chosen (it
// replaces `path`).
bool BrowseForFolder(SetupUiState& state, QWidget* owner, std::string& path);

// Starts the programs chosen on the finish page.
void LaunchSelectedPrograms(SetupUiState& state);

// The text of the summary page.
std::string BuildSummaryText(SetupUiState& state);

// The command line of the Run value that finishes the installation after a restart: the
// installed SETUP.EXE (when the product keeps one), "ZORPFINISH" and the installation folder.
std::string FinishCommandLine(const SetupUiState& state);

// The text page's text: the type-110 resource up to its NUL.
std::string TextPageText(const SetupUiState& state, int number);

// Loads the component list's state pictures (strip 2 from bitmap::kMaintenanceStrip in the
// maintenance and removal runs, else bitmap::kComponentStrip).
void LoadStatePictures(SetupUiState& state, bool maintenanceStrip);

// Fills the stages this part of the installer provides: the page machine, the component
// table, the program-folder defaults, the state pictures, the start of the chosen programs and
// the removal's page.
void InstallPageStages(SetupUiState& state);

}  // namespace setup
