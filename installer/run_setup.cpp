#include "installer/run_setup.hpp"

#include <QApplication>
#include <QScreen>

#include <memory>

#include "installer/command_line.hpp"
#include "installer/companion/string_ids.hpp"
#include "installer/install_dir.hpp"
#include "installer/text_format.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/main_window.hpp"
#include "installer/ui/messages.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"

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
  const unsigned choice = state.FinishOptions & 3;
  if (state.PageNo == kPageRestart && (state.FinishOptions & 4)) {
    if (window) window->showMinimized();
    platform::requestRestart(state.Registry, *state.Dialogs, window.get());
  } else if (state.PageNo == kPageFinish && choice != 0) {
    LaunchSelectedPrograms(state);
    if (!state.SrcDir.empty()) StartRemover(state, false);
  } else if (state.PageNo == kPageMaintenance && choice == 2) {
    const int kind = StartRemover(state, true);
    if (kind != 3 && kind != kRemovalStopped) {
      window.reset();
      state.MainWindow = nullptr;
      state.PageDialog = nullptr;
      RunRemoval(state, kind);
    }
  } else if (state.PageNo == kPageMaintenance && choice == 1) {
    if (state.Stages.ReadInstallRecord) state.Stages.ReadInstallRecord(state, 1);
    if (state.CompanionLib->HasResource(kDialogResource, kPageDialogBase + kPageProgramFolder)) {
      const bool keyRead = state.Stages.ReadInstallKey && (state.Stages.ReadInstallKey(state, true) & 4);
      state.PageNo = keyRead || state.ProgramsDir.empty() ? kPageProgramFolder : kPageComponents;
    } else {
      state.PageNo = kPageProgramFolder;
    }
    state.ModifyRun = true;
    if (state.Pages.NextDlg) state.Pages.NextDlg(state, window.get());
    QApplication::exec();
    if (state.PageNo == kPageFinish && (state.FinishOptions & 3) != 0) LaunchSelectedPrograms(state);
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

int RunSetupSteps(SetupUiState& state, const std::string& programPath, const std::vector<std::string>& arguments) {
  // A store file that cannot be read is named once here; it is left as it is for the user
  // to look at (nothing is recorded in it). A removal names it itself, with the damaged line,
  // when it stops before taking anything away.
  const bool removalRun = !arguments.empty() && arguments[0] == "ZORPREMOVE";
  // A store that cannot be used (its lock held by another program past the wait, or its
  // folder not this user's) stops the run before anything is read from it or changed.
  if (const platform::ErrorCode access = state.Registry.checkAccess()) {
    state.Dialogs->messageBox(nullptr, platform::systemErrorText(access) + "\n" + state.Registry.folder().string(),
                              platform::kSetupCaption, box::kIconError);
    return 1;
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

  // 1. The companion library beside the program.
  state.ProgramPath = programPath;
  state.SupportDir = std::filesystem::path(programPath).parent_path().string();
  const std::filesystem::path libraryPath = CompanionPathFor(programPath);
  try {
    state.CompanionLib = CompanionLibrary::Load(libraryPath);
  } catch (const CompanionLoadError& e) {
    if (e.code() != 0) ShowSystemError(state, nullptr, platform::fromErrno(e.code()));
    else state.Dialogs->messageBox(nullptr, e.what(), platform::kSetupCaption, box::kIconError);
    state.Dialogs->messageBox(nullptr, libraryPath.string(), {}, box::kOk);
    StartRemover(state, false);
    return 1;
  }

  // 2. Product texts.
  state.RestartNeeded = state.CompanionLib->String(text::kRestartAlways).has_value();
  state.ProductName = state.CompanionLib->StringOrEmpty(text::kProductName);
  state.VersionSuffix = " " + state.CompanionLib->StringOrEmpty(text::kVersion);

  // 3. and 4. The run.
  const CommandLine line = ParseCommandLine(arguments);
  state.Run = line.Run;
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
    if (kind == 3) return 0;
    state.RemovalKind = kind;
  }
  state.PageNo = StartPage(line.Run);
  if (line.Run == RunKind::Finish) state.InstallDir = line.InstallDir;

  // 7. Pages are centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    state.PageCentreX = screen->geometry().width() / 2;
    state.PageCentreY = screen->geometry().height() / 2;
  }

  // 8. The main window (not in a removal run).
  const bool removal = line.Run == RunKind::RemoveConfirm || line.Run == RunKind::RemoveByCopy;
  std::unique_ptr<SetupMainWindow> window;
  if (!removal) {
    const auto options = state.CompanionLib->String(text::kWindowOptions);
    state.WindowOptions =
        options && !options->empty() ? static_cast<std::uint16_t>(static_cast<unsigned char>(options->front()) - 1) : 0;
    window = std::make_unique<SetupMainWindow>(state);
    state.MainWindow = window.get();
    if (state.WindowOptions & 1) window->showMaximized();
    else window->show();
    QApplication::processEvents();
  }

  // 9. The maintenance and removal runs show the second picture strip.
  if ((line.Run == RunKind::Maintenance || removal) && state.Pages.LoadStatePictures)
    state.Pages.LoadStatePictures(state, true);

  // 10. Folders for the placeholders.
  GatherFolders(state);

  // 11. By run.
  switch (line.Run) {
    case RunKind::Install:
      state.SrcDir = line.SrcDir;
      if (!InitInstallDir(state)) return 0;
      ProposeEarlierInstallation(state);
      if (state.Stages.InitProgramFolder) state.Stages.InitProgramFolder(state);
      if (state.Stages.BuildComponentTable) state.Stages.BuildComponentTable(state);
      if (state.Pages.LoadStatePictures) state.Pages.LoadStatePictures(state, false);
      break;
    case RunKind::RemoveByCopy:
      state.InstallDir = line.InstallDir;
      platform::waitForProcess(static_cast<platform::ProcessId>(line.ProcessId));
      RunRemoval(state, 3);
      return 0;
    case RunKind::RemoveConfirm:
      // The removal's folder is the installed installer's (StartRemover found it).
      if (state.InstallDir.empty()) state.InstallDir = state.SupportDir;
      RunRemoval(state, state.RemovalKind);
      return 0;
    case RunKind::Maintenance:
      state.InstallDir = state.SupportDir;
      break;
    case RunKind::Finish:
      platform::deleteRunEntry(state.Registry, state.Settings, state.ProductName + "-Setup");
      break;
    case RunKind::Refused:
      break;
  }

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
