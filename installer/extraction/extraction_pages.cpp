/*
 * Builds the ExtractionPages callbacks through which the extraction drives its windows.
 * OpenPreparation loads the preparation dialog and makes it state.ProgressPage, where the bar,
 * copy-line and PrepareCopyProgress callbacks then find their controls; ClosePreparation deletes
 * it again, which turns those callbacks into no-ops. The confirmations go through ConfirmDialog.
 * Every lambda captures state by reference, so the pages must not outlive it.
 */
#include "installer/extraction/extraction_pages.hpp"

#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

#include "installer/pages/page.hpp"
#include "installer/pages/page_machine.hpp"
#include "installer/ui/companion_ui.hpp"

namespace setup {
namespace {

constexpr int kCopyGroup = 1400;
constexpr int kCopyText = 1450;
constexpr int kPreparationText = 1425;
constexpr int kPreparationDialog = 210;
constexpr int kPlainPreparationDialog = 220;

// Null without an open progress page, so each callback that uses it does nothing then.
QWidget* ProgressItem(SetupState& state, int id) {
  return state.ProgressPage != nullptr ? FindDialogItem(state.ProgressPage, id) : nullptr;
}

}  // namespace

ExtractionPages PageMachinePages(SetupState& state) {
  ExtractionPages pages;
  auto process = [] { QCoreApplication::processEvents(); };
  pages.ProcessEvents = process;
  pages.PrepareCopyProgress = [&state, process] {
    if (state.ProgressPage == nullptr) return;
    for (int id : {kCopyGroup, kCopyText})
      if (QWidget* control = ProgressItem(state, id)) control->show();
    if (QWidget* control = ProgressItem(state, kPreparationText)) control->hide();
    process();
  };
  pages.OpenPreparation = [&state] {
    QWidget* dialog = nullptr;
    // The first id whose dialog resource exists is tried; a load failure ends the search without
    // trying the plain dialog.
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
    // SetBar's percentages assume this 0..100 range.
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
  pages.SetBar = [&state](int percent) {
    if (auto* bar = qobject_cast<QProgressBar*>(ProgressItem(state, item::kProgressBar))) bar->setValue(percent);
  };
  pages.SetCopyText = [&state](const std::string& text) {
    if (QWidget* control = ProgressItem(state, kCopyText)) SetItemText(control, FromCompanion(text));
  };
  pages.ConfirmCancel = [&state] {
    // The confirmation is owned by the page's top-level window, else by the main window; a result
    // of 1 counts as yes.
    QWidget* owner = state.PageDialog != nullptr ? state.PageDialog->window() : state.MainWindow;
    return ConfirmDialog(state, kConfirmCancelDialog, owner) == 1;
  };
  pages.AskReadOnly = [&state](const std::string& path, bool&) {
    // The dialog's check box clears AskReadOnly itself.
    return ConfirmDialog(state, kConfirmReadOnlyDialog, state.PageDialog, path);
  };
  return pages;
}

}  // namespace setup
