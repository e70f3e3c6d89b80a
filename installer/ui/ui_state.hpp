#pragma once
// The installer's program-wide state as the front end holds it: the engine's SetupState and,
// beside it, the windows, the page machine and the message boxes. One instance lives for the
// run and is handed by reference; the engine's functions are handed its SetupState part.

#include <cstdint>
#include <functional>
#include <memory>

#include "installer/engine/state.hpp"
#include "installer/ui/pages/page_numbers.hpp"
#include "platform/installer/dialogs.hpp"

class QWidget;

namespace setup {

// The bits of `FinishOptions`. Bits 0-1 hold the programs the finish page starts, or on the
// maintenance page the choice between modify and remove; bit 2 is the restart page's restart now.
inline constexpr unsigned kFinishProgram1 = 0x1;  // start program 1 (companion string 3)
inline constexpr unsigned kFinishProgram2 = 0x2;  // start program 2 (companion string 4)
inline constexpr unsigned kFinishChoiceMask = 0x3;
inline constexpr unsigned kFinishModify = 0x1;  // maintenance choice: modify the installation
inline constexpr unsigned kFinishRemove = 0x2;  // maintenance choice: remove it
inline constexpr unsigned kFinishRestartNow = 0x4;
// The bit of the finish page's program `program` (1 or 2).
constexpr unsigned FinishProgramBit(unsigned program) { return kFinishProgram1 << (program - 1); }

// The bits of `WindowOptions` (companion string 15).
inline constexpr std::uint16_t kWindowMaximised = 0x1;  // shown maximised; without kWindowMovable also on top
inline constexpr std::uint16_t kWindowMovable = 0x2;    // a maximise box; the window can be moved and sized

struct SetupUiState;

// The front end's stages. RunSetup calls them through here; an empty entry is skipped.
struct PageStages {
  std::function<void(SetupUiState&, QWidget* owner)> NextDlg;  // start the page machine
  // The component list's state pictures; with `maintenanceStrip` also the second strip
  // (bitmap::kMaintenanceStrip) of the maintenance and removal runs.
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
  unsigned FinishOptions = kFinishRestartNow;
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
