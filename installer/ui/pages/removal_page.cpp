#include "installer/ui/pages/removal_page.hpp"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <chrono>

#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/pages/page.hpp"

namespace setup {
namespace {

// The picture item of each RemovalStage; the removal's beginning shows none.
constexpr int kNoPicture = 0;
constexpr int kStageItems[] = {kNoPicture, kRemovalStageFiles, kRemovalStageFolders, kRemovalStageShortcuts,
                               kRemovalStageEnd};

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QWidget* RemovalItem(SetupUiState& state, int id) {
  return state.PageDialog != nullptr ? FindDialogItem(state.PageDialog, id) : nullptr;
}

void ShowStagePicture(SetupUiState& state, int id) {
  auto* label = qobject_cast<QLabel*>(RemovalItem(state, id));
  if (label == nullptr || !state.CompanionLib) return;
  // The stage picture is the maintenance strip.
  label->setPixmap(QPixmap::fromImage(LoadCompanionBitmap(*state.CompanionLib, bitmap::kMaintenanceStrip)));
  label->show();
  label->repaint();
}

// The stage's picture, at least kRemovalStageSpacingMs after the previous stage; the removal's
// beginning only starts the spacing.
void ShowStage(SetupUiState& state, RemovalStage stage) {
  const int picture = kStageItems[static_cast<int>(stage)];
  const std::int64_t now = NowMs();
  const bool shown = picture != kNoPicture && state.PageDialog != nullptr;
  if (shown) {
    const std::int64_t wait = state.RemovalStageTime + kRemovalStageSpacingMs - now;
    if (wait > 0) IfSet(state.Events.Wait, static_cast<int>(wait));
    ShowStagePicture(state, picture);
    IfSet(state.Events.ProcessEvents);
  }
  state.RemovalStageTime = shown ? std::max(now, state.RemovalStageTime + kRemovalStageSpacingMs) : now;
}

void HandToUser(SetupUiState& state) {
  QWidget* page = state.PageDialog;
  if (page == nullptr) return;
  if (QWidget* ok = FindDialogItem(page, item::kNext)) {
    ok->show();
    ok->setEnabled(true);
  }
  page->setWindowFlag(Qt::WindowCloseButtonHint, true);
  page->show();
}

}  // namespace

void RunRemovalWithProgress(SetupUiState& state, int kind) {
  // The page machine moves on from the maintenance choice to the removal page (none owns it).
  state.PageNo = kPageMaintenance;
  if (state.Pages.NextDlg) state.Pages.NextDlg(state, nullptr);
  state.ProgressPage = state.PageDialog;
  IfSet(state.Events.ProcessEvents);
  RunRemoval(state, kind);
  // A page handed to the user (its events are the removal page's) runs until they close it.
  if (state.PageDialog != nullptr && state.Events.HandToUser) QApplication::exec();
  if (kind == kLevelAdmin) RemoveOwnCopy(state);
}

void ShowRemovalOnPage(SetupUiState& state) {
  EngineEvents& events = state.Events;
  events.RemovalStageReached = [&state](RemovalStage stage) { ShowStage(state, stage); };
  events.ShowFinalText = [&state](bool somethingStayed) {
    if (QWidget* text = RemovalItem(state, somethingStayed ? item::kSomethingStayedText : item::kAllRemovedText)) text->show();
  };
  events.HandToUser = [&state] { HandToUser(state); };
}

}  // namespace setup
