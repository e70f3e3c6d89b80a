#pragma once
// The window of one form: mirrors the form's model into Qt widgets and hands user input back
// to the model's events, every handler through the application's wrapper so that no exception
// crosses Qt's event dispatch. Windowed controls (buttons, boxes, scroll bars, picture boxes)
// are child widgets; labels, lines, shapes and images are painted by their container below them.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "platform/forms/forms.hpp"
#include "platform/forms/qt/image_surface.hpp"

class QMenuBar;
class QMenu;
class QAction;
class QTimer;
class QScrollBar;
class QStyle;

namespace vemora::forms {

// A form's client area or a picture box: paints the background, the picture, what the
// canvas keeps, and the graphical controls placed on it; passes mouse input to them.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(Form& form, Container& container, Control* self, QWidget* parent);
    Container& container() { return container_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    // The graphical control under a point (twips of this container), topmost first.
    Control* graphicalAt(double x, double y);
    void paintGraphical(QPainter& painter, Control& control);
    void syncCanvas();
    // A picture file, decoded the first time it is drawn.
    const QImage& picture(const std::string& file);

    Form& form_;
    Container& container_;
    Control* self_;  // the picture box, or null for the form's client area
    ImageSurface image_{15, 15};
    std::size_t generation_ = std::size_t(-1);
    std::size_t drawn_ = 0;
    Control* pressed_ = nullptr;
    std::map<std::string, QImage> pictures_;
};

class FormWindow : public QWidget, public FormObserver {
    Q_OBJECT
public:
    explicit FormWindow(Form& form);
    ~FormWindow() override;

    Form& form() { return form_; }
    // The widget of a windowed control (null for graphical and invisible ones).
    QWidget* widgetOf(Control& control);
    // Whether the Qt timer of a timer control is running.
    bool timerActive(Control& timer) const;

    // The form object is being destroyed (its controls are gone already): the window must
    // not look at them any more.
    void forgetForm() { formGone_ = true; }

    // Ends a mouse press that a scroll bar holds; called before a modal window opens, so that
    // the press cannot go on repeating or dragging behind it.
    void releasePointer();

    void formChanged() override;
    void controlChanged(Control& control) override;
    void menuChanged(Menu& menu) override;
    void bringToFront() override;

signals:
    // The form was hidden or unloaded: a modal wait for it ends.
    void dismissed();

protected:
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void changeEvent(QEvent*) override;
    // Enter presses the default button, Escape the cancel button.
    void keyPressEvent(QKeyEvent*) override;
    // MouseMove of windowed controls (option buttons, text boxes...).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(Container& container, QWidget* parentWidget);
    QWidget* createWidget(Control& control, QWidget* parentWidget);
    void buildMenus();
    void syncControl(Control& control);
    void syncMenu(Menu& menu);
    void syncForm();
    void reportSize();
    bool guard(const std::function<void()>& handler);
    // Input from a scroll bar: runs its handling unless a bar's handling is already running.
    void barInput(const std::function<void()>& handler);
    // The style of the command buttons, option buttons and check boxes (made on first use).
    QStyle* buttonStyle();

    Form& form_;
    QMenuBar* menuBar_ = nullptr;
    SurfaceWidget* client_ = nullptr;
    std::map<Control*, QWidget*> widgets_;
    std::map<QObject*, Control*> mouseSources_;
    std::map<Control*, QTimer*> timers_;
    std::map<Menu*, QAction*> actions_;
    bool syncing_ = false;
    bool wasVisible_ = false;
    bool formGone_ = false;
    bool barBusy_ = false;
    ScrollBar* pendingEndScroll_ = nullptr;
    QPointer<QScrollBar> pressedBar_;
    QStyle* barStyle_ = nullptr;
    QStyle* buttonStyle_ = nullptr;
};

}  // namespace vemora::forms
