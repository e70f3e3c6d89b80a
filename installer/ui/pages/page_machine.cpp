/*
 * Runs the wizard's page sequence. NextDlg steps PageNo in one direction, passing over pages
 * without a template or that do not apply. Between pages it calls PerformStepTransition, which
 * checks the folder and, at one boundary, runs the extraction and the registration. CreatePage
 * then loads the new template, gives it a controller, and the old page is destroyed. While the
 * extraction runs inside NextDlg, the preparation page doubles as the progress page. All shared
 * state lives in SetupUiState: PageNo, PageDialog, ProgressPage, FirstPage, the selection mask and
 * the stage callbacks, which InstallPageStages fills.
 */
#include "installer/ui/pages/page_machine.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/exports.h"
#include "installer/companion/string_ids.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/engine/services.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/install_dir.hpp"
#include "installer/ui/messages.hpp"
#include "installer/ui/pages/component_page.hpp"
#include "installer/ui/pages/page.hpp"
#include "installer/ui/pages/removal_page.hpp"
#include "installer/ui/picture_effects.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/shell.hpp"

namespace setup {
namespace {

namespace box = platform::box;

// Limits: the summary keeps at most 511 characters, the browse title 47 and each program entry
// 255.
constexpr std::size_t kSummaryBytes = 512;
constexpr std::size_t kBrowseTitle = 47;
constexpr std::size_t kProgramText = 255;

// Dereferences CompanionLib, so it must be set before any page moves.
bool HasDialog(const SetupUiState& state, int id) {
  return state.CompanionLib->HasResource(kDialogResource, static_cast<std::uint32_t>(id));
}

// Page 7 only for the setup types that let the user choose components.
bool PageApplies(const SetupUiState& state, int pageNo) {
  return pageNo != kPageComponents || ComponentPageApplies(state);
}

// Clears every state pointer to the page before its deletion, so later code cannot reach a deleted
// widget through state.
void DestroyPage(SetupUiState& state, QWidget* page) {
  if (page == nullptr) return;
  if (state.ProgressPage == page) state.ProgressPage = nullptr;
  if (state.PageDialog == page) state.PageDialog = nullptr;
  page->hide();
  page->deleteLater();  // the page may be in the middle of its own button's handling
}

// Loads template kPageDialogBase + PageNo under `parent`; null when it is absent or malformed.
QWidget* CreatePage(SetupUiState& state, QWidget* parent) {
  QWidget* page = nullptr;
  try {
    page = LoadCompanionDialog(*state.CompanionLib, static_cast<std::uint32_t>(kPageDialogBase + state.PageNo), parent);
  } catch (const CompanionFormatError&) {
    return nullptr;
  }
  if (page == nullptr) return nullptr;
  page->setProperty("pageNo", state.PageNo);
  PageController* controller = state.PageNo == kPageComponents
                                   ? new ComponentPage(state, page, state.PageNo, parent)
                                   : new PageController(state, page, state.PageNo, parent);
  // Set before Open, so code run while the page opens finds it through state.PageDialog.
  state.PageDialog = page;
  controller->Open();
  return page;
}

void CallAfterInstall(SetupUiState& state, QWidget* parent) {
  if (auto after = state.CompanionLib->ExportAs<ZorpAfterInstallProc>("ZORPAfterInstallProc")) {
    // A non-zero return from the after-install export means a restart is needed; without the
    // export nothing changes.
    if (after(parent, ExpandPlaceholdersForCompanion, &state) != 0) state.RestartNeeded = true;
  }
}

}  // namespace

// Queued, so the exit happens only after the current handler returns to the event loop, letting a
// page's button handling finish first.
void PostQuit(int code) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
      Qt::QueuedConnection);
}

void CenterPage(SetupUiState& state, QWidget* page) {
  const QSize size = page->size();
  // For example, a 400×300 page with the centre at (640,480) moves to (440,330).
  page->move(state.PageCentreX - size.width() / 2, state.PageCentreY - size.height() / 2);
  page->show();
  page->raise();
}

void NextDlg(SetupUiState& state, int direction, QWidget* parent) {
  int old = state.PageNo;
  QWidget* previous = nullptr;
  // Each pass moves PageNo by `direction`; `continue` goes to the loop test, so the walk stops
  // once PageNo leaves kPageNone..kPageFinish-1.
  do {
    // Leaving the restart page in either direction first runs the after-install export and hides
    // any progress page.
    if (state.PageNo == kPageRestart) {
      CallAfterInstall(state, parent);
      if (state.ProgressPage != nullptr) state.ProgressPage->hide();
    }
    state.PageNo += direction;
    if (!PageApplies(state, state.PageNo) || !HasDialog(state, kPageDialogBase + state.PageNo)) continue;

    previous = state.PageDialog;
    // Only moves within the wizard run the step work; FirstPage records the first page that got
    // here after the opening.
    if (state.PageNo <= kPageFinish) {
      if (state.FirstPage < kPageOpening) state.FirstPage = state.PageNo;
      const int step = PerformStepTransition(state, old, state.PageNo);
      // kStepStay undoes the move: PageNo and PageDialog go back and the old page stays shown.
      if (step == kStepStay) {
        state.PageNo = old;
        state.PageDialog = previous;
        return;
      }
      if (step == kStepEndRun) {
        PostQuit(1);
        return;
      }
    }
    // Pages a run does not show: the summary, after-extraction and restart pages in a modify run,
    // and the restart page when no restart is needed. `old` moves on so the next transition starts
    // from the page passed over.
    if ((state.ModifyRun && (state.PageNo == kPageSummary || state.PageNo == kPageAfterExtraction || state.PageNo == kPageRestart)) ||
        (state.PageNo == kPageRestart && !state.RestartNeeded)) {
      old = state.PageNo;
      continue;
    }

    QWidget* page = CreatePage(state, parent);
    if (page == nullptr) {
      state.PageDialog = previous;
      state.Dialogs->messageBox(parent, "Window creation error in NextDlg", platform::kSetupCaption, box::kOk);
      PostQuit(1);
      return;
    }
    // The new page shows before the old one goes, so the window is never left without a page.
    CenterPage(state, page);
    DestroyPage(state, previous);
    state.PageDialog = page;

    if (state.PageNo != kPagePreparation && state.PageNo != kPageAfterExtraction) return;
    // The preparation page becomes the progress page and PageNo jumps to the after-extraction
    // number, so the next pass goes on to the restart page and the after-extraction page is not
    // shown; that page, used when the preparation page is absent, carries no progress.
    if (state.PageNo == kPagePreparation) {
      state.ProgressPage = page;
      state.PageNo = kPageAfterExtraction;
    } else {
      state.ProgressPage = nullptr;
    }
    // Runs the extraction and registration while this page shows (summary to kPageExtraction); any
    // result but go on ends the run with code 1.
    if (PerformStepTransition(state, kPageSummary, kPageExtraction) != kStepGoOn) {
      PostQuit(1);
      return;
    }
    old = state.PageNo;
    // Cleared so that reaching the end by passing over pages does not destroy the page just shown.
    previous = nullptr;
  } while (state.PageNo >= kPageNone && state.PageNo < kPageFinish);

  // Past the maintenance page, no step work runs here.
  if (state.PageNo > kPageMaintenance) return;
  PerformStepTransition(state, old, state.PageNo);
  if (state.PageNo == kPageFinish) {
    // The sequence ran past its last page.
    DestroyPage(state, previous);
    // The before-exit export, when present, runs before the run ends with code 0.
    if (auto beforeExit = state.CompanionLib->ExportAs<ZorpBeforeExitProc>("ZORPBeforeExit")) beforeExit(parent);
    PostQuit(0);
  }
}

int PerformStepTransition(SetupUiState& state, int from, int to) {
  // A step past the setup-type page from before the folder page checks the folder. Cancel is
  // offered unless the first page shown lay between the information and setup-type pages, path
  // checks are skipped once the folder was accepted, and measuring is skipped once a result
  // exists.
  if (to > kPageSetupType && from < kPageFolder) {
    // The folder pages were passed over: the folder is checked now.
    unsigned flags = (state.FirstPage >= kPageInformation && state.FirstPage <= kPageSetupType) ? 0 : validate::kAskCancel;
    if (state.InstallDirAccepted) flags |= validate::kSkipPathChecks;
    if (state.MeasureResult) flags |= validate::kNoMeasuring;
    if (!ValidateInstallDir(state, state.InstallDir, flags)) return kStepStay;
  }
  // The install work runs only on a step beyond the last page before it (preparation in a modify
  // run, after-extraction otherwise) that starts outside preparation..finish. For example, summary
  // 9 to 255 qualifies, while 11 to 12 does not, so one forward pass runs it once.
  if (to > (state.ModifyRun ? kPagePreparation : kPageAfterExtraction) &&
      !(from >= kPagePreparation && from <= kPageFinish)) {
    // The current page is hidden unless this is the extraction step, whose page shows the
    // progress.
    if (to != kPageExtraction && state.PageDialog != nullptr) {
      state.PageDialog->hide();
      state.PageDialog = nullptr;
    }
    if (state.ModifyRun) {
      if (state.Stages.RegisterInstallation) state.Stages.RegisterInstallation(state, 0, kLevelRegistry);
    } else {
      const bool modify = state.SetupType == kSetupTypeModify;
      // A modify setup type extracts with the installed components as the selection; the mask goes
      // back to kChoiceMask before a failed extraction returns and at the end.
      if (modify) state.SelectionMask = component_state::kInstalled;
      // A missing extraction stage counts as success.
      const bool extracted =
          !state.Stages.ExtractPackage || state.Stages.ExtractPackage(state, modify ? validate::kModifyPass : 0);
      if (!extracted) {
        state.SelectionMask = component_state::kChoiceMask;
        return kStepEndRun;
      }
      const std::size_t storeFailures = state.Registry.failedChanges();
      if (state.Stages.RegisterInstallation)
        state.Stages.RegisterInstallation(state, 0, modify ? kLevelSystem : kLevelAdmin);
      // Failure is seen as growth in the count of failed store changes; for example, 2 before the
      // registration and 3 after.
      if (state.Registry.failedChanges() > storeFailures) {
        // Registered in part: the finish page would report a success. The files stay, with
        // their record, for a removal by the uninstall entry; a first installation that no
        // entry names goes again (an earlier one keeps its own entry).
        const platform::ErrorCode reason = state.Registry.lastFailedChange();
        // Only a first, non-modify installation with no uninstall entry is taken back; the
        // short-circuit order runs TakeBackInstallation only then.
        const bool takenBack = !modify && !state.PreviousInstall && UninstallEntryMissing(state) && TakeBackInstallation(state);
        state.Dialogs->messageBox(state.MainWindow,
                                  platform::systemErrorText(reason) + "\n" + state.Registry.folder().string() +
                                      "\n\nThe installation could not be registered." +
                                      (takenBack ? "\n" + NotCompletedText(true) : std::string()),
                                  platform::kSetupCaption, box::kIconError);
        return kStepEndRun;
      }
    }
  }
  state.SelectionMask = component_state::kChoiceMask;
  return kStepGoOn;
}

int ConfirmDialog(SetupUiState& state, int id, QWidget* owner, std::optional<std::string> argument) {
  QWidget* widget = nullptr;
  try {
    widget = LoadCompanionDialog(*state.CompanionLib, static_cast<std::uint32_t>(id), owner);
  } catch (const CompanionFormatError&) {
    widget = nullptr;
  }
  // A template that is not a QDialog is deleted and gives -1.
  auto* dialog = qobject_cast<QDialog*>(widget);
  if (dialog == nullptr) {
    delete widget;
    return -1;
  }
  dialog->setProperty("dialogId", id);
  // The file name goes into kFileName, which is then left out of the product-name pass so it keeps
  // the file.
  if (argument) FormatItemText(state, item::kFileName, *argument, dialog);
  else FormatItemText(state, item::kIntro, std::nullopt, dialog);
  FormatPageTexts(state, dialog, {item::kFileName});
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    const QVariant number = button->property(kControlIdProperty);
    if (!number.isValid()) continue;
    const int value = number.toInt();
    if (value == item::kDontAskAgain) {
      QObject::connect(button, &QAbstractButton::clicked, dialog,
                       [&state, button] { state.AskReadOnly = !button->isChecked(); });
    } else if (value < item::kDontAskAgain) {
      QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, value] { dialog->done(value); });
    }
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
  const int result = dialog->exec();
  delete dialog;
  // Results of 0 or below (Esc, closing, or a button numbered 0) become kCancel; a button numbered
  // 1 returns 1.
  return result <= 0 ? item::kCancel : result;
}

bool BrowseForFolder(SetupUiState& state, QWidget* owner, std::string& path) {
  std::string title = state.CompanionLib->StringOrEmpty(text::kBrowseTitle);
  if (title.size() > kBrowseTitle) title.resize(kBrowseTitle);
  // The browser opens at the proposed folder, or where it does not exist yet at its nearest
  // existing parent (not in the working folder).
  std::filesystem::path start = path;
  while (start.has_relative_path() && !platform::isDirectory(start)) start = start.parent_path();
  const auto chosen = state.Dialogs->browseForFolder(owner, title, start.string());
  // A cancelled browse leaves `path` as it was.
  if (!chosen) return false;
  path = *chosen;
  return true;
}

void LaunchSelectedPrograms(SetupUiState& state) {
  if (state.MainWindow != nullptr) state.MainWindow->hide();
  for (unsigned i = 1; i <= 2; ++i) {
    const auto program = state.CompanionLib->String(text::ProgramToStart(i));
    // A program starts only when its finish-page bit is set and its string exists; each entry is
    // cut to 255 characters before placeholder expansion and opened with its own folder as the
    // working folder.
    if (!(state.FinishOptions & FinishProgramBit(i)) || !program) continue;
    const std::filesystem::path path = ExpandPlaceholders(state, program->substr(0, kProgramText));
    platform::shellOpen(path, path.parent_path());
  }
}

std::string BuildSummaryText(SetupUiState& state) {
  const CompanionLibrary& library = *state.CompanionLib;
  std::string text;
  // Sections are separated by a blank line, and each is its heading followed by tab-indented
  // values.
  auto section = [&](std::uint32_t heading, const std::vector<std::string>& values) {
    if (!text.empty()) text += "\n\n";
    text += library.StringOrEmpty(heading);
    for (const std::string& value : values) text += "\n\t" + value;
  };
  // The user section appears only when both the name and the company are set.
  if (!state.RegisteredUser.empty() && !state.RegisteredCompany.empty())
    section(text::kSummaryUser, {state.RegisteredUser, state.RegisteredCompany});
  const int number = SetupTypeNumber(state.SetupType);
  const std::string* type = library.Resource(kSetupTypeResource, static_cast<std::uint32_t>(number));
  std::string typeName;
  // The setup-type name stays empty when the resource is absent or malformed, but its section is
  // still written.
  if (type != nullptr) {
    try {
      typeName = ParseSetupType(*type, number).Name;
    } catch (const CompanionFormatError&) {
    }
  }
  section(text::kSummarySetupType, {typeName});
  section(text::kSummaryFolder, {state.InstallDir});
  if (!state.ProgramFolder.empty()) section(text::kSummaryProgramFolder, {state.ProgramFolder});
  if (!state.LinkChoiceHidden) {
    std::vector<std::string> names;
    // Names are taken until GetShortcutName gives none.
    for (int n = 0;; ++n) {
      const auto name = GetShortcutName(state, false, n);
      if (!name) break;
      // Keeps the part after the last slash or backslash; with neither, npos + 1 is 0 and the
      // whole name stays.
      names.push_back(name->substr(name->find_last_of("\\/") + 1));
    }
    if (state.MenuLinks) section(text::kSummaryMenuLinks, names);
    if (state.DesktopLinks) section(text::kSummaryDesktopLinks, names);
  }
  if (text.size() > kSummaryBytes - 1) text.resize(kSummaryBytes - 1);
  return text;
}

std::string FinishCommandLine(const SetupUiState& state) {
  // The program is the installer's own copy in the installation, which stays there until the
  // removal (the one running now may be a download that is deleted before the next login);
  // a product that keeps no such copy names the running program.
  const bool ownCopy = state.CompanionLib && GetRemovalOptions(state) != 0;
  const std::string program = ownCopy ? state.InstallDir + "/SETUP.EXE" : state.ProgramPath;
  // Both paths are quoted as desktop entries quote them ('"', '`', '$' and '\' escaped inside
  // the quotes; the program path only where it needs it), so that the line splits back into
  // exactly these two paths and cannot name another program or folder.
  const std::string folder = platform::quoteExecArgument(state.InstallDir);
  return platform::quoteExecArgument(program) + " \"ZORPFINISH\" " +
         (folder.starts_with('"') ? folder : "\"" + folder + "\"");
}

std::string TextPageText(const SetupUiState& state, int number) {
  const std::string* text = state.CompanionLib->Resource(kTextPageResource, static_cast<std::uint32_t>(number));
  if (text == nullptr) return {};
  // Text up to the first NUL, or the whole resource when there is none; empty when the resource is
  // absent.
  return text->substr(0, text->find('\0'));
}

void LoadStatePictures(SetupUiState& state, bool maintenanceStrip) {
  auto pictures = std::make_shared<StatePictures>();
  // Replaces state.Pictures with a new shared set; strip 1 is always the state strip.
  pictures->Strip1 = MakeTransparent(LoadCompanionBitmap(*state.CompanionLib, bitmap::kStateStrip));
  // The maintenance and removal runs keep their own strip, also when the colours change.
  const bool maintenance = maintenanceStrip || state.Run == RunKind::Maintenance ||
                           state.Run == RunKind::RemoveConfirm || state.Run == RunKind::RemoveByCopy;
  pictures->Strip2 =
      MakeTransparent(LoadCompanionBitmap(*state.CompanionLib, maintenance ? bitmap::kMaintenanceStrip : bitmap::kComponentStrip));
  state.Pictures = std::move(pictures);
}

void InstallPageStages(SetupUiState& state) {
  state.Stages.BuildComponentTable = BuildComponentTable;
  state.Stages.InitProgramFolder = InitProgramFolder;
  // The next-page hook always moves forward by one.
  state.Pages.NextDlg = [](SetupUiState& s, QWidget* owner) { NextDlg(s, 1, owner); };
  state.Pages.LoadStatePictures = LoadStatePictures;
  state.Pages.LaunchSelectedPrograms = LaunchSelectedPrograms;
  state.Pages.RunRemovalWithProgress = RunRemovalWithProgress;
}

}  // namespace setup
