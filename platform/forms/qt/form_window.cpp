/*
 * Mirrors a Form model in Qt widgets and feeds user input back to it. FormWindow builds a widget
 * for each control that has one, recursing into picture boxes. It also builds a QMenuBar from the
 * menu tree and a QTimer for each timer. The model then calls formChanged, controlChanged and
 * menuChanged, and the sync methods copy properties onto the widgets. Widget signals and events
 * return through guard, which drops them while syncing_ is set, so the writes of a sync never come
 * back as user input. SurfaceWidget draws the form's and each picture box's client area: the
 * canvas operations replayed into an image, then the graphical controls, which have no widget and
 * are hit-tested here for mouse input.
 */
#include "platform/forms/qt/form_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <cmath>
#include <utility>

#include "platform/forms/text.hpp"

namespace vemora::forms {

namespace {

// Twips to whole pixels, rounded half away from zero: 22.5 pixels' worth becomes 23.
int px(double twips) { return int(std::lround(twips / twipsPerPixel)); }
QString qstr(const std::string& s) { return QString::fromStdString(s); }

// A bar value as Qt's bar holds it, and back: negated where the larger value is at the top
// or left (see syncControl).
int barValue(const ControlProps& p, int v) { return p.min > p.max ? -v : v; }

// Negative widths or heights clamp to 0 so Qt never gets an inverted rectangle; left and top are
// not clamped.
QRect pixelRect(const ControlProps& p) { return QRect(px(p.left), px(p.top), std::max(0, px(p.width)), std::max(0, px(p.height))); }

// The style of the forms' scroll bars: a thumb short enough to move along the groove of the
// small bars (a decade bar is 43 pixels long, its groove about 20).
class BarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // Only the thumb's minimum length changes; every other metric comes from the application's
        // base style.
        if (metric == PM_ScrollBarSliderMin) return 6;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The style of the forms' buttons, so that the button with the keyboard focus shows it
// whichever way the focus came (the desktop style marks it only after a key was pressed):
// a command button with a dotted frame inside its face (the desktop style's mark, an outline,
// looks much like that of the default button), an option button or check box with the
// desktop style's frame around its caption.
class ButtonStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The base style draws the button first; the dotted frame is added on top only for a push
        // button that holds the focus.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
        painter->save();
        QPen pen(option->palette.color(QPalette::ButtonText), 0);
        pen.setDashPattern({1, 1});
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->setRenderHint(QPainter::Antialiasing, false);
        // Inset 4 at top and left and 5 at bottom and right: a cosmetic pen's drawRect covers one
        // pixel more than the rectangle's width, so the frame ends up 4 pixels in from every edge.
        painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
        painter->restore();
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
        // Push buttons and other primitives pass through unchanged; the push button's mark is the
        // dotted frame from drawControl.
        if (element != PE_FrameFocusRect || !focus || qobject_cast<const QPushButton*>(widget))
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        QStyleOptionFocusRect shown(*focus);
        // Claims a keyboard focus change so the base style draws the frame after a mouse click
        // too.
        shown.state |= State_KeyboardFocusChange;
        QProxyStyle::drawPrimitive(element, &shown, painter, widget);
    }
};

int buttonsOf(Qt::MouseButtons b) {
    // Button bits: left 1, right 2, middle 4; left and right held together give 3.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int shiftOf(Qt::KeyboardModifiers m) {
    // Shift 1, Ctrl 2, Alt 4; Ctrl and Alt together give 6.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The pen of a line control. Broken styles apply to one-pixel lines only; a wider line is
// drawn solid. Patterns in pixels, on and off.
QPen linePen(const QColor& colour, int width, int style) {
    // Width 0 is Qt's cosmetic pen, one pixel whatever the transform; widths of 1 and below all
    // draw that way.
    QPen pen(colour, width <= 1 ? 0 : width);
    // Wider lines return before any dash pattern is set, so they stay solid.
    if (width > 1) return pen;
    switch (style) {
        case lineDash: pen.setDashPattern({6, 3}); break;
        case lineDot: pen.setDashPattern({2, 2}); break;
        case lineDashDot: pen.setDashPattern({6, 3, 2, 3}); break;
        case lineDashDotDot: pen.setDashPattern({6, 3, 2, 3, 2, 3}); break;
        // Any other style keeps the solid pen.
        default: break;
    }
    return pen;
}

void setColours(QWidget* w, Colour fore, Colour back, bool fill) {
    QPalette pal = w->palette();
    // The text colour goes to all three text roles, because labels, buttons and edits each read a
    // different one.
    pal.setColor(QPalette::WindowText, qtColour(fore));
    pal.setColor(QPalette::ButtonText, qtColour(fore));
    pal.setColor(QPalette::Text, qtColour(fore));
    pal.setColor(QPalette::Window, qtColour(back));
    pal.setColor(QPalette::Button, qtColour(back));  // the fill of check and option boxes
    // Base is the field behind an edit's text; it is only replaced when the widget fills its
    // background.
    if (fill) pal.setColor(QPalette::Base, qtColour(back));
    w->setPalette(pal);
    w->setAutoFillBackground(fill);
}

Qt::Alignment qtAlignment(Alignment a) {
    switch (a) {
        case Alignment::Right: return Qt::AlignRight;
        case Alignment::Center: return Qt::AlignHCenter;
        // Every value other than Right and Center draws left-aligned.
        default: return Qt::AlignLeft;
    }
}

// Draws a label's caption: every CR, LF or CR LF starts a line, blanks are kept, long lines
// wrap at blanks inside the width.
void drawCaption(QPainter& p, const QRect& area, const std::string& caption, const QFont& font, Alignment align, bool wrap) {
    p.setFont(font);
    // Every line, wrapped or not, advances by this one height, so lines sit at equal steps
    // whatever height Qt gives its own lines.
    int lineHeight = linePixels(font);
    int y = area.top();
    QTextOption option(qtAlignment(align));
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // Each source line gets its own layout, so a break in the caption always starts a new line
    // even where wrapping is off.
    for (auto line : splitLines(caption)) {
        QTextLayout layout(QString::fromUtf8(line.data(), qsizetype(line.size())), font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
            // The full area width for each line: with WordWrap a longer text continues on further
            // QTextLines, with NoWrap it stays on one and runs past the edge.
            tl.setLineWidth(area.width());
            // Positions are relative to the layout's origin, area.topLeft(), hence the
            // subtraction; y carries on across layouts so each caption line goes below the
            // previous ones.
            tl.setPosition(QPointF(0, y - area.top()));
            y += lineHeight;
        }
        layout.endLayout();
        // Lines past the bottom of the area are still drawn; only a clip set by the caller cuts
        // them.
        layout.draw(&p, area.topLeft());
    }
}

}  // namespace

// ---------------------------------------------------------------- SurfaceWidget

SurfaceWidget::SurfaceWidget(Form& form, Container& container, Control* self, QWidget* parent)
    : QWidget(parent), form_(form), container_(container), self_(self) {
    // Tracking lets moves without a pressed button reach mouseMoveEvent.
    setMouseTracking(true);
    // The paint event covers every pixel with the canvas image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Every change to the canvas schedules a repaint; the callback captures this, so FormWindow's
    // destructor clears it.
    container_.canvasRaw().onChanged = [this] { update(); };
}

void SurfaceWidget::syncCanvas() {
    const Canvas& canvas = container_.canvasRaw();
    // At least 1 by 1, so a zero-sized widget still has an image to replay into.
    QSize need = size().expandedTo(QSize(1, 1));
    // Replay starts over when the canvas was reset to a new generation, its back colour changed,
    // the widget was resized, or the operation list is now shorter than what was drawn.
    bool restart = canvas.generation() != generation_ || image_.backColor() != canvas.backColor() ||
                   image_.image().size() != need || drawn_ > canvas.ops().size();
    if (restart) {
        // The image is sized in twips, the canvas's units, to match the widget's pixels.
        image_.resize(need.width() * twipsPerPixel, need.height() * twipsPerPixel);
        image_.setBackColor(canvas.backColor());
        generation_ = canvas.generation();
        drawn_ = 0;
    }
    // Only operations from drawn_ on are replayed: with 10 drawn and 13 recorded, operations 10 to
    // 12 are added to the kept image.
    image_.replay(canvas, drawn_);
    drawn_ = canvas.ops().size();
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    syncCanvas();
    QPainter p(this);
    // The canvas image, the picture property, the graphical controls and the border are drawn in
    // that order, each covering the ones before.
    p.drawImage(0, 0, image_.image());
    if (self_ && !self_->props().picture.empty()) p.drawImage(0, 0, picture(self_->props().picture));
    // Children draw in list order, so a later child covers an earlier one; graphicalAt searches
    // backwards to match.
    for (Control* c : container_.children())
        if (c->isGraphical() && c->props().visible) paintGraphical(p, *c);
    // Border style 1 gives a one-pixel grey frame; shrunk by one so its right and bottom edges
    // fall inside the widget.
    if (self_ && self_->props().borderStyle == 1) {
        p.setPen(QColor(128, 128, 128));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void SurfaceWidget::paintGraphical(QPainter& p, Control& c) {
    const ControlProps& s = c.props();
    QRect r = pixelRect(s);
    p.save();
    switch (c.kind()) {
        case ControlKind::Label: {
            // A transparent label lets the canvas and earlier controls show through.
            if (!s.transparent) p.fillRect(r, qtColour(s.backColor));
            QRect text = r;
            // Grey top and left, white bottom and right give a sunken edge; the text then keeps 2
            // pixels from the sides and 1 from top and bottom.
            if (s.borderStyle == 1) {
                p.setPen(QColor(128, 128, 128));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(Qt::white);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
                text.adjust(2, 1, -2, -1);
            }
            // Clipped to the label's rectangle so long or many lines stay inside it; restore() at
            // the end lifts the clip.
            p.setClipRect(r);
            p.setPen(s.enabled ? qtColour(s.foreColor) : QColor(128, 128, 128));
            Font f = s.font;
            // The caption wraps unless the label is auto-sized without WordWrap; only then are its
            // lines kept whole.
            drawCaption(p, text, visibleText(s.text, f), qtFont(f), s.alignment, !s.autoSize || s.wordWrap);
            break;
        }
        case ControlKind::Line: {
            p.setRenderHint(QPainter::Antialiasing, false);
            // A transparent line draws nothing.
            if (s.borderStyle == lineTransparent) break;
            p.setPen(linePen(qtColour(s.borderColor), s.borderWidth, s.borderStyle));
            // Endpoints are in twips from the container's top left, converted like every other
            // coordinate.
            p.drawLine(QPoint(px(s.x1), px(s.y1)), QPoint(px(s.x2), px(s.y2)));
            break;
        }
        case ControlKind::Shape: {
            p.setPen(QPen(qtColour(s.borderColor), s.borderWidth <= 1 ? 0 : s.borderWidth));
            // FillStyle 0 fills with FillColor; any other fill style uses BackColor unless the
            // shape is transparent, which leaves no brush.
            if (s.fillStyle == 0) p.setBrush(qtColour(s.fillColor));
            else if (!s.transparent) p.setBrush(qtColour(s.backColor));
            // One pixel smaller so the outline's right and bottom edges stay inside the control's
            // rectangle.
            QRect box = r.adjusted(0, 0, -1, -1);
            // Shapes 1, 3 and 5 are squared to the shorter side and centred: a wide box becomes a
            // square of its height in the middle of its width.
            if (s.shape == 1 || s.shape == 3 || s.shape == 5) {
                int side = std::min(box.width(), box.height());
                box = QRect(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
            }
            // 2 and 3 draw ellipse and circle, 4 and up rounded rectangles with 8-pixel corners,
            // and 0 and 1 rectangle and square.
            if (s.shape == 2 || s.shape == 3) p.drawEllipse(box);
            else if (s.shape >= 4) p.drawRoundedRect(box, 8, 8);
            else p.drawRect(box);
            break;
        }
        case ControlKind::Image: {
            if (s.picture.empty()) break;
            const QImage& bild = picture(s.picture);
            // A file that failed to load gives a null image and draws nothing.
            if (!bild.isNull()) {
                // Stretched into the control's rectangle, or drawn at natural size from its top
                // left corner and not cut at the control's edge.
                if (s.stretch) p.drawImage(r, bild);
                else p.drawImage(r.topLeft(), bild);
            }
            break;
        }
        default: break;
    }
    p.restore();
}

const QImage& SurfaceWidget::picture(const std::string& file) {
    auto it = pictures_.find(file);
    // Loaded once per file name and kept for the widget's life, including a null image for a file
    // that failed, so a file changed on disk is not reread.
    if (it == pictures_.end()) it = pictures_.emplace(file, QImage(qstr(file))).first;
    return it->second;
}

Control* SurfaceWidget::graphicalAt(double x, double y) {
    const auto& children = container_.children();
    // Backwards, so the control painted last, on top, is the one hit.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Control* c = *it;
        // Lines are never hit, nor invisible or disabled controls; clicks on them go to the
        // surface itself.
        if (!c->isGraphical() || c->kind() == ControlKind::Line) continue;
        const ControlProps& s = c->props();
        if (!s.visible || !s.enabled) continue;
        // Half-open in twips: a control with left 100 and width 50 is hit for x from 100 to just
        // under 150, and x 150 lies outside it.
        if (x >= s.left && x < s.left + s.width && y >= s.top && y < s.top + s.height) return c;
    }
    return nullptr;
}

void SurfaceWidget::mouseMoveEvent(QMouseEvent* e) {
    // Pixels to twips before the hit test, since control positions are in twips.
    double x = e->position().x() * twipsPerPixel, y = e->position().y() * twipsPerPixel;
    int b = buttonsOf(e->buttons()), s = shiftOf(e->modifiers());
    Control* c = graphicalAt(x, y);
    form_.app().handle([&] {
        // A graphical control gets coordinates from its own top left; the picture box or the form
        // gets surface coordinates.
        if (c) c->userMouseMove(b, s, x - c->props().left, y - c->props().top);
        else if (self_) self_->userMouseMove(b, s, x, y);
        else form_.userMouseMove(b, s, x, y);
    });
}

void SurfaceWidget::mousePressEvent(QMouseEvent* e) {
    // Remembers only which graphical control was under the press, nullptr for the bare surface;
    // the click is decided at release.
    pressed_ = graphicalAt(e->position().x() * twipsPerPixel, e->position().y() * twipsPerPixel);
}

void SurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Only the left button clicks.
    if (e->button() != Qt::LeftButton) return;
    Control* c = graphicalAt(e->position().x() * twipsPerPixel, e->position().y() * twipsPerPixel);
    // Press and release must land on the same control, or both on the bare surface; a drag from
    // one onto another gives no click.
    if (c != pressed_) return;
    form_.app().handle([&] {
        if (c) c->userClick();
        else if (self_) self_->userClick();
        else form_.userClick();
    });
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // Double-clicks are not matched against a press: the control under the pointer gets them.
    Control* c = graphicalAt(e->position().x() * twipsPerPixel, e->position().y() * twipsPerPixel);
    form_.app().handle([&] {
        if (c) c->userDblClick();
        else if (self_) self_->userDblClick();
        else form_.userDblClick();
    });
}

// ---------------------------------------------------------------- FormWindow

FormWindow::FormWindow(Form& form) : QWidget(nullptr), form_(form) {
    // Closing never deletes the window; closeEvent leaves the decision to the model.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildMenus();
    // The menu bar is built first, then the client surface for the form; syncForm later places
    // both.
    client_ = new SurfaceWidget(form_, form_, nullptr, this);
    build(form_, client_);
    // From here on the model reports its changes; the syncs below copy the state it already had.
    form_.setObserver(this);
    syncForm();
    for (Control* c : form_.allControls()) syncControl(*c);
    for (Menu* m : form_.allMenus()) syncMenu(*m);
}

FormWindow::~FormWindow() {
    // Detaches only if no other observer has been set since.
    if (form_.observer() == this) form_.setObserver(nullptr);
    // The canvas callbacks capture SurfaceWidgets, which are destroyed with this window.
    form_.canvasRaw().onChanged = nullptr;
    // When formGone_ is set, the controls are not walked.
    if (formGone_) return;
    for (Control* c : form_.allControls())
        if (c->kind() == ControlKind::PictureBox) static_cast<PictureBox*>(c)->canvasRaw().onChanged = nullptr;
}

bool FormWindow::guard(const std::function<void()>& handler) {
    // While a sync writes to the widgets, their signals are not user input: the handler is dropped
    // and false returned.
    if (syncing_) return false;
    return form_.app().handle(handler);
}

QWidget* FormWindow::widgetOf(Control& control) {
    auto it = widgets_.find(&control);
    // nullptr for timers and graphical controls, which get no widget.
    return it == widgets_.end() ? nullptr : it->second;
}

bool FormWindow::timerActive(Control& timer) const {
    auto it = timers_.find(&timer);
    // False for a control that has no QTimer.
    return it != timers_.end() && it->second->isActive();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    // Both the main Return key and the keypad Enter count.
    bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    bool escape = e->key() == Qt::Key_Escape;
    if (enter || escape) {
        for (Control* c : form_.allControls()) {
            const ControlProps& s = c->props();
            // The first matching button in allControls order wins; invisible or disabled default
            // or cancel buttons are passed over.
            if (c->kind() == ControlKind::CommandButton && (enter ? s.isDefault : s.isCancel) && s.visible && s.enabled) {
                guard([&] { c->userClick(); });
                return;
            }
        }
    }
    // Other keys, and Enter or Escape with no such button, take Qt's normal path.
    QWidget::keyPressEvent(e);
}

void FormWindow::barInput(const std::function<void()>& handler) {
    // While a bar's handling waits in a message box it opened, Qt's bars may still move (the
    // press that ended for the box): that is no new input.
    if (barBusy_) return;
    // The handler may unload the form and delete this window; the QPointer shows that before any
    // member is touched.
    QPointer<FormWindow> self(this);
    barBusy_ = true;
    guard(handler);
    if (!self) return;
    barBusy_ = false;
    // A drag end put off while busy is delivered now, once, after the handling that opened the box
    // has returned.
    if (ScrollBar* bar = std::exchange(pendingEndScroll_, nullptr)) guard([&] { bar->userEndScroll(); });
    // The end-scroll handler may remove the window as well, so it is checked again.
    if (!self || formGone_) return;
    // Every bar is reset from the model, undoing moves Qt made while input was ignored and showing
    // values the handler changed.
    for (Control* c : form_.allControls())
        if (c->kind() == ControlKind::HScrollBar || c->kind() == ControlKind::VScrollBar) syncControl(*c);
}

void FormWindow::releasePointer() {
    // Cleared first, so a second call or the synthetic release below finds nothing pending; a bar
    // deleted since the press is skipped.
    QPointer<QScrollBar> bar = std::exchange(pressedBar_, nullptr);
    if (!bar) return;
    // The button is still down on the bar: its arrow would repeat behind the modal window,
    // and the release goes to that window. End the press here as a release would.
    const QPointF global = QCursor::pos();
    // The cursor position mapped into the bar, with the left button released and no button held.
    QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        // Follows presses on the filtered bars so that releasePointer knows which one is held.
        if (auto* bar = qobject_cast<QScrollBar*>(watched))
            pressedBar_ = event->type() == QEvent::MouseButtonPress ? bar : nullptr;
    }
    if (event->type() == QEvent::KeyPress) {
        // The keys of a bar move it as its arrows do: Up and Left towards the top or left
        // end, Down and Right towards the other (Qt's horizontal bar would take Left to the
        // right, as its wheel setting is shared with the keys).
        if (auto* bar = qobject_cast<QScrollBar*>(watched)) {
            QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Up:
                case Qt::Key_Left: action = QAbstractSlider::SliderSingleStepSub; break;
                case Qt::Key_Down:
                case Qt::Key_Right: action = QAbstractSlider::SliderSingleStepAdd; break;
                case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
                case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
                case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
                case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
                default: break;
            }
            if (action != QAbstractSlider::SliderNoAction) {
                // The key is consumed; triggerAction moves the value as the arrows would and emits
                // valueChanged.
                bar->triggerAction(action);
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseMove) {
        // Mouse moves over widget controls go to their control with coordinates from the widget's
        // own top left; the event is still passed on.
        auto it = mouseSources_.find(watched);
        if (it != mouseSources_.end()) {
            auto* e = static_cast<QMouseEvent*>(event);
            Control* c = it->second;
            double x = e->position().x() * twipsPerPixel, y = e->position().y() * twipsPerPixel;
            int b = buttonsOf(e->buttons()), s = shiftOf(e->modifiers());
            guard([&] { c->userMouseMove(b, s, x, y); });
        }
    }
    // Every event not consumed above continues to the watched widget.
    return QWidget::eventFilter(watched, event);
}

void FormWindow::build(Container& container, QWidget* parentWidget) {
    for (Control* c : container.children()) {
        QWidget* w = createWidget(*c, parentWidget);
        // Only controls with a widget are entered; timers and graphical controls are not.
        if (w) widgets_[c] = w;
        // Picture boxes are left out here: their SurfaceWidget handles its own mouse input.
        if (w && c->kind() != ControlKind::PictureBox) {
            QWidget* source = w;
            // A multi-line edit receives the mouse in its viewport, so the filter goes there.
            if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) source = edit->viewport();
            source->setMouseTracking(true);
            source->installEventFilter(this);
            mouseSources_[source] = c;
        }
        // A picture box's children are built into its surface widget, recursing to any depth.
        if (c->kind() == ControlKind::PictureBox) build(*static_cast<PictureBox*>(c), w);
    }
}

QWidget* FormWindow::createWidget(Control& control, QWidget* parentWidget) {
    Control* c = &control;
    switch (control.kind()) {
        case ControlKind::TextBox: {
            auto* box = static_cast<TextBox*>(c);
            if (control.props().multiLine) {
                auto* w = new QPlainTextEdit(parentWidget);
                // textChanged also fires on setPlainText, so during a sync the signal blocker and
                // guard keep it from reaching userEdit.
                connect(w, &QPlainTextEdit::textChanged, this, [this, w, box] {
                    guard([&] { box->userEdit(w->toPlainText().toStdString()); });
                });
                return w;
            }
            auto* w = new QLineEdit(parentWidget);
            // textEdited fires only for edits by the user, never for setText.
            connect(w, &QLineEdit::textEdited, this, [this, box](const QString& t) {
                guard([&] { box->userEdit(t.toStdString()); });
            });
            return w;
        }
        case ControlKind::CommandButton: {
            auto* w = new QPushButton(parentWidget);
            w->setStyle(buttonStyle());
            connect(w, &QPushButton::clicked, this, [this, c] { guard([&] { c->userClick(); }); });
            return w;
        }
        case ControlKind::CheckBox: {
            auto* w = new QCheckBox(parentWidget);
            w->setStyle(buttonStyle());
            connect(w, &QCheckBox::clicked, this, [this, c] {
                guard([&] { c->userClick(); });
                // Qt has already toggled the box; this puts back whatever state the model decided
                // on.
                syncControl(*c);
            });
            return w;
        }
        case ControlKind::OptionButton: {
            auto* w = new QRadioButton(parentWidget);
            w->setStyle(buttonStyle());
            w->setAutoExclusive(false);  // the model keeps the groups
            connect(w, &QRadioButton::clicked, this, [this, c] {
                guard([&] { c->userClick(); });
                syncControl(*c);
            });
            return w;
        }
        case ControlKind::HScrollBar:
        case ControlKind::VScrollBar: {
            auto* bar = static_cast<ScrollBar*>(c);
            auto* w = new QScrollBar(bar->vertical() ? Qt::Vertical : Qt::Horizontal, parentWidget);
            w->setFocusPolicy(Qt::StrongFocus);  // SetFocus gives it the arrow keys
            // The style lives as long as the application: widgets ask it until they are gone.
            if (!barStyle_) {
                barStyle_ = new BarStyle;
                barStyle_->setParent(qApp);
            }
            w->setStyle(barStyle_);
            connect(w, &QScrollBar::valueChanged, this, [this, w, bar](int q) {
                // The Qt value is turned back into the model's; the negation undoes itself.
                const int v = barValue(bar->props(), q);
                // A thumb drag reports userScroll; arrows, page clicks, keys and the wheel report
                // userStep.
                if (w->isSliderDown()) barInput([&] { bar->userScroll(v); });
                else barInput([&] { bar->userStep(v); });
            });
            connect(w, &QScrollBar::sliderReleased, this, [this, bar] {
                if (barBusy_) {
                    // The drag was ended for a message box that the bar's own handling opened:
                    // the end of the drag is reported once that handling is over.
                    pendingEndScroll_ = bar;
                    return;
                }
                // Outside any handling, the drag end is reported at once.
                barInput([&] { bar->userEndScroll(); });
            });
            return w;
        }
        case ControlKind::PictureBox:
            return new SurfaceWidget(form_, *static_cast<PictureBox*>(c), c, parentWidget);
        case ControlKind::Timer: {
            // Parented to the window, so it is destroyed with it; started and stopped only in
            // syncControl.
            auto* t = new QTimer(this);
            auto* timer = static_cast<Timer*>(c);
            connect(t, &QTimer::timeout, this, [this, timer] { guard([&] { timer->tick(); }); });
            timers_[c] = t;
            // No widget: the QTimer lives in timers_ instead.
            return nullptr;
        }
        default:
            return nullptr;  // graphical controls are painted by their container
    }
}

QStyle* FormWindow::buttonStyle() {
    // The style lives as long as the application: widgets ask it until they are gone.
    if (!buttonStyle_) {
        buttonStyle_ = new ButtonStyle;
        buttonStyle_->setParent(qApp);
    }
    return buttonStyle_;
}

void FormWindow::buildMenus() {
    if (form_.menuBar().empty()) return;
    menuBar_ = new QMenuBar(this);
    // Entries with children become submenus built recursively, the rest plain actions; captions
    // and states are left empty for syncMenu.
    std::function<void(Menu&, QMenu*)> add = [&](Menu& m, QMenu* into) {
        QAction* action;
        if (!m.entries().empty()) {
            auto* menu = into ? into->addMenu(QString()) : menuBar_->addMenu(QString());
            for (Menu* e : m.entries()) add(*e, menu);
            action = menu->menuAction();
        } else {
            action = into ? into->addAction(QString()) : menuBar_->addAction(QString());
            // Captures the Menu by reference, so the menu object must outlive the action.
            connect(action, &QAction::triggered, this, [this, &m] { guard([&] { m.userClick(); }); });
        }
        // Submenus are recorded through their menuAction, so syncMenu treats both kinds alike.
        actions_[&m] = action;
    };
    for (Menu* m : form_.menuBar()) add(*m, nullptr);
}

void FormWindow::syncMenu(Menu& menu) {
    auto it = actions_.find(&menu);
    // Menus without an action, as when the form has no menu bar, are ignored.
    if (it == actions_.end()) return;
    QAction* a = it->second;
    const auto& s = menu.props();
    a->setSeparator(menu.isSeparator());
    // A separator's caption is its "-" mark; shown, it would stand beside the line.
    a->setText(menu.isSeparator() ? QString() : qstr(s.caption));
    a->setEnabled(s.enabled);
    a->setVisible(s.visible);
    // Only a checked entry is made checkable, so an unchecked one shows no check mark at all.
    a->setCheckable(s.checked);
    a->setChecked(s.checked);
}

void FormWindow::syncControl(Control& control) {
    const ControlProps& s = control.props();
    if (auto t = timers_.find(&control); t != timers_.end()) {
        auto* timer = static_cast<Timer*>(&control);
        // Runs only while the form is loaded and the timer is running.
        if (form_.isLoaded() && timer->running()) {
            // Restarted only when stopped or when the interval changed. After 300 ms of a 500 ms
            // interval, a sync with the same interval leaves the remaining 200 ms alone, where
            // start() would begin again at 500.
            if (!t->second->isActive() || t->second->interval() != s.interval) t->second->start(s.interval);
        } else {
            t->second->stop();
        }
        return;
    }
    QWidget* w = widgetOf(control);
    if (!w) {  // graphical: its container repaints
        QWidget* container = client_;
        // Graphical controls inside a picture box repaint that box's surface; all others repaint
        // the form's client.
        if (auto* box = dynamic_cast<PictureBox*>(&control.parent())) container = widgetOf(*box);
        if (control.isGraphical() && container) container->update();
        return;
    }
    // The signal blocker stops w's own signals; syncing_ also makes guard refuse any handler
    // reached while the properties are written.
    syncing_ = true;
    QSignalBlocker block(w);
    w->setGeometry(pixelRect(s));
    w->setEnabled(s.enabled);
    w->setFont(qtFont(s.font));
    switch (control.kind()) {
        case ControlKind::TextBox:
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                // Text is only replaced when it differs, so a resync leaves the cursor and
                // selection where they were.
                if (e->text().toStdString() != s.text) e->setText(qstr(s.text));
                e->setAlignment(qtAlignment(s.alignment));
                e->setReadOnly(s.locked);
                e->setFrame(s.borderStyle != 0);
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                if (m->toPlainText().toStdString() != s.text) m->setPlainText(qstr(s.text));
                m->document()->setDefaultTextOption(QTextOption(qtAlignment(s.alignment)));
                m->setReadOnly(s.locked);
                m->setFrameShape(s.borderStyle ? QFrame::StyledPanel : QFrame::NoFrame);
            }
            setColours(w, s.foreColor, s.backColor, true);
            break;
        case ControlKind::CommandButton: {
            auto* b = static_cast<QPushButton*>(w);
            b->setText(qstr(visibleText(s.text, s.font)));
            b->setDefault(s.isDefault);
            break;
        }
        case ControlKind::CheckBox:
            static_cast<QCheckBox*>(w)->setText(qstr(visibleText(s.text, s.font)));
            // 1 is checked, 2 grey, and any other value unchecked.
            static_cast<QCheckBox*>(w)->setCheckState(s.value == 1 ? Qt::Checked : s.value == 2 ? Qt::PartiallyChecked
                                                                                                : Qt::Unchecked);
            setColours(w, s.foreColor, s.backColor, true);
            break;
        case ControlKind::OptionButton:
            static_cast<QRadioButton*>(w)->setText(qstr(visibleText(s.text, s.font)));
            // Any non-zero value counts as selected.
            static_cast<QRadioButton*>(w)->setChecked(s.value != 0);
            setColours(w, s.foreColor, s.backColor, true);
            break;
        case ControlKind::HScrollBar:
        case ControlKind::VScrollBar: {
            // Qt's bar always has its smaller value at the top or left and moves towards it
            // with the up or left arrow, key, wheel and page step. A bar whose larger value is
            // at the top shows the negated value, so that every input moves the value towards
            // the arrow's end and the thumb goes with it.
            auto* bar = static_cast<QScrollBar*>(w);
            // With min 10 and max 0 the range is -10 to 0, and a value of 3 is shown as -3.
            bar->setRange(barValue(s, s.min), barValue(s, s.max));
            bar->setSingleStep(s.smallChange);
            bar->setPageStep(s.largeChange);
            // Not while the thumb is dragged, so it stays under the mouse.
            if (!bar->isSliderDown()) bar->setValue(barValue(s, s.value));
            break;
        }
        case ControlKind::PictureBox:
            w->update();
            break;
        default: break;
    }
    // Shown or hidden last, after geometry and contents are in place.
    w->setVisible(s.visible);
    syncing_ = false;
}

void FormWindow::syncForm() {
    const Form::Props& s = form_.props();
    syncing_ = true;
    setWindowTitle(qstr(s.caption));
    // Every window gets a title bar and no buttons unless they are added below; BorderStyle 0
    // replaces this with a frameless window.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (s.borderStyle == 0) flags = Qt::Window | Qt::FramelessWindowHint;
    if (s.controlBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (s.controlBox && s.minButton) flags |= Qt::WindowMinimizeButtonHint;
    // Maximize is offered only for the sizable border style, 2.
    if (s.controlBox && s.maxButton && s.borderStyle == 2) flags |= Qt::WindowMaximizeButtonHint;
    // setWindowFlags hides a visible window, so it runs only when the flags differ.
    if (windowFlags() != flags) setWindowFlags(flags);
    int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    // The model's width and height are the client area; the window is taller by the menu bar.
    QSize client(std::max(1, px(s.width)), std::max(1, px(s.height)));
    if (menuBar_) menuBar_->setGeometry(0, 0, client.width(), menuHeight);
    client_->setGeometry(0, menuHeight, client.width(), client.height());
    QSize total(client.width(), client.height() + menuHeight);
    if (s.borderStyle == 2) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A sizable window is resized only in the normal state, so a maximized or minimized window
        // keeps its size.
        if (size() != total && s.windowState == WindowState::Normal) resize(total);
    } else {
        // Other border styles fix the window at exactly the model's size.
        setFixedSize(total);
    }
    move(px(s.left), px(s.top));
    setEnabled(s.enabled);
    // Only the hourglass pointer is mapped; every other value shows the arrow.
    setCursor(s.mousePointer == pointerHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
    // An empty icon leaves the window's current icon as it is.
    if (!s.icon.empty()) setWindowIcon(QIcon(qstr(s.icon)));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qtColour(s.backColor));
    setPalette(pal);
    // A hidden or unloaded form is never shown.
    bool show = s.visible && form_.isLoaded();
    Qt::WindowStates state = s.windowState == WindowState::Minimized   ? Qt::WindowMinimized
                             : s.windowState == WindowState::Maximized ? Qt::WindowMaximized
                                                                       : Qt::WindowNoState;
    if (show) {
        if (windowState() != state) setWindowState(state);
        // A form appears with the keyboard on the form itself, not in a text box, until the
        // program or the user puts it elsewhere.
        if (!isVisible() && (!focusWidget() || qobject_cast<QLineEdit*>(focusWidget()) ||
                             qobject_cast<QPlainTextEdit*>(focusWidget())))
            client_->setFocus();
        if (!isVisible()) QWidget::show();
    } else if (isVisible()) {
        QWidget::hide();
    }
    client_->update();
    syncing_ = false;
    // dismissed fires once per change from shown to not shown, after syncing_ is cleared so its
    // receivers can pass input through guard.
    if (wasVisible_ && !show) emit dismissed();
    wasVisible_ = show;
}

void FormWindow::formChanged() { syncForm(); }
void FormWindow::controlChanged(Control& control) { syncControl(control); }
void FormWindow::menuChanged(Menu& menu) { syncMenu(menu); }
void FormWindow::bringToFront() {
    raise();
    activateWindow();
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // Ignored unless accepted below: otherwise the model's close handling decides, and the window
    // follows it through syncForm.
    e->ignore();
    if (form_.app().ended() || !form_.isLoaded()) {
        e->accept();
        return;
    }
    guard([&] { form_.userClose(); });
}

void FormWindow::reportSize() {
    // Resizes caused by syncForm itself, and those of an unloaded form, are not reported.
    if (syncing_ || !form_.isLoaded()) return;
    int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuHeight);
    // The client stays at least 1 pixel high.
    client_->setGeometry(0, menuHeight, width(), std::max(1, height() - menuHeight));
    WindowState state = isMinimized() ? WindowState::Minimized : isMaximized() ? WindowState::Maximized
                                                                               : WindowState::Normal;
    // Minimized or maximized, the model keeps its normal width and height and only the state
    // changes.
    double w = form_.props().width, h = form_.props().height;
    // Sizes that round to the same pixels are kept as the model has them.
    if (state == WindowState::Normal && (px(w) != width() || px(h) != height() - menuHeight)) {
        w = width() * twipsPerPixel;
        h = (height() - menuHeight) * twipsPerPixel;
    }
    guard([&] { form_.userResize(w, h, state); });
}

void FormWindow::resizeEvent(QResizeEvent*) { reportSize(); }
void FormWindow::changeEvent(QEvent* e) {
    // Minimizing or maximizing may leave the client size unchanged, so state changes are reported
    // too.
    if (e->type() == QEvent::WindowStateChange) reportSize();
    QWidget::changeEvent(e);
}
void FormWindow::moveEvent(QMoveEvent*) {
    // The position goes to the model in twips; moves made by syncForm itself are not reported.
    if (!syncing_ && form_.isLoaded()) form_.userMove(x() * twipsPerPixel, y() * twipsPerPixel);
}

}  // namespace vemora::forms
