#pragma once
// The installer's program-wide state: set up by RunSetup and read by every other part of the
// installer by these names. One instance lives for the run; it is handed by reference.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/companion/companion_library.hpp"
#include "installer/components/component_item.hpp"
#include "installer/page_numbers.hpp"
#include "installer/progress_pages.hpp"
#include "platform/installer/dialogs.hpp"
#include "platform/installer/registry.hpp"
#include "platform/installer/settings.hpp"

class QWidget;

namespace setup {

struct SetupState;

// The run that the command line selects.
enum class RunKind {
  Maintenance,    // no argument
  Install,        // ZORPFINST <package>
  Finish,         // ZORPFINISH <InstallDir>
  RemoveConfirm,  // ZORPREMOVE: started from the uninstall entry
  RemoveByCopy,   // ZORPREMOVE <InstallDir> <process id>: the remover copy
  Refused,        // a line that matches none of the forms
};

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

// The stages that later parts of the installer provide (page machine, component model,
// extraction, registration, removal, install record). RunSetup and the folder check call
// them through here; an empty entry means the stage is not part of this build and is skipped
// with the neutral answer given beside it.
// The answer of StartRemover when a removal cannot begin; the user has been told why.
inline constexpr int kRemovalStopped = -1;

struct SetupStages {
  std::function<void(SetupState&, QWidget* owner)> NextDlg;  // start the page machine
  std::function<bool(SetupState&)> CheckPreviousInstall;     // true: go on
  std::function<void(SetupState&)> InitProgramFolder;
  std::function<void(SetupState&)> BuildComponentTable;
  // The component list's state pictures; with `maintenanceStrip` also the second strip
  // (bitmap::kMaintenanceStrip) of the maintenance and removal runs.
  std::function<void(SetupState&, bool maintenanceStrip)> LoadStatePictures;
  std::function<bool(SetupState&, unsigned flags)> ExtractPackage;  // true: accepted
  // remove 0 installs at `level` (1 re-registration, 2 add/remove, 3 full); else removes.
  std::function<void(SetupState&, int remove, int level)> RegisterInstallation;
  std::function<int(SetupState&, int kind)> ReadInstallRecord;     // -1: no record
  std::function<int(SetupState&, bool withLinks)> ReadInstallKey;  // kInstallKeyRead: key read
  std::function<int(SetupState&, bool copy)> StartRemover;         // 3 (kLevelAdmin): the remover took over
  std::function<void(SetupState&, int kind)> RunRemovalWithProgress;
  std::function<void(SetupState&)> LaunchSelectedPrograms;
};

struct SetupState {
  // The system services: folders and overrides, the registry store, message boxes.
  platform::Settings Settings;
  platform::Registry Registry{std::filesystem::path()};
  platform::Dialogs* Dialogs = nullptr;

  std::optional<CompanionLibrary> CompanionLib;
  RunKind Run = RunKind::Maintenance;

  std::string ProductName;
  std::string VersionSuffix;  // a blank and companion string 1
  bool RestartNeeded = false;

  // Folders (no trailing separator unless the system gives one, as TempDir does).
  std::string SupportDir;
  std::string SrcDir;
  std::string InstallDir;
  std::string WinDir;
  std::string TempDir;
  std::string UserName;
  std::string CommonFilesDir;
  std::string ProgramFilesDir;
  std::string FontDir;
  std::string WinSysDir;
  std::string WinSys16Dir;
  std::string DesktopDir;
  std::string ProgramsDir;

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

  // Setup types and selection.
  std::uint16_t SetupType = kSetupTypeFirst;
  // The component states that count as chosen: chosen or partly chosen, or installed while
  // an add/remove pass runs.
  std::uint16_t SelectionMask = component_state::kChoiceMask;
  std::uint16_t InstalledSetupType = 0;    // the setup type an install record names (add/remove run)
  std::vector<TComponentItem> Components;  // install run; ComponentCount = Components.size()
  SetupTypeTree TypeTree;                  // the tree LevelStack refers to
  std::array<LevelEntry, kLevelStackSize> LevelStack{};
  int LevelDepth = 0;
  SelectionTotals Totals;

  // Program folder and shortcut choices, user information.
  std::string ProgramFolder;
  bool MenuLinks = false;
  bool DesktopLinks = false;
  bool LinkChoiceHidden = false;
  std::string RegisteredUser;
  std::string RegisteredCompany;
  bool UserPageShown = false;  // the user page takes its defaults on its first opening only

  bool PreviousInstall = false;  // the product was registered before this run

  // Removal: folders that could not be removed so far, and whether anything was left behind.
  std::vector<std::string> DirsToRemove;
  bool RemovalIncomplete = false;
  std::int64_t RemovalStageTime = 0;    // when the last removal stage began (steady clock, ms)
  std::size_t StoreFailuresBefore = 0;  // the store's failed changes when the removal began

  // The installation folder and its check.
  bool InstallDirAccepted = false;
  bool DirChangedByUser = false;
  std::int64_t FreeSpace = 0;
  // What the install pass writes besides the components' files (the installer's own copies
  // and the install record), found by the measuring pass and counted into the space needed.
  std::int64_t OwnFilesBytes = 0;
  bool SetupTypeChanged = false;
  bool MeasuringDeferred = false;
  bool MeasureResult = false;  // outcome of the last measuring pass
  bool AskReadOnly = true;     // ask before overwriting a read-only file

  // The running program's full path (the Run value that finishes after a restart names it).
  std::string ProgramPath;
  // The pictures of the component list (state strip and component strip), loaded per run.
  std::shared_ptr<struct StatePictures> Pictures;

  SetupStages Stages;
  // What registration and removal show on the pages (empty: nothing is shown).
  RegistrationPages RegistrationPage;
  RemovalPages RemovalPage;
};

}  // namespace setup
