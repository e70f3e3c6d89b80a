#include "installer/ui/bevel.hpp"

#include <QPaintEvent>
#include <QPainter>

namespace setup {

BevelWidget::BevelWidget(QWidget* parent) : QWidget(parent) {
  setFixedHeight(2);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BevelWidget::paintEvent(QPaintEvent* event) {
  // A sunken edge: the shadow line on top, the light line at the bottom of the painted area.
  QRect area = event->rect();
  area.setTop(0);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(area.left(), area.top(), area.right(), area.top());
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
}

}  // namespace setup
