/*
 * Builds the installer's main window from the companion library and runs the start of the wizard.
 * The constructor reads the window options, background colour code and picture, the title (a
 * picture when the string is "#", otherwise text), the logo, the dissolve patterns and the two
 * placement characters. resizeEvent positions logo and title for the client size, and paintEvent
 * draws background, title, logo and any dissolve frame in that order. StartTimer arms a 500 ms
 * timer; its first tick runs FirstTick once, which dissolves in the pending pictures, runs the
 * previous-installation check and then either ends the event loop or hands control to the page
 * sequence.
 */
#include "installer/ui/main_window.hpp"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>

#include "installer/companion/resource_archive.hpp"
#include "installer/companion/string_ids.hpp"
#include "installer/ui/companion_ui.hpp"

namespace setup {
namespace {

constexpr int kStartTimerMs = 500;
constexpr int kFrameMs = 80;
constexpr QPoint kTitleCorner(14, 14);
constexpr int kShadowOffset = 4;

// Returns the first byte as 0 to 255, or 0 when the string is absent or empty; the constructor
// passes it as the background colour code.
int FirstCode(const std::optional<std::string>& text) {
  return text && !text->empty() ? static_cast<unsigned char>(text->front()) : 0;
}

}  // namespace

SetupMainWindow::SetupMainWindow(SetupUiState& state, QWidget* parent)
    : QWidget(parent), state_(state), frameWait_([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }) {
  setWindowTitle(QStringLiteral("Setup"));
  // Without kWindowMovable the window has no maximise box and stays where it is put.
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  // The stay-on-top hint is added only when the movable option is off.
  if (state_.WindowOptions & kWindowMovable) flags |= Qt::WindowMaximizeButtonHint;
  else if (state_.WindowOptions & kWindowMaximised) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  // paintEvent always covers the whole rectangle with the picture or the gradient, so Qt need not
  // clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  const CompanionLibrary& library = *state_.CompanionLib;
  colours_ = BackgroundColoursFromCode(FirstCode(library.String(text::kBackgroundColour)));
  backgroundPicture_ = LoadCompanionBitmap(library, bitmap::kBackground);

  const std::string title = library.StringOrEmpty(text::kTitle);
  if (title == "#") {
    titlePicture_ = MakeTransparent(LoadCompanionBitmap(library, bitmap::kTitle));
    if (!titlePicture_.isNull()) titleRect_ = QRect(kTitleCorner, titlePicture_.size());
  } else if (!title.empty()) {
    // The last character is not drawn: its code is the font height.
    titleText_ = QString::fromLocal8Bit(title.data(), static_cast<qsizetype>(title.size() - 1));
    titleFont_ = QFont(QStringLiteral("Times New Roman"));
    titleFont_.setBold(true);
    titleFont_.setItalic(true);
    // Clamped to 1 so a last character with code 0 still gives a valid font; a title ending in the
    // character with code 36 gets a 36-pixel font.
    titleFont_.setPixelSize(std::max(1, static_cast<int>(static_cast<unsigned char>(title.back()))));
    const QFontMetrics metrics(titleFont_);
    // A one-character title leaves an empty text and a zero-width rectangle, so no title is drawn
    // or placed.
    titleRect_ = QRect(kTitleCorner, QSize(metrics.horizontalAdvance(titleText_), metrics.height()));
  }
  if (library.StringOrEmpty(text::kLogo) == "#") {
    logoPicture_ = MakeTransparent(LoadCompanionBitmap(library, bitmap::kLogo));
    if (!logoPicture_.isNull()) logoRect_ = QRect(QPoint(0, 0), logoPicture_.size());
  }
  // Without patterns, DissolveBitmap shows the final picture at once.
  if (const std::string* dissolve = library.Resource(kBitmapResource, bitmap::kDissolvePatterns)) patterns_ = ReadDissolvePatterns(*dissolve);

  if (const auto placement = library.String(text::kPlacement)) {
    placement_ = QByteArray(placement->data(), static_cast<qsizetype>(placement->size()));
    // A placement character below 128 shows its element at once.
    if (placement_.size() > 0 && static_cast<unsigned char>(placement_[0]) < 128) logoPending_ = false;
    if (placement_.size() > 1 && static_cast<unsigned char>(placement_[1]) < 128) titlePending_ = false;
  }
}

// Only rectangles at least two pixels wide are moved, so absent pictures and empty titles keep
// their unset rectangles.
void SetupMainWindow::PlaceElements() {
  if (placement_.isEmpty()) return;
  const QSize client = size();
  if (logoRect_.right() > logoRect_.left() && placement_.size() > 0)
    logoRect_ = PlaceElement(static_cast<unsigned char>(placement_[0]), logoRect_.size(), client);
  if (titleRect_.right() > titleRect_.left() && placement_.size() > 1)
    titleRect_ = PlaceElement(static_cast<unsigned char>(placement_[1]), titleRect_.size(), client);
}

void SetupMainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Placement depends on the client size, so it is redone on every resize.
  PlaceElements();
}

void SetupMainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!backgroundPicture_.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched over the whole window from the source part that
    // BackgroundSourceRect chooses.
    painter.drawImage(rect(), backgroundPicture_, BackgroundSourceRect(backgroundPicture_.size(), size()));
  } else {
    PaintGradient(painter, rect(), colours_.top, colours_.bottom);
  }
  if (!titleText_.isEmpty()) {
    painter.setFont(titleFont_);
    // Text is drawn twice: shadow colour at the rectangle, then white 4 px up and left, so the
    // shadow shows below and to the right.
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawText(titleRect_, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, titleText_);
    painter.setPen(Qt::white);
    painter.drawText(titleRect_.translated(-kShadowOffset, -kShadowOffset),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, titleText_);
  } else if (!titlePicture_.isNull() && !titlePending_) {
    painter.drawImage(titleRect_.topLeft(), titlePicture_);
  }
  if (!logoPicture_.isNull() && !logoPending_) painter.drawImage(logoRect_.topLeft(), logoPicture_);
  // Drawn last so a dissolve frame covers what lies under it.
  if (!overlay_.isNull()) painter.drawImage(overlayRect_.topLeft(), overlay_);
}

void SetupMainWindow::DrawTransparentBitmap(const QImage& picture, const QRect& rect, bool dissolve) {
  if (picture.isNull() || !rect.intersects(this->rect())) return;
  // The picture over what the window shows there now.
  const QImage background = grab(rect).toImage().convertToFormat(QImage::Format_ARGB32);
  QImage composed = background;
  {
    QPainter painter(&composed);
    painter.drawImage(0, 0, picture);
  }
  if (dissolve) DissolveBitmap(composed, background, rect);
}

// Each pattern takes the previous frame one step towards `composed`. repaint, not update, paints
// each frame before the 80 ms wait, so n patterns block for n × 80 ms.
void SetupMainWindow::DissolveBitmap(const QImage& composed, const QImage& background, const QRect& rect) {
  overlayRect_ = rect;
  if (patterns_) {
    QImage working = background;
    for (const DissolvePattern& pattern : *patterns_) {
      working = DissolveFrame(working, composed, pattern, rect.topLeft());
      overlay_ = working;
      repaint(rect);
      frameWait_(kFrameMs);
    }
  }
  overlay_ = composed;
  repaint(rect);
  // Cleared so later paints draw the picture from its own member once FirstTick has cleared the
  // pending flag.
  overlay_ = QImage();
}

void SetupMainWindow::StartTimer() { startTimer_.start(kStartTimerMs, this); }

void SetupMainWindow::timerEvent(QTimerEvent* event) {
  // Timers other than the start timer go to the base class.
  if (event->timerId() != startTimer_.timerId()) return QWidget::timerEvent(event);
  FirstTick();
}

void SetupMainWindow::FirstTick() {
  // Stopped first, so the tick that follows runs FirstTick only once.
  startTimer_.stop();
  if (titlePending_ && !titlePicture_.isNull()) {
    DrawTransparentBitmap(titlePicture_, titleRect_, true);
  }
  // The flags are cleared only after the dissolve, so paintEvent does not draw the picture under
  // the frames and then shows it for good.
  titlePending_ = false;
  if (logoPending_) DrawTransparentBitmap(logoPicture_, logoRect_, true);
  logoPending_ = false;
  update();

  QWidget* const page = state_.PageDialog;
  // Message boxes pick the page dialog as their owner, so the page is swapped out for this window
  // for the check and restored afterwards.
  state_.PageDialog = this;  // boxes of the check belong to this window
  const bool goOn = state_.PageNo == kPageRestart || state_.PageNo == kPageFinish || !state_.Stages.CheckPreviousInstall ||
                    state_.Stages.CheckPreviousInstall(state_);
  state_.PageDialog = page;
  if (!goOn) {
    endedAtStart_ = true;
    // Leaves the event loop with code 0; the caller tells this apart from a normal end through
    // EndedAtStart.
    QCoreApplication::exit(0);
    return;
  }
  if (state_.Pages.NextDlg) state_.Pages.NextDlg(state_, this);
}

void SetupMainWindow::changeEvent(QEvent* event) {
  // New system colours: the state pictures are drawn in them.
  if (event->type() == QEvent::PaletteChange && state_.Pages.LoadStatePictures)
    state_.Pages.LoadStatePictures(state_, false);
  QWidget::changeEvent(event);
}

void SetupMainWindow::closeEvent(QCloseEvent* event) {
  if (QWidget* page = state_.PageDialog; page != nullptr && page != this) {
    // The open page decides, as if its Cancel button had been pressed.
    event->ignore();
    // The button is clicked through a queued call, so the page handles it after this close event
    // returns; if there is neither a button nor a dialog, the close is still ignored.
    if (auto* cancel = qobject_cast<QAbstractButton*>(FindDialogItem(page, 2)))
      QMetaObject::invokeMethod(cancel, &QAbstractButton::click, Qt::QueuedConnection);
    else if (auto* dialog = qobject_cast<QDialog*>(page))
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  // With no page open, or with this window as the page, the close is accepted and the application
  // quits.
  event->accept();
  QCoreApplication::quit();
}

}  // namespace setup
