/*
 * Drives the controls of a page, each found by its item number through FindDialogItem; every
 * function checks for the page (and, for pictures, the companion library) first and does nothing
 * when the page or control is missing or of another kind. The bar and the texts always go to
 * state.ProgressPage, while item visibility and pictures take the page as an argument. The two
 * message helpers keep windows repainting during long work.
 */
#include "installer/registration/page_items.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QThread>

#include "installer/ui/companion_ui.hpp"

namespace setup {

void SetProgressBar(SetupState& state, int percent) {
  if (state.ProgressPage == nullptr) return;
  if (auto* bar = qobject_cast<QProgressBar*>(FindDialogItem(state.ProgressPage, 1500))) bar->setValue(percent);
}

// The text is read in the local 8-bit encoding; a label or a button takes it, and any other
// control kind is left unchanged.
void SetProgressText(SetupState& state, int item, std::string_view text) {
  if (state.ProgressPage == nullptr) return;
  const QString value = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  QWidget* control = FindDialogItem(state.ProgressPage, item);
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(value);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(value);
}

void ShowPageItem(QWidget* page, int item, bool enable) {
  if (page == nullptr) return;
  if (QWidget* control = FindDialogItem(page, item)) {
    control->show();
    // `enable` only switches a control on; false leaves an already disabled control disabled.
    if (enable) control->setEnabled(true);
  }
}

void HidePageItem(QWidget* page, int item) {
  if (QWidget* control = page != nullptr ? FindDialogItem(page, item) : nullptr) control->hide();
}

void ShowPagePicture(SetupState& state, QWidget* page, int item, int bitmap) {
  if (page == nullptr || !state.CompanionLib) return;
  auto* label = qobject_cast<QLabel*>(FindDialogItem(page, item));
  if (label == nullptr) return;
  label->setPixmap(QPixmap::fromImage(LoadCompanionBitmap(*state.CompanionLib, static_cast<std::uint32_t>(bitmap))));
  label->show();
  // repaint() paints at once rather than queueing, so the picture appears even before events are
  // processed again.
  label->repaint();
}

void ProcessPendingMessages() { QApplication::processEvents(); }

void WaitWithMessages(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // Each pass handles events for up to 10 ms and then sleeps 10 ms, so the wait can run about 20
  // ms past `milliseconds`; zero or negative values return at once.
  while (clock.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

}  // namespace setup
