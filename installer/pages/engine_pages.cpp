/*
 * Connects the engine's extraction, registration and removal callbacks to the Qt pages. Progress
 * callbacks look their controls up in state.ProgressPage and removal callbacks in
 * state.PageDialog; each lookup gives null without that page, and the callback then does nothing.
 * The extraction and registration sets share the same helpers for the bar, the copy line, the
 * copy-progress switch and event processing, so both write into whichever progress page is open.
 * ShowEngineOnPages stores the registration and removal sets in state, while PageMachinePages
 * hands the extraction set to its caller; all lambdas capture state by reference.
 */
#include "installer/pages/engine_pages.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QThread>
#include <QWidget>

#include "installer/pages/page.hpp"
#include "installer/pages/page_machine.hpp"
#include "installer/ui/companion_ui.hpp"

namespace setup {
namespace {

constexpr int kCopyGroup = 1400;
constexpr int kCopyText = 1450;
constexpr int kPreparationText = 1425;
constexpr int kPreparationDialog = kPageDialogBase + kPagePreparation;
constexpr int kPlainPreparationDialog = 220;

QWidget* ProgressItem(SetupState& state, int id) {
  return state.ProgressPage != nullptr ? FindDialogItem(state.ProgressPage, id) : nullptr;
}

void ProcessEvents() { QCoreApplication::processEvents(); }

void SetBar(SetupState& state, int percent) {
  if (auto* bar = qobject_cast<QProgressBar*>(ProgressItem(state, item::kProgressBar))) bar->setValue(percent);
}

void SetCopyText(SetupState& state, const std::string& text) {
  if (QWidget* control = ProgressItem(state, kCopyText)) SetItemText(control, FromCompanion(text));
}

// Switches the progress page from the preparation line to the copy group and copy line, then lets
// it repaint.
void PrepareCopyProgress(SetupState& state) {
  if (state.ProgressPage == nullptr) return;
  for (int id : {kCopyGroup, kCopyText})
    if (QWidget* control = ProgressItem(state, id)) control->show();
  if (QWidget* control = ProgressItem(state, kPreparationText)) control->hide();
  ProcessEvents();
}

// Waits at least `milliseconds` while the window stays live: each round processes events for up to
// 10 ms, then sleeps 10 ms, so a wait of 200 takes about ten to twenty rounds; zero or less
// returns at once.
void WaitWithEvents(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

QWidget* RemovalItem(SetupState& state, int id) {
  return state.PageDialog != nullptr ? FindDialogItem(state.PageDialog, id) : nullptr;
}

}  // namespace

ExtractionPages PageMachinePages(SetupState& state) {
  ExtractionPages pages;
  pages.ProcessEvents = ProcessEvents;
  pages.PrepareCopyProgress = [&state] { PrepareCopyProgress(state); };
  pages.OpenPreparation = [&state] {
    QWidget* dialog = nullptr;
    // The plain dialog is only tried when the first id's resource is missing; a load failure ends
    // the search.
    for (int id : {kPreparationDialog, kPlainPreparationDialog}) {
      if (!state.CompanionLib->HasResource(kDialogResource, static_cast<std::uint32_t>(id))) continue;
      try {
        dialog = LoadCompanionDialog(*state.CompanionLib, static_cast<std::uint32_t>(id), state.PageDialog);
      } catch (const CompanionFormatError&) {
        dialog = nullptr;
      }
      break;
    }
    if (dialog == nullptr) return false;
    FormatPageTexts(state, dialog);
    if (auto* bar = qobject_cast<QProgressBar*>(FindDialogItem(dialog, item::kProgressBar))) bar->setRange(0, 100);
    state.ProgressPage = dialog;
    CenterPage(state, dialog);
    dialog->show();
    return true;
  };
  pages.ClosePreparation = [&state] {
    delete state.ProgressPage;
    state.ProgressPage = nullptr;
  };
  pages.SetBar = [&state](int percent) { SetBar(state, percent); };
  pages.SetCopyText = [&state](const std::string& text) { SetCopyText(state, text); };
  pages.ConfirmCancel = [&state] {
    QWidget* owner = state.PageDialog != nullptr ? state.PageDialog->window() : state.MainWindow;
    // Confirmed when the dialog's result is item::kNext.
    return ConfirmDialog(state, kConfirmCancelDialog, owner) == item::kNext;
  };
  pages.AskReadOnly = [&state](const std::string& path, bool&) {
    // The dialog's check box clears AskReadOnly itself.
    return ConfirmDialog(state, kConfirmReadOnlyDialog, state.PageDialog, path);
  };
  return pages;
}

RegistrationPages PageMachineRegistrationPages(SetupState& state) {
  RegistrationPages pages;
  pages.SetBar = [&state](int percent) { SetBar(state, percent); };
  pages.SetCopyText = [&state](const std::string& text) { SetCopyText(state, text); };
  pages.PrepareCopyProgress = [&state] { PrepareCopyProgress(state); };
  pages.ProcessEvents = ProcessEvents;
  pages.Wait = WaitWithEvents;
  return pages;
}

RemovalPages PageMachineRemovalPages(SetupState& state) {
  RemovalPages pages;
  pages.ShowStage = [&state](int id) {
    // A missing or non-label control, or no companion library, leaves the stage unshown.
    auto* label = qobject_cast<QLabel*>(RemovalItem(state, id));
    if (label == nullptr || !state.CompanionLib) return;
    // The stage picture is the maintenance strip.
    label->setPixmap(QPixmap::fromImage(LoadCompanionBitmap(*state.CompanionLib, bitmap::kMaintenanceStrip)));
    // repaint draws at once rather than at the event loop's next pass.
    label->show();
    label->repaint();
  };
  pages.ShowFinalText = [&state](bool somethingStayed) {
    // Only the text that matches the outcome is shown; the other is not touched.
    if (QWidget* text = RemovalItem(state, somethingStayed ? item::kSomethingStayedText : item::kAllRemovedText)) text->show();
  };
  pages.HandToUser = [&state] {
    QWidget* page = state.PageDialog;
    if (page == nullptr) return;
    if (QWidget* ok = FindDialogItem(page, item::kNext)) {
      ok->show();
      ok->setEnabled(true);
    }
    // In Qt, changing a window flag hides a shown widget, so show follows it.
    page->setWindowFlag(Qt::WindowCloseButtonHint, true);
    page->show();
  };
  // Blocks in the event loop until the application quits.
  pages.WaitUntilClosed = [] { QApplication::exec(); };
  return pages;
}

void ShowEngineOnPages(SetupState& state) {
  state.RegistrationPage = PageMachineRegistrationPages(state);
  state.RemovalPage = PageMachineRemovalPages(state);
}

}  // namespace setup
