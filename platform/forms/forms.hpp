#pragma once
// The form runtime: forms, controls, menus and timers as plain C++ objects (no Qt here).
//
// API SUMMARY (namespace vemora::forms; the Qt side is qt/runtime.hpp)
//
//   Application     the program: its forms, title (caption of message boxes that name none),
//                   path, Dialogs, Printer, screen size, mouse pointer (setMousePointer(11)
//                   hourglass, 0 default), beep(), doEvents() (pending events, never user
//                   input), end() (leaves every event loop and throws ProgramEnded),
//                   msgBox(text, style, title), start(startForm), handle(handler) (the wrapper
//                   every event runs in: no exception leaves it; an unhandled run-time error is
//                   shown as "Laufzeitfehler 'n': text").
//   Form            a form; derive from it. Its controls are members constructed with their
//                   container (the form or a picture box), their name and, in a control array,
//                   their index. Label, TextBox, CommandButton, CheckBox, OptionButton,
//                   ScrollBar (vertical flag), PictureBox (a container with a drawing surface),
//                   Image, LineControl, Shape, Timer, CommonDialog, ControlArray<T>, Menu.
//   Canvas          the persistent drawing surface of a form (Form::canvas()) and of a picture
//                   box (PictureBox::canvas()): the DrawingSurface of surface.hpp in twips,
//                   keeping every line and text since the last cls().
//   Dialogs         every modal interaction (dialogs.hpp); ScriptedDialogs for tests.
//   Printer         the printer in millimetres (printer.hpp); RecordingPrinter for tests.
//   errors.hpp      raiseError(n), errorText(n), resumeNext(statement) (skips a failing
//                   statement and returns its error number), ProgramEnded.
//   textfile.hpp    zonedLine (print zones of 14 columns), TextFileWriter, TextFileReader.
//   text.hpp        twips (15 to a pixel), colours (&H00BBGGRR, system colours), font faces.
//
// DECLARING A FORM
//       class Abschluss : public forms::Form {
//       public:
//           forms::Label bezeichnung1{*this, "Bezeichnung1"};
//           forms::CommandButton befehl1{*this, "Befehl1"};
//           forms::ControlArray<forms::CheckBox> kontr{*this, "Kontr", 15};   // Kontr(0..14)
//           forms::PictureBox bild1{*this, "Bild1"};
//           forms::OptionButton option11{bild1, "Option11"};    // inside the picture box
//           forms::ScrollBar tc{*this, "tc", true};              // vertical
//           forms::Menu mnuNH3{*this, "mnuNH3"};                 // on the menu bar
//           forms::Menu mnuOeff{mnuNH3, "mnuOeff"};              // entry of its drop-down
//           forms::Timer zeit1{*this, "Zeit1"};
//           explicit Abschluss(forms::Application& app) : Form(app, "Abschluss") {
//               setCaption("Programm-Ende");                     // design state...
//               setGeometry(0, 0, 3345, 1485);
//               setFont({"MS Sans Serif", 8.25, true});          // controls without a font
//               befehl1.setGeometry(450, 780, 735, 375);         // of their own take it
//               befehl1.setCaption("JA");
//               tc.setMin(120); tc.setMax(15);                   // 120 at the top end
//               zeit1.setInterval(300);
//               befehl1.onClick = [this] { ... };                // ...and the events
//               kontr.onClick = [this](int index) { ... };       // one handler for the array
//               onLoad = [this] { ... };
//               onQueryUnload = [this](int& cancel, forms::UnloadMode mode) { ... };
//           }
//       };
//   Everything set before the application starts (Application::start, or the first load,
//   show or property read of any form) is the design state. Unloading a form brings every
//   property of the form, its controls, menus, common dialog and drawing surfaces back to
//   that state; forms are never deleted, so a handler never holds a dangling reference.
//   Controls and menus can also be found by name: findControl("Kaltemitt(3)"),
//   findControl("Form1.Text3"), findMenu("mnuDrucken").
//
// LIFECYCLE AND EVENTS
//   load(), show(), show(forms::Modal) (returns when the form is hidden or unloaded), hide(),
//   unload(mode) (false when QueryUnload or Unload cancelled), centre(). Reading or writing a
//   property of an unloaded form loads it first (its Load runs), as form code expects.
//   Events are std::function members: onClick, onDblClick, onMouseMove(button, shift, x, y),
//   onChange (TextBox, ScrollBar), onScroll, onTimer; on the form onLoad, onActivate (each
//   show), onResize (also minimising), onQueryUnload(cancel, mode), onUnload(cancel).
//   Setting a value from code (ScrollBar::setValue, CheckBox::setValue, OptionButton::setValue,
//   TextBox::setText) runs the control's Change or Click before the setter returns, and only
//   when the value really changed; handlers may set their own control again. A scroll bar's
//   ends may be in either order; moving an end pulls the value inside (Change only when it
//   moved); a value outside the ends is run-time error 380. Choosing an option button clears
//   the others of its container and raises its Click; setValue(false) clears it without an
//   event, so a group can be left with none chosen. CommandButton::press() clicks from code.
//   The view calls the user*() members (userClick, userScroll, userClose...); tests may too.
//
// DIALOGS IN TESTS
//       forms::ScriptedDialogs dialogs;  app.setDialogs(&dialogs);
//       dialogs.answers = {forms::msgbox::yes};                 // message boxes (OK-only: auto)
//       dialogs.files = {std::nullopt, forms::FileAnswer{"/tmp/a.NH3", 1}};  // cancel, then a file
//       dialogs.printers = {true};
//       dialogs.modal = {[](forms::Form& f) { ...click a button of f... }};
//       ... then dialogs.messages, fileRequests, printerRequests, modalForms hold what was asked.
//   A cancelled common dialog raises error 32755 and leaves fileName as it was.
//
// ON THE SCREEN (qt/runtime.hpp)
//       forms::Application app;  forms::QtRuntime runtime(app);  MyForms forms(app);
//       app.start(forms.start);  return runtime.exec();
//   forms::saveFormPng(runtime, form, "f.png") writes a picture of a form's window (no window
//   manager needed; offscreen in tests); runtime.printer().setPdfFile(path) prints to PDF.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/canvas.hpp"
#include "platform/forms/dialogs.hpp"
#include "platform/forms/errors.hpp"
#include "platform/forms/printer.hpp"
#include "platform/forms/text.hpp"

namespace vemora::forms {

class Application;
class Control;
class Form;
class Menu;

enum class UnloadMode { ControlMenu = 0,
                        Code = 1,
                        WindowsSession = 2,
                        TaskManager = 3 };
enum class WindowState { Normal = 0,
                         Minimized = 1,
                         Maximized = 2 };
enum Modality { Modeless = 0,
                Modal = 1 };
enum class Alignment { Left = 0,
                       Right = 1,
                       Center = 2 };
enum class ControlKind {
    Label,
    TextBox,
    CommandButton,
    CheckBox,
    OptionButton,
    HScrollBar,
    VScrollBar,
    PictureBox,
    Image,
    Line,
    Shape,
    Timer,
    CommonDialog
};

// Mouse pointers.
inline constexpr int pointerDefault = 0, pointerHourglass = 11;

// What the Qt view (or nothing, headless) supplies to the model.
class Host {
public:
    virtual ~Host() = default;
    // A form was loaded: its window is created (once) and follows the form from now on.
    virtual void formLoaded(Form&) {}
    // A form object is being destroyed: its window must go first.
    virtual void formDestroyed(Form&) {}
    // No form is loaded any more: the program ends once the running handler has returned,
    // unless a form is loaded again before that.
    virtual void noFormLoaded() {}
    // Runs pending events other than user input.
    virtual void processEvents() {}
    // The program ends: leave every event loop.
    virtual void quit() {}
    virtual void beep() {}
    virtual void setMousePointer(int) {}
    // The screen in twips.
    virtual double screenWidth() const { return 1024 * twipsPerPixel; }
    virtual double screenHeight() const { return 768 * twipsPerPixel; }
    // The metric the screen draws text with (null: the fixed headless one).
    virtual const TextMetrics* screenMetrics() const { return nullptr; }
    // Keyboard focus to a control (only when its window exists).
    virtual void setFocus(Control&) {}
    // The program's language changed: the platform's own dialogs follow it.
    virtual void languageChanged(bool /*english*/) {}
};

// What a view of one form is told.
class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void formChanged() = 0;             // caption, place, colours, visibility, state
    virtual void controlChanged(Control&) = 0;  // any property of one control
    virtual void menuChanged(Menu&) = 0;
    // Show on a form that is shown already: bring its window to the front.
    virtual void bringToFront() {}
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The program's title (App.Title): caption of message boxes that name none.
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // The program's folder (App.Path), without a trailing separator.
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    void setHost(Host* host);
    Host& host() { return *host_; }
    void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
    Dialogs& dialogs();
    void setPrinter(Printer* printer) { printer_ = printer; }
    Printer& printer();

    // A modal message box; returns the answer (msgbox::ok, yes, no...).
    int msgBox(std::string_view text, int style = msgbox::okOnly, std::string_view title = {});

    // Ends the design of every form and loads and shows the start form.
    void start(Form& startForm);
    // Lets pending events run (never user input), as a handler does to get a notice painted.
    void doEvents();
    // Ends the program: every event loop is left, and ProgramEnded stops the running code.
    [[noreturn]] void end();
    bool ended() const { return ended_; }

    double screenWidth() const { return host_->screenWidth(); }
    double screenHeight() const { return host_->screenHeight(); }
    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    void beep() { host_->beep(); }

    const std::vector<Form*>& forms() const { return forms_; }
    Form* findForm(std::string_view name) const;

    // The language of the program's texts; the runtime's error messages and the platform's
    // dialogs follow it. German until set.
    void setEnglish(bool english);
    bool english() const { return english_; }
    // The text of a run-time error in the program's language.
    std::string errorMessage(const RuntimeError& error) const;

    // Runs an event handler the way the event loop must: no exception leaves it. A run-time
    // error that the handler did not handle is shown in a message box (number and text) and
    // the program goes on; ProgramEnded ends quietly. Returns false when the handler did not
    // finish. After the end of the program no handler runs.
    bool handle(const std::function<void()>& handler);

    // Ends the design phase of every form (idempotent); done by start() and by any first use.
    void endDesign();

private:
    friend class Form;
    std::vector<Form*> forms_;
    std::string title_, path_;
    std::unique_ptr<Host> nullHost_;
    Host* host_;
    Dialogs* dialogs_ = nullptr;
    Printer* printer_ = nullptr;
    int mousePointer_ = 0;
    bool ended_ = false;
    bool english_ = false;
};

// What a form or a picture box holds: controls placed on it and a persistent drawing surface.
class Container {
public:
    virtual ~Container() = default;
    virtual Form& form() = 0;
    const std::vector<Control*>& children() const { return children_; }
    Canvas& canvas();
    // Without loading the form: for views and tests.
    Canvas& canvasRaw() { return canvas_; }
    const Canvas& canvasRaw() const { return canvas_; }

protected:
    Canvas canvas_;

private:
    friend class Control;
    std::vector<Control*> children_;
};

// Every property a control can have; each kind of control uses its own part of it.
struct ControlProps {
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true, enabled = true;
    Colour foreColor = systemWindowText, backColor = systemButtonFace;
    Font font{"MS Sans Serif", 8.25, false, false};
    std::string text;  // caption of labels, buttons, options; text of text boxes
    int value = 0;     // scroll bar, check box (0, 1, 2), option (0, 1)
    int min = 0, max = 32767, smallChange = 1, largeChange = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends
    Alignment alignment = Alignment::Left;
    int borderStyle = 0;       // 0 none, 1 fixed single; lines: a LineStyle
    bool transparent = false;  // back style: transparent instead of opaque
    std::string picture;       // picture file
    bool stretch = false;      // image stretches its picture
    bool multiLine = false, locked = false, wordWrap = false, autoSize = false;
    bool isDefault = false, isCancel = false;
    int shape = 0;  // 0 rectangle, 1 square, 2 oval, 3 circle, 4, 5 rounded
    Colour borderColor = 0, fillColor = 0;
    int fillStyle = 1;  // 0 solid, 1 transparent
    int borderWidth = 1;
    int interval = 0;  // timer, ms
    int mousePointer = 0;
};

class Control {
public:
    Control(Container& parent, std::string name, ControlKind kind, int index = -1);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() { return form_; }
    const Form& form() const { return form_; }
    Container& parent() { return parent_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }  // -1 outside a control array
    std::string qualifiedName() const;    // "Kaltemitt(3)"
    ControlKind kind() const { return kind_; }
    // Labels, lines, shapes and images are drawn by their container, below windowed controls.
    bool isGraphical() const;

    double left() const {
        touch();
        return p_.left;
    }
    double top() const {
        touch();
        return p_.top;
    }
    double width() const {
        touch();
        return p_.width;
    }
    double height() const {
        touch();
        return p_.height;
    }
    void setLeft(double v) { set(p_.left, v); }
    void setTop(double v) { set(p_.top, v); }
    void setWidth(double v) { set(p_.width, v); }
    void setHeight(double v) { set(p_.height, v); }
    void move(double left, double top) { setGeometry(left, top, p_.width, p_.height); }
    void setGeometry(double left, double top, double width, double height);

    bool visible() const {
        touch();
        return p_.visible;
    }
    void setVisible(bool v) { set(p_.visible, v); }
    bool enabled() const {
        touch();
        return p_.enabled;
    }
    void setEnabled(bool v) { set(p_.enabled, v); }
    Colour foreColor() const {
        touch();
        return p_.foreColor;
    }
    void setForeColor(Colour c) { set(p_.foreColor, c); }
    Colour backColor() const {
        touch();
        return p_.backColor;
    }
    virtual void setBackColor(Colour c) { set(p_.backColor, c); }
    const Font& font() const {
        touch();
        return p_.font;
    }
    // A control whose font is not set at design takes the font of its container.
    virtual void setFont(const Font& f) {
        fontSet_ = true;
        set(p_.font, f);
    }
    void setFontName(std::string_view n) {
        Font f = p_.font;
        f.name = std::string(n);
        setFont(f);
    }
    void setFontSize(double s) {
        Font f = p_.font;
        f.size = s;
        setFont(f);
    }
    void setFontBold(bool b) {
        Font f = p_.font;
        f.bold = b;
        setFont(f);
    }
    void setFontItalic(bool i) {
        Font f = p_.font;
        f.italic = i;
        setFont(f);
    }
    int mousePointer() const {
        touch();
        return p_.mousePointer;
    }
    void setMousePointer(int v) { set(p_.mousePointer, v); }

    // The caption or text, whatever the control shows (Caption of labels, buttons, check and
    // option boxes; Text of text boxes, where setting it raises Change).
    const std::string& text() const {
        touch();
        return p_.text;
    }
    virtual void setText(std::string_view text) { set(p_.text, std::string(text)); }

    void setFocus();

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, double x, double y)> onMouseMove;

    // User input, from the view (coordinates in twips of the control).
    virtual void userClick();
    void userDblClick();
    void userMouseMove(int button, int shift, double x, double y);

    // The properties as they are, without loading the form: for views and tests.
    const ControlProps& props() const { return p_; }

protected:
    friend class Form;
    // Loads the form when it is not loaded (ends the design phase first).
    void touch() const;
    // True while the form is being designed: setters store, and no event runs.
    bool designing() const;
    template <class T>
    void set(T& field, const T& value) {
        if (designing()) {
            field = value;
            return;
        }
        touch();
        if (field == value) return;
        field = value;
        changed();
    }
    void changed();
    static void fire(const std::function<void()>& event) {
        if (event) event();
    }
    virtual void endDesign() { design_ = p_; }
    virtual void resetToDesign();

    ControlProps p_;

private:
    Form& form_;
    Container& parent_;
    std::string name_;
    ControlKind kind_;
    int index_;
    ControlProps design_;
    bool fontSet_ = false;
};

class Label : public Control {
public:
    Label(Container& parent, std::string name, int index = -1);
    const std::string& caption() const { return text(); }
    void setCaption(std::string_view c) { setText(c); }
    Alignment alignment() const {
        touch();
        return p_.alignment;
    }
    void setAlignment(Alignment a) { set(p_.alignment, a); }
    int borderStyle() const {
        touch();
        return p_.borderStyle;
    }
    void setBorderStyle(int b) { set(p_.borderStyle, b); }
    bool transparent() const {
        touch();
        return p_.transparent;
    }
    void setTransparent(bool t) { set(p_.transparent, t); }
    void setWordWrap(bool w) { set(p_.wordWrap, w); }
    void setAutoSize(bool a) { set(p_.autoSize, a); }
};

class TextBox : public Control {
public:
    TextBox(Container& parent, std::string name, int index = -1);
    void setText(std::string_view text) override;  // Change when the text differs
    void userEdit(std::string_view text) { setText(text); }
    void setMultiLine(bool m) { set(p_.multiLine, m); }
    void setLocked(bool l) { set(p_.locked, l); }
    void setAlignment(Alignment a) { set(p_.alignment, a); }
    void setBorderStyle(int b) { set(p_.borderStyle, b); }
    std::function<void()> onChange;
};

class CommandButton : public Control {
public:
    CommandButton(Container& parent, std::string name, int index = -1);
    const std::string& caption() const { return text(); }
    void setCaption(std::string_view c) { setText(c); }
    void setDefault(bool d) { set(p_.isDefault, d); }
    void setCancel(bool c) { set(p_.isCancel, c); }
    // Presses the button from code (Value = True): Click runs.
    void press() {
        touch();
        fire(onClick);
    }
};

class CheckBox : public Control {
public:
    CheckBox(Container& parent, std::string name, int index = -1);
    const std::string& caption() const { return text(); }
    void setCaption(std::string_view c) { setText(c); }
    int value() const {
        touch();
        return p_.value;
    }
    // 0 unticked, 1 ticked, 2 grey; Click when it changes; other values are error 380.
    void setValue(int value);
    void userClick() override;
};

class OptionButton : public Control {
public:
    OptionButton(Container& parent, std::string name, int index = -1);
    const std::string& caption() const { return text(); }
    void setCaption(std::string_view c) { setText(c); }
    bool value() const {
        touch();
        return p_.value != 0;
    }
    // true: chosen, the others of the container cleared, Click. false: cleared, no event.
    void setValue(bool value);
    void userClick() override;
};

class ScrollBar : public Control {
public:
    ScrollBar(Container& parent, std::string name, bool vertical, int index = -1);
    int value() const {
        touch();
        return p_.value;
    }
    // Change when it differs; outside the ends: error 380.
    void setValue(int value);
    // Min is the value at the top (or left) end, Max at the bottom (or right): either may be
    // the larger. Moving an end pulls the value inside (Change only when it moved).
    int min() const {
        touch();
        return p_.min;
    }
    int max() const {
        touch();
        return p_.max;
    }
    void setMin(int v);
    void setMax(int v);
    int smallChange() const {
        touch();
        return p_.smallChange;
    }
    int largeChange() const {
        touch();
        return p_.largeChange;
    }
    void setSmallChange(int v) { set(p_.smallChange, v); }
    void setLargeChange(int v) { set(p_.largeChange, v); }
    bool vertical() const { return kind() == ControlKind::VScrollBar; }
    int lowest() const { return std::min(p_.min, p_.max); }
    int highest() const { return std::max(p_.min, p_.max); }

    std::function<void()> onChange;
    std::function<void()> onScroll;

    // From the view: the thumb dragged to a value (Scroll), the drag ended (Change when the
    // value differs from before the drag), an arrow or page step (Change).
    void userScroll(int value);
    void userEndScroll();
    void userStep(int value);

private:
    void clampAfterEndChange();
    bool dragging_ = false;
    int valueBeforeDrag_ = 0;
};

class PictureBox : public Control, public Container {
public:
    PictureBox(Container& parent, std::string name, int index = -1);
    Form& form() override { return Control::form(); }
    // Loads a picture file (empty: none); error 53 when it is missing.
    void setPicture(const std::string& file);
    const std::string& picture() const {
        touch();
        return p_.picture;
    }
    void setBorderStyle(int b) { set(p_.borderStyle, b); }
    void setBackColor(Colour c) override;  // clears the drawing
    void setFont(const Font& f) override;  // also the drawing font

    // The drawing surface (Cls, Line, Print, CurrentX/Y, TextWidth...).
    void cls() { canvas().cls(); }

protected:
    void resetToDesign() override;
};

class Image : public Control {
public:
    Image(Container& parent, std::string name, int index = -1);
    void setPicture(const std::string& file);
    const std::string& picture() const {
        touch();
        return p_.picture;
    }
    void setStretch(bool s) { set(p_.stretch, s); }
};

// How a line control is drawn (its BorderStyle).
enum LineStyle {
    lineTransparent = 0,
    lineSolid = 1,
    lineDash = 2,
    lineDot = 3,
    lineDashDot = 4,
    lineDashDotDot = 5,
    lineInsideSolid = 6,  // solid, inside the bounds: drawn as solid
};

class LineControl : public Control {
public:
    LineControl(Container& parent, std::string name, int index = -1);
    double x1() const {
        touch();
        return p_.x1;
    }
    double y1() const {
        touch();
        return p_.y1;
    }
    double x2() const {
        touch();
        return p_.x2;
    }
    double y2() const {
        touch();
        return p_.y2;
    }
    void setX1(double v) { set(p_.x1, v); }
    void setY1(double v) { set(p_.y1, v); }
    void setX2(double v) { set(p_.x2, v); }
    void setY2(double v) { set(p_.y2, v); }
    void setEnds(double x1, double y1, double x2, double y2) {
        setX1(x1);
        setY1(y1);
        setX2(x2);
        setY2(y2);
    }
    Colour borderColor() const {
        touch();
        return p_.borderColor;
    }
    void setBorderColor(Colour c) { set(p_.borderColor, c); }
    void setBorderWidth(int w) { set(p_.borderWidth, w); }
    // A LineStyle (solid at design); a value outside 0..6 is run-time error 380.
    int borderStyle() const {
        touch();
        return p_.borderStyle;
    }
    void setBorderStyle(int style);
};

class Shape : public Control {
public:
    Shape(Container& parent, std::string name, int index = -1);
    void setShape(int s) { set(p_.shape, s); }
    void setBorderColor(Colour c) { set(p_.borderColor, c); }
    void setBorderWidth(int w) { set(p_.borderWidth, w); }
    void setFillColor(Colour c) { set(p_.fillColor, c); }
    void setFillStyle(int s) { set(p_.fillStyle, s); }
    void setTransparent(bool t) { set(p_.transparent, t); }
};

class Timer : public Control {
public:
    Timer(Container& parent, std::string name, int index = -1);
    int interval() const {
        touch();
        return p_.interval;
    }
    void setInterval(int ms) { set(p_.interval, ms); }
    // Runs while enabled, loaded and its interval is above 0.
    bool running() const { return p_.enabled && p_.interval > 0; }
    std::function<void()> onTimer;
    // One tick (from the view's timer, or a test).
    void tick();
};

// The common dialog of a form: file open and save, and the printer.
class CommonDialog : public Control {
public:
    CommonDialog(Container& parent, std::string name, int index = -1);
    int flags = 0;
    std::string filter;  // "description|pattern|..."
    int filterIndex = 1;
    std::string fileName;  // after a dialog: the chosen full path
    std::string dialogTitle;
    std::string initDir;
    // Each shows its dialog through the application's Dialogs; a cancel is error 32755.
    void showOpen();
    void showSave();
    void showPrinter();

protected:
    void endDesign() override;
    void resetToDesign() override;

private:
    void showFile(FileRequest::Kind kind);
    struct Design {
        int flags, filterIndex;
        std::string filter, fileName, dialogTitle, initDir;
    } designDialog_{};
};

// A control array: elements created with their index; one handler for all of them.
template <class T>
class ControlArray {
public:
    ControlArray(Container& parent, const std::string& name, int count, int first = 0) {
        for (int i = 0; i < count; ++i) elements_.push_back(std::make_unique<T>(parent, name, first + i));
    }
    // The element with this index; run-time error 340 outside the array.
    T& operator[](int index) { return *elements_[position(index)]; }
    const T& operator[](int index) const { return *elements_[position(index)]; }
    int first() const { return elements_.empty() ? 0 : elements_.front()->index(); }
    int count() const { return int(elements_.size()); }
    auto begin() { return elements_.begin(); }
    auto end() { return elements_.end(); }

    // Binds one handler to the event of every element; the handler gets the index.
    struct Binder {
        ControlArray& array;
        std::function<void()> T::*event;
        Binder& operator=(std::function<void(int)> handler) {
            for (auto& e : array.elements_) (*e).*event = [handler, i = e->index()] { if (handler) handler(i); };
            return *this;
        }
    };
    Binder onClick{*this, &T::onClick};
    Binder onDblClick{*this, &T::onDblClick};
    void setOnMouseMove(std::function<void(int, int, int, double, double)> handler) {
        for (auto& e : elements_)
            e->onMouseMove = [handler, i = e->index()](int b, int s, double x, double y) { handler(i, b, s, x, y); };
    }

private:
    size_t position(int index) const {
        if (index < first() || index >= first() + count()) raiseError(340);
        return size_t(index - first());
    }
    std::vector<std::unique_ptr<T>> elements_;
};

// A menu of the form's menu bar, or an entry of a menu. The caption "-" is a separator.
class Menu {
public:
    Menu(Form& form, std::string name, int index = -1);
    Menu(Menu& parent, std::string name, int index = -1);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& name() const { return name_; }
    int index() const { return index_; }
    Form& form() { return form_; }
    Menu* parentMenu() { return parent_; }
    const std::vector<Menu*>& entries() const { return entries_; }

    struct Props {
        std::string caption;
        bool enabled = true, visible = true, checked = false;
        bool operator==(const Props&) const = default;
    };
    const std::string& caption() const;
    void setCaption(std::string_view caption);
    bool enabled() const;
    void setEnabled(bool enabled);
    bool visible() const;
    void setVisible(bool visible);
    bool checked() const;
    void setChecked(bool checked);
    bool isSeparator() const { return p_.caption == "-"; }

    std::function<void()> onClick;
    void userClick();

    const Props& props() const { return p_; }

private:
    friend class Form;
    template <class T>
    void set(T& field, const T& value);
    Form& form_;
    Menu* parent_;
    std::string name_;
    int index_;
    std::vector<Menu*> entries_;
    Props p_, design_;
};

class Form : public Container {
public:
    Form(Application& app, std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Form& form() override { return *this; }
    Application& app() { return app_; }
    const std::string& name() const { return name_; }

    // Lifecycle.
    void load();
    void show(Modality modality = Modeless);
    void hide();
    // Asks QueryUnload and Unload (either may cancel: false), then brings the form back to its
    // design state. Unloading an unloaded form does nothing and succeeds.
    bool unload(UnloadMode mode = UnloadMode::Code);
    bool isLoaded() const { return loaded_; }
    // True until the application starts or the form is first used: what is set until then is
    // the design state.
    bool designing() const { return !designEnded_; }

    // Properties.
    struct Props {
        std::string caption;
        double left = 0, top = 0, width = 4800, height = 3600;
        bool visible = false, enabled = true;
        Colour backColor = systemButtonFace, foreColor = systemWindowText;
        Font font{"MS Sans Serif", 8.25, false, false};
        int borderStyle = 2;  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog
        bool minButton = true, maxButton = true, controlBox = true;
        std::string icon;  // picture file
        WindowState windowState = WindowState::Normal;
        int mousePointer = 0;
        bool operator==(const Props&) const = default;
    };
    const std::string& caption() const {
        touch();
        return p_.caption;
    }
    void setCaption(std::string_view caption) { set(p_.caption, std::string(caption)); }
    double left() const {
        touch();
        return p_.left;
    }
    double top() const {
        touch();
        return p_.top;
    }
    double width() const {
        touch();
        return p_.width;
    }
    double height() const {
        touch();
        return p_.height;
    }
    void setLeft(double v) { set(p_.left, v); }
    void setTop(double v) { set(p_.top, v); }
    void setWidth(double v) { set(p_.width, v); }
    void setHeight(double v) { set(p_.height, v); }
    void setGeometry(double left, double top, double width, double height);
    // Centres the form on the screen (as load handlers do).
    void centre();
    bool visible() const {
        touch();
        return p_.visible;
    }
    void setVisible(bool v) {
        if (v) show();
        else hide();
    }
    bool enabled() const {
        touch();
        return p_.enabled;
    }
    void setEnabled(bool v) { set(p_.enabled, v); }
    Colour backColor() const {
        touch();
        return p_.backColor;
    }
    void setBackColor(Colour c);  // clears the drawing
    Colour foreColor() const {
        touch();
        return p_.foreColor;
    }
    void setForeColor(Colour c);
    const Font& font() const {
        touch();
        return p_.font;
    }
    void setFont(const Font& f);
    void setBorderStyle(int b) { set(p_.borderStyle, b); }
    void setMinButton(bool b) { set(p_.minButton, b); }
    void setMaxButton(bool b) { set(p_.maxButton, b); }
    void setControlBox(bool b) { set(p_.controlBox, b); }
    const std::string& icon() const {
        touch();
        return p_.icon;
    }
    void setIcon(const std::string& file);  // error 53 when the file is missing
    WindowState windowState() const {
        touch();
        return p_.windowState;
    }
    void setWindowState(WindowState s);  // Resize follows
    void setMousePointer(int v) { set(p_.mousePointer, v); }

    // The form's persistent drawing surface (Cls, Line, Print, CurrentX/Y, TextWidth...).
    void cls() { canvas().cls(); }

    // Controls and menus by name: "Text14", "Kaltemitt(3)"; null when there is none.
    Control* findControl(std::string_view qualifiedName);
    Menu* findMenu(std::string_view qualifiedName);
    const std::vector<Control*>& allControls() const { return controls_; }
    const std::vector<Menu*>& menuBar() const { return menuBar_; }
    const std::vector<Menu*>& allMenus() const { return menus_; }

    std::function<void()> onLoad;
    std::function<void()> onActivate;
    std::function<void()> onResize;
    std::function<void(int& cancel, UnloadMode mode)> onQueryUnload;
    std::function<void(int& cancel)> onUnload;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, double x, double y)> onMouseMove;

    // User input, from the view.
    void userClose();  // the control menu's Close
    void userResize(double width, double height, WindowState state);
    void userMove(double left, double top);
    void userClick() {
        if (onClick) onClick();
    }
    void userDblClick() {
        if (onDblClick) onDblClick();
    }
    void userMouseMove(int b, int s, double x, double y) {
        if (onMouseMove) onMouseMove(b, s, x, y);
    }
    void userActivate() {
        if (onActivate) onActivate();
    }

    // The view that mirrors this form (at most one).
    void setObserver(FormObserver* observer) { observer_ = observer; }
    FormObserver* observer() { return observer_; }
    const Props& props() const { return p_; }

    // Loads the form when it is not loaded; ends the design phase first.
    void touch() const;

private:
    friend class Application;
    friend class Control;
    friend class Menu;
    template <class T>
    void set(T& field, const T& value) {
        if (designing()) {
            field = value;
            return;
        }
        touch();
        if (field == value) return;
        field = value;
        notify();
    }
    void notify() {
        if (observer_) observer_->formChanged();
    }
    void endDesign();
    void resetToDesign();
    void applyMetrics(const TextMetrics* metrics);

    Application& app_;
    std::string name_;
    Props p_, design_;
    std::vector<Control*> controls_;
    std::vector<Menu*> menuBar_;
    std::vector<Menu*> menus_;
    FormObserver* observer_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    bool designEnded_ = false;
};

}  // namespace vemora::forms
