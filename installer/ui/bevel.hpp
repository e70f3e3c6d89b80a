#pragma once
// The "BEVEL" separator of the page templates: a 2-pixel sunken line.

#include <QWidget>

namespace setup {

class BevelWidget : public QWidget {
  Q_OBJECT
 public:
  explicit BevelWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace setup
