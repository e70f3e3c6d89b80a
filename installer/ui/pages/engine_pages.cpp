/*
 * Builds the callback tables the engine calls during a real run. PageMachineProgress fills an
 * ExtractionProgress whose lambdas open and close the preparation dialog and drive its bar and
 * copy line. ShowEngineOnPages fills state.Questions and state.Events with message boxes,
 * confirmation dialogs and the same progress helpers. Every lambda captures the SetupUiState by
 * reference, so the state must outlive both tables. Their shared link is state.ProgressPage:
 * OpenPreparation sets it, ClosePreparation clears it, and the bar, copy-text and ProgressShown
 * callbacks test it before touching any control.
 */
#include "installer/ui/pages/engine_pages.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QThread>
#include <QWidget>

#include "installer/companion/exports.h"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/messages.hpp"
#include "installer/ui/pages/page.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/pages/removal_page.hpp"

namespace setup {
namespace {

// Control numbers on the progress page: the copy group and its line, and the preparing text that
// takes the same place.
constexpr int kCopyGroup = 1400;
constexpr int kCopyText = 1450;
constexpr int kPreparationText = 1425;
// The preparation page's own template is tried first, then the plain preparation dialog.
constexpr int kPreparationDialog = kPageDialogBase + kPagePreparation;
constexpr int kPlainPreparationDialog = 220;

// Null while no progress page is set, so every helper below does nothing between ClosePreparation
// and the next OpenPreparation.
QWidget* ProgressItem(SetupUiState& state, int id) {
  return state.ProgressPage != nullptr ? FindDialogItem(state.ProgressPage, id) : nullptr;
}

void ProcessEvents() { QCoreApplication::processEvents(); }

// Writes only when the control really is a QProgressBar; OpenPreparation gives its dialog's bar
// the range 0..100, so the value is a percent.
void SetBar(SetupUiState& state, int percent) {
  if (auto* bar = qobject_cast<QProgressBar*>(ProgressItem(state, item::kProgressBar))) bar->setValue(percent);
}

void SetCopyText(SetupUiState& state, const std::string& text) {
  if (QWidget* control = ProgressItem(state, kCopyText)) SetItemText(control, FromCompanion(text));
}

// Swaps the preparing text for the copy lines and lets the swap paint before the copying starts.
void PrepareCopyProgress(SetupUiState& state) {
  if (state.ProgressPage == nullptr) return;
  ShowProgressText(state.ProgressPage, false);
  ProcessEvents();
}

// Waits about `milliseconds` while still handling events, in slices of up to 10 ms of event
// processing and 10 ms of sleep, so the window keeps answering; zero or a negative value returns
// at once.
void WaitWithEvents(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

}  // namespace

// Controls the template lacks are passed over, so a page without one of them still switches.
void ShowProgressText(QWidget* page, bool preparing) {
  // The preparing text and the copy lines take the same place on the page: one shows at a time.
  for (int id : {kCopyGroup, kCopyText})
    if (QWidget* control = FindDialogItem(page, id)) control->setVisible(!preparing);
  if (QWidget* control = FindDialogItem(page, kPreparationText)) control->setVisible(preparing);
}

ExtractionProgress PageMachineProgress(SetupUiState& state) {
  ExtractionProgress pages;
  pages.ProcessEvents = ProcessEvents;
  pages.PrepareCopyProgress = [&state] { PrepareCopyProgress(state); };
  // The first template the library has is loaded; a format error in it ends the search with no
  // dialog rather than trying the other one.
  pages.OpenPreparation = [&state] {
    QWidget* dialog = nullptr;
    for (int id : {kPreparationDialog, kPlainPreparationDialog}) {
      if (!state.CompanionLib->HasResource(kDialogResource, static_cast<std::uint32_t>(id))) continue;
      try {
        dialog = LoadCompanionDialog(*state.CompanionLib, static_cast<std::uint32_t>(id), state.PageDialog);
      } catch (const CompanionFormatError&) {
        dialog = nullptr;
      }
      break;
    }
    // False tells the caller that no progress dialog shows; state.ProgressPage keeps its old
    // value.
    if (dialog == nullptr) return false;
    FormatPageTexts(state, dialog);
    if (auto* bar = qobject_cast<QProgressBar*>(FindDialogItem(dialog, item::kProgressBar))) bar->setRange(0, 100);
    ShowProgressText(dialog, true);
    // From here on the bar and copy-text helpers write into this dialog.
    state.ProgressPage = dialog;
    CenterPage(state, dialog);
    dialog->show();
    return true;
  };
  pages.ClosePreparation = [&state] {
    // Deleting a null pointer does nothing, so a second call without a new OpenPreparation deletes
    // nothing.
    delete state.ProgressPage;
    state.ProgressPage = nullptr;
  };
  pages.SetBar = [&state](int percent) { SetBar(state, percent); };
  pages.SetCopyText = [&state](const std::string& text) { SetCopyText(state, text); };
  return pages;
}

void ShowEngineOnPages(SetupUiState& state) {
  EngineQuestions& questions = state.Questions;
  // A message of the step the user is at belongs to its page.
  questions.Message = [&state](const std::string& text, unsigned style) { return ShowMessage(state, text, style); };
  questions.ProgressShown = [&state] { return state.ProgressPage != nullptr; };
  questions.ConfirmCancel = [&state] {
    // The owner is the current page's top-level window, or the main window when no page is shown;
    // only Next counts as yes, so Esc, closing (2) or a missing dialog (-1) count as no.
    QWidget* owner = state.PageDialog != nullptr ? state.PageDialog->window() : state.MainWindow;
    return ConfirmDialog(state, kConfirmCancelDialog, owner) == item::kNext;
  };
  // Returns the number of the button that ended the dialog, as ConfirmDialog gives it.
  questions.AskReadOnly = [&state](const std::string& path, bool&) {
    // The dialog's check box clears AskReadOnly itself.
    return ConfirmDialog(state, kConfirmReadOnlyDialog, state.PageDialog, path);
  };
  questions.PromptForSource = [&state] {
    // Without a companion library or that export, the engine is told there is no prompt; otherwise
    // a non-zero answer means look for the source again and zero means the user declined.
    auto prompt = state.CompanionLib ? state.CompanionLib->ExportAs<ZorpPromptSourceProc>("ZORPPromptSourceProc") : nullptr;
    if (prompt == nullptr) return SourceAnswer::NoPrompt;
    return prompt(state.MainWindow, 0, 0) != 0 ? SourceAnswer::LookAgain : SourceAnswer::Declined;
  };

  EngineEvents& events = state.Events;
  // A message about the run as a whole belongs to the main window (none in a removal run).
  events.RunMessage = [&state](const std::string& text, unsigned style) {
    state.Dialogs->messageBox(state.MainWindow, text, platform::kSetupCaption, style);
  };
  events.SetBar = [&state](int percent) { SetBar(state, percent); };
  events.SetCopyText = [&state](const std::string& text) { SetCopyText(state, text); };
  events.PrepareCopyProgress = [&state] { PrepareCopyProgress(state); };
  events.ProcessEvents = ProcessEvents;
  // The engine's pauses go through WaitWithEvents so the window keeps answering.
  events.Wait = WaitWithEvents;
  // The removal page's setup gets the same state once the shared callbacks are in place.
  ShowRemovalOnPage(state);
}

}  // namespace setup
