#pragma once
// The installer's program-wide state as the front end holds it: the engine's SetupState and,
// beside it, the windows, the page machine and the message boxes. One instance lives for the
// run and is handed by reference; the engine's functions are handed its SetupState part.

#include <cstdint>
#include <functional>
#include <memory>

#include "installer/state.hpp"
#include "installer/ui/page_numbers.hpp"
#include "platform/installer/dialogs.hpp"

class QWidget;

namespace setup {

struct SetupUiState;

// The front end's stages. RunSetup calls them through here; an empty entry is skipped.
struct PageStages {
  std::function<void(SetupUiState&, QWidget* owner)> NextDlg;  // start the page machine
  // The component list's state pictures; with `maintenanceStrip` also the second strip
  // (companion bitmap 102) of the maintenance and removal runs.
  std::function<void(SetupUiState&, bool maintenanceStrip)> LoadStatePictures;
  std::function<void(SetupUiState&, int kind)> RunRemovalWithProgress;
  std::function<void(SetupUiState&)> LaunchSelectedPrograms;
};

struct SetupUiState : SetupState {
  platform::Dialogs* Dialogs = nullptr;  // message boxes and the folder browser

  // Windows and the page machine.
  QWidget* MainWindow = nullptr;
  QWidget* PageDialog = nullptr;
  QWidget* ProgressPage = nullptr;
  int PageNo = kPageNone;
  int FirstPage = kPageNone;
  std::uint16_t WindowOptions = 0;
  unsigned FinishOptions = 4;
  bool ModifyRun = false;
  int RemovalKind = 0;
  int PageCentreX = 0;  // pages are centred on this point of the screen
  int PageCentreY = 0;
  bool UserPageShown = false;         // the user page takes its defaults on its first opening only
  std::int64_t RemovalStageTime = 0;  // when the removal page showed its last stage (steady clock, ms)

  // The pictures of the component list (state strip and component strip), loaded per run.
  std::shared_ptr<struct StatePictures> Pictures;

  PageStages Pages;
};

}  // namespace setup
