#pragma once
// The engine's part of the installer's program-wide state: set up by RunSetup and read by
// every part of the installer by these names. The front end's part (its windows and the page
// machine) is SetupUiState (installer/ui/ui_state.hpp), which holds this one; the program
// keeps one for the run and hands it by reference. The engine sees only this part and knows
// no window and no page: it tells and asks the user through Events and Questions.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/companion/companion_library.hpp"
#include "installer/engine/components/component_item.hpp"
#include "installer/engine/events.hpp"
#include "platform/installer/registry.hpp"
#include "platform/installer/settings.hpp"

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

// The answer of StartRemover when a removal cannot begin; the user has been told why.
inline constexpr int kRemovalStopped = -1;

// The engine's stages (component model, extraction, registration, removal, install record).
// RunSetup, the page machine and the folder check call them through here; an empty entry
// means the stage is not part of this build and is skipped with the neutral answer given
// beside it. The front end's own stages are PageStages (installer/ui/ui_state.hpp).
struct SetupStages {
  std::function<bool(SetupState&)> CheckPreviousInstall;  // true: go on
  std::function<void(SetupState&)> InitProgramFolder;
  std::function<void(SetupState&)> BuildComponentTable;
  std::function<bool(SetupState&, unsigned flags)> ExtractPackage;  // true: accepted
  // remove 0 installs at `level` (1 re-registration, 2 add/remove, 3 full); else removes.
  std::function<void(SetupState&, int remove, int level)> RegisterInstallation;
  std::function<int(SetupState&, int kind)> ReadInstallRecord;     // -1: no record
  std::function<int(SetupState&, bool withLinks)> ReadInstallKey;  // kInstallKeyRead: key read
  std::function<int(SetupState&, bool copy)> StartRemover;         // 3 (kLevelAdmin): the remover took over
};

struct SetupState {
  // The system services: folders and overrides, the registry store.
  platform::Settings Settings;
  platform::Registry Registry{std::filesystem::path()};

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

  bool PreviousInstall = false;  // the product was registered before this run

  // Removal: folders that could not be removed so far, and whether anything was left behind.
  std::vector<std::string> DirsToRemove;
  bool RemovalIncomplete = false;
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

  SetupStages Stages;
  // What the engine tells the user and asks them (empty: nothing is shown).
  EngineEvents Events;
  EngineQuestions Questions;
};

}  // namespace setup
