#include "installer/ui/run_setup.hpp"

#include <QApplication>
#include <QScreen>

#include <memory>
#include <optional>

#include "installer/companion/string_ids.hpp"
#include "installer/engine/command_line.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/services.hpp"
#include "installer/engine/text_format.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/install_dir.hpp"
#include "installer/ui/main_window.hpp"
#include "installer/ui/messages.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"
#include "platform/installer/restart_request.hpp"

namespace setup {
namespace {

namespace box = platform::box;
using platform::RootKey;

constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string RegistryText(const SetupUiState& state, RootKey root, const char* key, const char* name) {
  const auto value = state.Registry.value(root, key, name);
  return value ? platform::asString(*value).value_or(std::string()) : std::string();
}

int StartRemover(SetupUiState& state, bool copy) {
  return state.Stages.StartRemover ? state.Stages.StartRemover(state, copy) : 0;
}

void RunRemoval(SetupUiState& state, int kind) {
  if (state.Pages.RunRemovalWithProgress) state.Pages.RunRemovalWithProgress(state, kind);
}

void LaunchSelectedPrograms(SetupUiState& state) {
  if (state.Pages.LaunchSelectedPrograms) state.Pages.LaunchSelectedPrograms(state);
}

// The confirmation of a removal started from the uninstall entry: true for Yes.
bool ConfirmRemoval(SetupUiState& state) {
  const std::string question = state.CompanionLib->StringOrEmpty(text::kRemovalQuestion);
  const std::size_t bar = question.find('|');
  const std::string caption = bar == std::string::npos ? std::string(platform::kSetupCaption) : question.substr(0, bar);
  const std::string text = FormatPercentOne(bar == std::string::npos ? question : question.substr(bar + 1), state.ProductName);
  return state.Dialogs->messageBox(nullptr, text, caption, box::kYesNoCancel | box::kIconQuestion) == box::kIdYes;
}

// What the last page decided, once the message loop has ended.
void FinishRun(SetupUiState& state, std::unique_ptr<SetupMainWindow>& window) {
  const unsigned choice = state.FinishOptions & kFinishChoiceMask;
  if (state.PageNo == kPageRestart && (state.FinishOptions & kFinishRestartNow)) {
    if (window) window->showMinimized();
    platform::requestRestart(state.Registry, *state.Dialogs, window.get());
  } else if (state.PageNo == kPageFinish && choice != 0) {
    LaunchSelectedPrograms(state);
    if (!state.SrcDir.empty()) StartRemover(state, false);
  } else if (state.PageNo == kPageMaintenance && choice == kFinishRemove) {
    const int kind = StartRemover(state, true);
    if (kind != kLevelAdmin && kind != kRemovalStopped) {
      window.reset();
      state.MainWindow = nullptr;
      state.PageDialog = nullptr;
      RunRemoval(state, kind);
    }
  } else if (state.PageNo == kPageMaintenance && choice == kFinishModify) {
    if (state.Stages.ReadInstallRecord) state.Stages.ReadInstallRecord(state, kLevelRegistry);
    if (state.CompanionLib->HasResource(kDialogResource, kPageDialogBase + kPageProgramFolder)) {
      const bool keyRead = state.Stages.ReadInstallKey && (state.Stages.ReadInstallKey(state, true) & kInstallKeyRead);
      state.PageNo = keyRead || state.ProgramsDir.empty() ? kPageProgramFolder : kPageComponents;
    } else {
      state.PageNo = kPageProgramFolder;
    }
    state.ModifyRun = true;
    if (state.Pages.NextDlg) state.Pages.NextDlg(state, window.get());
    QApplication::exec();
    if (state.PageNo == kPageFinish && (state.FinishOptions & kFinishChoiceMask) != 0) LaunchSelectedPrograms(state);
  } else if (!state.SrcDir.empty()) {
    StartRemover(state, false);
  }
}

}  // namespace

void GatherFolders(SetupUiState& state) {
  const platform::SpecialFolders& folders = state.Settings.folders;
  state.WinDir = folders.windows;
  state.TempDir = folders.temp;
  state.WinSys16Dir = folders.system;
  state.WinSysDir = folders.system;
  // The NT family's system folder less its last two characters (".../system32" -> ".../system").
  if (state.Settings.family == platform::Family::NT && state.WinSysDir.size() >= 2)
    state.WinSysDir.resize(state.WinSysDir.size() - 2);
  state.UserName = platform::userName();
  if (state.UserName.empty()) state.UserName = "User";
  state.CommonFilesDir = RegistryText(state, RootKey::LocalMachine, kCurrentVersionKey, "CommonFilesDir");
  state.ProgramFilesDir = RegistryText(state, RootKey::LocalMachine, kCurrentVersionKey, "ProgramFilesDir");
  state.FontDir = RegistryText(state, RootKey::CurrentUser, kShellFoldersKey, "Fonts");
  state.DesktopDir = RegistryText(state, RootKey::CurrentUser, kShellFoldersKey, "Desktop");
  state.ProgramsDir = RegistryText(state, RootKey::CurrentUser, kShellFoldersKey, "Programs");
}

namespace {

// A store that cannot be used (its lock held by another program past the wait, or its folder
// not this user's) stops the run before anything is read from it or changed: false. A store
// file that cannot be read is named once here; it is left as it is for the user to look at
// (nothing is recorded in it). A removal names it itself, with the damaged line, when it stops
// before taking anything away.
bool PrepareRegistryStore(SetupUiState& state, const std::string& programPath, bool removalRun) {
  if (const platform::ErrorCode access = state.Registry.checkAccess()) {
    state.Dialogs->messageBox(nullptr,
                              "The registry store cannot be used: " + platform::systemErrorText(access) + "\n" +
                                  state.Registry.folder().string(),
                              platform::kSetupCaption, box::kIconError);
    return false;
  }
  for (const RootKey root : {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine, RootKey::Users,
                             RootKey::CurrentConfig, RootKey::DynData}) {
    if (!removalRun && state.Registry.isDamaged(root))
      state.Dialogs->messageBox(nullptr, "The registry store file is damaged and is left as it is:\n" + state.Registry.fileOf(root).string(),
                                platform::kSetupCaption, box::kIconError);
  }
  // What an earlier run left for the restart is done first, except for this program's own
  // files (the remover's are scheduled for deletion before it starts); the registry gets the
  // folders the system would hold there.
  platform::applyRestartWork(state.Registry, state.Settings, {programPath, CompanionPathFor(programPath)});
  platform::publishSpecialFolders(state.Registry, state.Settings);
  return true;
}

// 1. The companion library beside the program, and 2. the product texts; false when the
// library cannot be loaded (the user has been told).
bool LoadProduct(SetupUiState& state, const std::string& programPath) {
  state.ProgramPath = programPath;
  state.SupportDir = std::filesystem::path(programPath).parent_path().string();
  const std::filesystem::path libraryPath = CompanionPathFor(programPath);
  try {
    state.CompanionLib = CompanionLibrary::Load(libraryPath);
  } catch (const CompanionLoadError& e) {
    // One box that says what failed, the library and why; never the system's text or the
    // path alone.
    const std::string reason = e.code() != 0 ? platform::systemErrorText(platform::fromErrno(e.code())) : e.what();
    state.Dialogs->messageBox(nullptr,
                              InUserLanguage("Setup cannot load its library:\n", "Setup kann seine Bibliothek nicht laden:\n") +
                                  libraryPath.string() + "\n\n" + reason,
                              platform::kSetupCaption, box::kIconError);
    StartRemover(state, false);
    return false;
  }
  state.RestartNeeded = state.CompanionLib->String(text::kRestartAlways).has_value();
  state.ProductName = state.CompanionLib->StringOrEmpty(text::kProductName);
  state.VersionSuffix = " " + state.CompanionLib->StringOrEmpty(text::kVersion);
  return true;
}

// 3. and 4. A line that is refused, and the confirmation of a removal started from the
// uninstall entry: the exit code when the run ends here.
std::optional<int> RefuseOrConfirm(SetupUiState& state, const CommandLine& line, const std::vector<std::string>& arguments) {
  if (line.Run == RunKind::Refused) {
    std::string shown;
    for (const std::string& argument : arguments) shown += (shown.empty() ? "" : " ") + argument;
    state.Dialogs->messageBox(nullptr,
                              platform::systemErrorText(platform::error::kInvalidParameter) + "\n\n" + shown,
                              platform::kSetupCaption, box::kIconError);
    return 1;
  }
  if (line.Run == RunKind::RemoveConfirm) {
    if (!ConfirmRemoval(state)) return 0;
    const int kind = StartRemover(state, true);
    if (kind == kRemovalStopped) return 1;
    if (kind == kLevelAdmin) return 0;
    state.RemovalKind = kind;
  }
  return std::nullopt;
}

// 8. The main window, shown (not in a removal run).
std::unique_ptr<SetupMainWindow> OpenMainWindow(SetupUiState& state) {
  const auto options = state.CompanionLib->String(text::kWindowOptions);
  state.WindowOptions =
      options && !options->empty() ? static_cast<std::uint16_t>(static_cast<unsigned char>(options->front()) - 1) : 0;
  auto window = std::make_unique<SetupMainWindow>(state);
  state.MainWindow = window.get();
  if (state.WindowOptions & kWindowMaximised) window->showMaximized();
  else window->show();
  QApplication::processEvents();
  return window;
}

// 11. What each run does before the page machine starts: the exit code when the run ends
// here (a removal runs to its end).
std::optional<int> StartRun(SetupUiState& state, const CommandLine& line) {
  switch (line.Run) {
    case RunKind::Install:
      state.SrcDir = line.SrcDir;
      if (!InitInstallDir(state)) return 0;
      ProposeEarlierInstallation(state);
      if (state.Stages.InitProgramFolder) state.Stages.InitProgramFolder(state);
      if (state.Stages.BuildComponentTable) state.Stages.BuildComponentTable(state);
      if (state.Pages.LoadStatePictures) state.Pages.LoadStatePictures(state, false);
      return std::nullopt;
    case RunKind::RemoveByCopy:
      state.InstallDir = line.InstallDir;
      platform::waitForProcess(static_cast<platform::ProcessId>(line.ProcessId));
      RunRemoval(state, kLevelAdmin);
      return 0;
    case RunKind::RemoveConfirm:
      // The removal's folder is the installed installer's (StartRemover found it).
      if (state.InstallDir.empty()) state.InstallDir = state.SupportDir;
      RunRemoval(state, state.RemovalKind);
      return 0;
    case RunKind::Maintenance:
      state.InstallDir = state.SupportDir;
      return std::nullopt;
    case RunKind::Finish:
      platform::deleteRunEntry(state.Registry, state.Settings, state.ProductName + "-Setup");
      return std::nullopt;
    case RunKind::Refused:
      return std::nullopt;
  }
  return std::nullopt;
}

int RunSetupSteps(SetupUiState& state, const std::string& programPath, const std::vector<std::string>& arguments) {
  const bool removalRun = !arguments.empty() && arguments[0] == "ZORPREMOVE";
  if (!PrepareRegistryStore(state, programPath, removalRun)) return 1;
  if (!LoadProduct(state, programPath)) return 1;

  const CommandLine line = ParseCommandLine(arguments);
  state.Run = line.Run;
  if (const auto ended = RefuseOrConfirm(state, line, arguments)) return *ended;
  state.PageNo = StartPage(line.Run);
  if (line.Run == RunKind::Finish) state.InstallDir = line.InstallDir;

  // 7. Pages are centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    state.PageCentreX = screen->geometry().width() / 2;
    state.PageCentreY = screen->geometry().height() / 2;
  }

  const bool removal = line.Run == RunKind::RemoveConfirm || line.Run == RunKind::RemoveByCopy;
  std::unique_ptr<SetupMainWindow> window;
  if (!removal) window = OpenMainWindow(state);

  // 9. The maintenance and removal runs show the second picture strip.
  if ((line.Run == RunKind::Maintenance || removal) && state.Pages.LoadStatePictures)
    state.Pages.LoadStatePictures(state, true);

  // 10. Folders for the placeholders.
  GatherFolders(state);

  if (const auto ended = StartRun(state, line)) return *ended;

  // 12. The start timer's first tick starts the page machine.
  window->StartTimer();
  QApplication::exec();
  if (window->EndedAtStart()) return 0;

  // 13. What the last page decided.
  FinishRun(state, window);
  return 0;
}

}  // namespace

int RunSetup(SetupUiState& state, const std::string& programPath, const std::vector<std::string>& arguments) {
  try {
    return RunSetupSteps(state, programPath, arguments);
  } catch (const CompanionFormatError& e) {
    // A resource of the companion library that cannot be read ends the run with its reason.
    state.MainWindow = nullptr;
    state.PageDialog = nullptr;
    state.Dialogs->messageBox(nullptr, std::string(e.what()) + "\n\n" + CompanionPathFor(programPath).string(),
                              platform::kSetupCaption, box::kIconError);
    return 1;
  }
}

}  // namespace setup
