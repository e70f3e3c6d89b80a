#pragma once
// The installer's main window behind the wizard pages: background (picture, colour or
// gradient), title (text with a shadow, or a picture) and logo, placed by the companion
// settings, with title and logo dissolved in at the first timer tick.

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

#include "installer/ui/picture_effects.hpp"
#include "installer/ui/ui_state.hpp"

namespace setup {

class SetupMainWindow : public QWidget {
  Q_OBJECT
 public:
  // Reads the placement, colours, title and logo from the companion library of `state`.
  explicit SetupMainWindow(SetupUiState& state, QWidget* parent = nullptr);

  // Starts the 500 ms start timer whose first tick runs FirstTick().
  void StartTimer();
  // Stops the timer, dissolves in the pending pictures and starts the page machine (or ends
  // the run when the previous-installation check declines).
  void FirstTick();
  // True when the first tick ended the run instead of starting the pages.
  bool EndedAtStart() const { return endedAtStart_; }

  // The wait between dissolve frames (80 ms); tests replace it.
  void SetFrameWait(std::function<void(int milliseconds)> wait) { frameWait_ = std::move(wait); }

  QRect TitleRect() const { return titleRect_; }
  QRect LogoRect() const { return logoRect_; }
  bool TitleDissolvePending() const { return titlePending_; }
  bool LogoDissolvePending() const { return logoPending_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void PlaceElements();
  void DrawTransparentBitmap(const QImage& picture, const QRect& rect, bool dissolve);
  void DissolveBitmap(const QImage& composed, const QImage& background, const QRect& rect);

  SetupUiState& state_;
  BackgroundColours colours_;
  QImage backgroundPicture_;
  QString titleText_;  // empty: no text title
  QFont titleFont_;
  QImage titlePicture_;  // transparent, null: none
  QImage logoPicture_;
  std::optional<DissolvePatterns> patterns_;
  QByteArray placement_;  // two characters: logo, title
  QRect titleRect_;
  QRect logoRect_;
  bool titlePending_ = true;
  bool logoPending_ = true;
  bool endedAtStart_ = false;
  QBasicTimer startTimer_;
  QImage overlay_;  // a dissolve frame being shown
  QRect overlayRect_;
  std::function<void(int)> frameWait_;
};

}  // namespace setup
