/*
 * Implements the form runtime: the Application holds the host link and the list of forms, each
 * form holds its controls and menus, and the controls expose property setters. Setters generally
 * follow one pattern. During design they store the value silently. Afterwards they first touch the
 * form, which ends design for every form and loads this form if needed, then skip unchanged values
 * and otherwise tell the form's observer and fire the control's event. Ending design snapshots
 * every property so that unloading can restore it. Run-time errors raised here travel up to
 * Application::handle, and ProgramEnded unwinds to it silently.
 */
#include "platform/forms/forms.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace vemora::forms {

namespace {

// "Name(3)" -> ("Name", 3); "Name" -> ("Name", -1).
std::pair<std::string_view, int> splitIndex(std::string_view qualified) {
    auto open = qualified.find('(');
    if (open == std::string_view::npos || qualified.back() != ')') return {qualified, -1};
    int index = -1;
    // Takes the digits between the parentheses: for "Text1(12)", open is 5 and the size is 9, so
    // substr(6, 2) gives "12".
    auto digits = qualified.substr(open + 1, qualified.size() - open - 2);
    // On failure from_chars leaves index untouched, so "Name(x)" yields index -1 and then matches
    // only a control outside any control array.
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return {qualified.substr(0, open), index};
}

// An empty file name is accepted without a check. Any other name must exist, and a failure to
// query the filesystem also raises error 53.
void requirePictureFile(const std::string& file) {
    if (file.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) raiseError(errors::fileNotFound);
}

}  // namespace

// ---------------------------------------------------------------- Application

Application::Application() : nullHost_(std::make_unique<Host>()), host_(nullHost_.get()) {}
Application::~Application() = default;

// A null host falls back to the Host owned by the application, so host_ is never null. Every
// registered form then takes the new host's text metrics.
void Application::setHost(Host* host) {
    host_ = host ? host : nullHost_.get();
    for (Form* f : forms_) f->applyMetrics(host_->screenMetrics());
}

// Without installed dialogs this throws a std::logic_error rather than a RuntimeError, which
// resumeNext counts as error 51.
Dialogs& Application::dialogs() {
    if (!dialogs_) throw std::logic_error("the form runtime has no dialogs");
    return *dialogs_;
}

Printer& Application::printer() {
    if (!printer_) throw std::logic_error("the form runtime has no printer");
    return *printer_;
}

// An empty title falls back to the application's own title.
int Application::msgBox(std::string_view text, int style, std::string_view title) {
    return dialogs().messageBox(text, style, title.empty() ? std::string_view(title_) : title);
}

// Design ends for every form before the start form is shown, so all forms snapshot their design
// properties first.
void Application::start(Form& startForm) {
    endDesign();
    startForm.show();
}

// The host may run an event handler that calls end(); ended_ then makes the code waiting here
// unwind as well.
void Application::doEvents() {
    host_->processEvents();
    if (ended_) throw ProgramEnded{};
}

// ended_ is set before throwing so that later handle and doEvents calls also stop. ProgramEnded is
// not a std::exception, so resumeNext lets it pass up to handle.
void Application::end() {
    ended_ = true;
    host_->quit();
    throw ProgramEnded{};
}

void Application::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    host_->setMousePointer(pointer);
}

// Linear search by exact name; when two forms share a name, the first one registered wins.
Form* Application::findForm(std::string_view name) const {
    for (Form* f : forms_)
        if (f->name() == name) return f;
    return nullptr;
}

void Application::setEnglish(bool english) {
    english_ = english;
    host_->languageChanged(english);
}

// Translates only a text that still equals the German one raiseError attaches. For example, error
// 53 from raiseError reads "File not found" in English, while RuntimeError(53, "custom") keeps
// "custom".
std::string Application::errorMessage(const RuntimeError& error) const {
    // The runtime's own texts are given in the program's language; a text of the program's
    // own stays as it was raised.
    if (english_ && error.what() == errorText(error.number())) return errorText(error.number(), true);
    return error.what();
}

// Runs one event handler and returns true only if it finished normally. After end(), or with an
// empty handler, nothing runs. A RuntimeError shows a "Run-time error '53':" style heading in the
// program's language, and any other std::exception shows its what(). Exceptions from the message
// box itself are swallowed, so nothing escapes the handler.
bool Application::handle(const std::function<void()>& handler) {
    if (ended_ || !handler) return false;
    try {
        handler();
        return true;
    } catch (const ProgramEnded&) {
    } catch (const RuntimeError& e) {
        try {
            msgBox((english_ ? "Run-time error '" : "Laufzeitfehler '") + std::to_string(e.number()) + "':\n\n" +
                       errorMessage(e),
                   msgbox::critical);
        } catch (...) {
        }
    } catch (const std::exception& e) {
        try {
            msgBox(e.what(), msgbox::critical);
        } catch (...) {
        }
    } catch (...) {
    }
    return false;
}

// Reached from start and from the first touch of any form; each form ends its design once only.
void Application::endDesign() {
    for (Form* f : forms_) f->endDesign();
}

// ---------------------------------------------------------------- Container

Canvas& Container::canvas() {
    // Drawing counts as use of the form, so it ends design and loads the form first.
    form().touch();
    return canvas_;
}

// ---------------------------------------------------------------- Control

Control::Control(Container& parent, std::string name, ControlKind kind, int index)
    : form_(parent.form()), parent_(parent), name_(std::move(name)), kind_(kind), index_(index) {
    // A control joins both lists: the parent's children, which group option buttons, and the
    // form's flat list. The flat list keeps creation order, which Form::endDesign relies on.
    parent_.children_.push_back(this);
    form_.controls_.push_back(this);
}

// For example, "Text1" with index 2 gives "Text1(2)". A negative index means the control belongs
// to no control array.
std::string Control::qualifiedName() const {
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

bool Control::isGraphical() const {
    return kind_ == ControlKind::Label || kind_ == ControlKind::Line || kind_ == ControlKind::Shape ||
           kind_ == ControlKind::Image;
}

// During design the geometry is stored without telling the observer.
void Control::setGeometry(double left, double top, double width, double height) {
    if (designing()) {
        p_.left = left, p_.top = top, p_.width = width, p_.height = height;
        return;
    }
    // Touching comes first, so design ends and the form loads even when the geometry is unchanged.
    touch();
    if (p_.left == left && p_.top == top && p_.width == width && p_.height == height) return;
    p_.left = left, p_.top = top, p_.width = width, p_.height = height;
    changed();
}

void Control::setFocus() {
    touch();
    // Focusing a control loads its form before the host is asked.
    form_.app().host().setFocus(*this);
}

void Control::userClick() { fire(onClick); }
void Control::userDblClick() { fire(onDblClick); }
// The mouse-move handler takes arguments, so it is called directly rather than through fire.
void Control::userMouseMove(int button, int shift, double x, double y) {
    if (onMouseMove) onMouseMove(button, shift, x, y);
}

void Control::touch() const { form_.touch(); }
bool Control::designing() const { return form_.designing(); }

// Only the observer hears of the change; no event fires here.
void Control::changed() {
    if (form_.observer_) form_.observer_->controlChanged(*this);
}

// Restores the properties snapshotted when design ended.
void Control::resetToDesign() { p_ = design_; }

Label::Label(Container& parent, std::string name, int index) : Control(parent, std::move(name), ControlKind::Label, index) {}

TextBox::TextBox(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::TextBox, index) {
    // Text boxes start with the system window colour and a border.
    p_.backColor = systemWindow;
    p_.borderStyle = 1;
}

// At run time Change fires after the observer has seen the new text; setting the same text fires
// nothing.
void TextBox::setText(std::string_view text) {
    if (designing()) {
        p_.text = std::string(text);
        return;
    }
    touch();
    if (p_.text == text) return;
    p_.text = std::string(text);
    changed();
    fire(onChange);
}

CommandButton::CommandButton(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::CommandButton, index) {}

CheckBox::CheckBox(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::CheckBox, index) {}

void CheckBox::setValue(int value) {
    // Only 0, 1 and 2 are accepted, even during design; anything else raises error 380.
    if (value < 0 || value > 2) raiseError(errors::invalidPropertyValue);
    if (designing()) {
        p_.value = value;
        return;
    }
    touch();
    if (p_.value == value) return;
    p_.value = value;
    changed();
    // A change made in code fires Click, just as the user's click does.
    fire(onClick);
}

// Toggles between 0 and 1; any other value, including 2, becomes 1.
void CheckBox::userClick() { setValue(p_.value == 1 ? 0 : 1); }

OptionButton::OptionButton(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::OptionButton, index) {}

void OptionButton::setValue(bool value) {
    // Clears the other option buttons under the same parent, which is what groups them. During
    // design the cleared buttons are not reported to the observer.
    auto clearOthers = [this] {
        for (Control* c : parent().children()) {
            if (c == this || c->kind() != ControlKind::OptionButton) continue;
            auto* other = static_cast<OptionButton*>(c);
            if (other->p_.value) {
                other->p_.value = 0;
                if (!designing()) other->changed();
            }
        }
    };
    if (designing()) {
        p_.value = value;
        if (value) clearOthers();
        return;
    }
    touch();
    // The comparison is boolean, so setting false on a cleared button or true on a set one changes
    // nothing.
    if ((p_.value != 0) == value) return;
    p_.value = value;
    if (value) clearOthers();
    changed();
    // Only switching on fires Click; buttons cleared by clearOthers fire nothing.
    if (value) fire(onClick);
}

void OptionButton::userClick() { setValue(true); }

ScrollBar::ScrollBar(Container& parent, std::string name, bool vertical, int index)
    : Control(parent, std::move(name), vertical ? ControlKind::VScrollBar : ControlKind::HScrollBar, index) {}

void ScrollBar::setValue(int value) {
    // Values outside lowest() to highest() raise error 380, even during design.
    if (value < lowest() || value > highest()) raiseError(errors::invalidPropertyValue);
    if (designing()) {
        p_.value = value;
        return;
    }
    touch();
    if (p_.value == value) return;
    p_.value = value;
    changed();
    fire(onChange);
}

// Moving an end pulls the current value back into the new range.
void ScrollBar::setMin(int v) {
    set(p_.min, v);
    clampAfterEndChange();
}

void ScrollBar::setMax(int v) {
    set(p_.max, v);
    clampAfterEndChange();
}

// At run time a value pulled into range reports the change and fires Change; during design it is
// adjusted silently.
void ScrollBar::clampAfterEndChange() {
    int clamped = std::clamp(p_.value, lowest(), highest());
    if (designing()) {
        p_.value = clamped;
        return;
    }
    if (clamped == p_.value) return;
    p_.value = clamped;
    changed();
    fire(onChange);
}

// While dragging, each new position fires Scroll without telling the observer. The value at the
// start of the drag is remembered so that userEndScroll can decide on Change.
void ScrollBar::userScroll(int value) {
    value = std::clamp(value, lowest(), highest());
    if (!dragging_) {
        dragging_ = true;
        valueBeforeDrag_ = p_.value;
    }
    if (value == p_.value) return;
    p_.value = value;
    fire(onScroll);
}

// Fires Change once per drag, and only if the drag ended on a different value; dragging from 10 to
// 30 and back to 10 fires nothing.
void ScrollBar::userEndScroll() {
    if (!dragging_) return;
    dragging_ = false;
    if (p_.value != valueBeforeDrag_) fire(onChange);
}

// A step ends any drag, so its value goes through setValue with the observer and Change, and a
// later userEndScroll fires nothing.
void ScrollBar::userStep(int value) {
    dragging_ = false;
    setValue(std::clamp(value, lowest(), highest()));
}

PictureBox::PictureBox(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::PictureBox, index) {
    // The drawing surface starts with the box's own font and fore colour and the host's text
    // metrics.
    p_.borderStyle = 1;
    canvas_.setFont(p_.font);
    canvas_.setForeColor(p_.foreColor);
    canvas_.setMetrics(form().app().host().screenMetrics());
}

// The file is checked before the property is set, so a missing file raises error 53 and leaves the
// picture unchanged.
void PictureBox::setPicture(const std::string& file) {
    requirePictureFile(file);
    set(p_.picture, file);
}

// Keeps the drawing surface's colour in step with the property.
void PictureBox::setBackColor(Colour c) {
    Control::setBackColor(c);
    canvas_.setBackColor(c);
}

void PictureBox::setFont(const Font& f) {
    Control::setFont(f);
    canvas_.setFont(f);
}

// Also resets the drawing surface to the design back colour, font and fore colour.
void PictureBox::resetToDesign() {
    Control::resetToDesign();
    canvas_.reset(p_.backColor, p_.font, p_.foreColor);
}

Image::Image(Container& parent, std::string name, int index) : Control(parent, std::move(name), ControlKind::Image, index) {}

void Image::setPicture(const std::string& file) {
    requirePictureFile(file);
    set(p_.picture, file);
}

LineControl::LineControl(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::Line, index) {
    p_.borderStyle = lineSolid;
}

void LineControl::setBorderStyle(int style) {
    // Styles outside lineTransparent to lineInsideSolid raise error 380.
    if (style < lineTransparent || style > lineInsideSolid) raiseError(errors::invalidPropertyValue);
    set(p_.borderStyle, style);
}

Shape::Shape(Container& parent, std::string name, int index) : Control(parent, std::move(name), ControlKind::Shape, index) {}

Timer::Timer(Container& parent, std::string name, int index) : Control(parent, std::move(name), ControlKind::Timer, index) {
    p_.visible = false;
}

// Timer fires only for a loaded form and a running timer.
void Timer::tick() {
    if (form().isLoaded() && running()) fire(onTimer);
}

CommonDialog::CommonDialog(Container& parent, std::string name, int index)
    : Control(parent, std::move(name), ControlKind::CommonDialog, index) {
    p_.visible = false;
}

void CommonDialog::showOpen() { showFile(FileRequest::Open); }
void CommonDialog::showSave() { showFile(FileRequest::Save); }

void CommonDialog::showFile(FileRequest::Kind kind) {
    touch();
    // The dialog starts from the control's current properties.
    FileRequest request{kind, dialogTitle, filter, filterIndex, fileName, initDir, flags};
    auto answer = form().app().dialogs().fileDialog(request);
    // A cancelled dialog raises errors::cancelled and an empty answer raises
    // errors::invalidFileName. In both cases fileName and filterIndex keep their old values.
    if (!answer) raiseError(errors::cancelled);
    if (answer->fileName.empty()) raiseError(errors::invalidFileName);
    fileName = answer->fileName;
    filterIndex = answer->filterIndex;
}

void CommonDialog::showPrinter() {
    touch();
    if (!form().app().dialogs().printerDialog(flags)) raiseError(errors::cancelled);
}

// The dialog properties are plain fields outside p_, so they are snapshotted here for
// resetToDesign to restore.
void CommonDialog::endDesign() {
    Control::endDesign();
    designDialog_ = {flags, filterIndex, filter, fileName, dialogTitle, initDir};
}

void CommonDialog::resetToDesign() {
    Control::resetToDesign();
    flags = designDialog_.flags;
    filterIndex = designDialog_.filterIndex;
    filter = designDialog_.filter;
    fileName = designDialog_.fileName;
    dialogTitle = designDialog_.dialogTitle;
    initDir = designDialog_.initDir;
}

// ---------------------------------------------------------------- Menu

Menu::Menu(Form& form, std::string name, int index) : form_(form), parent_(nullptr), name_(std::move(name)), index_(index) {
    // A top-level menu joins the menu bar, while a submenu joins its parent's entries. Both join
    // the form's flat menu list, which the lookups and resets use.
    form_.menuBar_.push_back(this);
    form_.menus_.push_back(this);
}

Menu::Menu(Menu& parent, std::string name, int index)
    : form_(parent.form_), parent_(&parent), name_(std::move(name)), index_(index) {
    parent.entries_.push_back(this);
    form_.menus_.push_back(this);
}

// Same pattern as the control setters: silent during design, otherwise touch, skip unchanged
// values and tell the observer. Menus fire no event on change.
template <class T>
void Menu::set(T& field, const T& value) {
    if (form_.designing()) {
        field = value;
        return;
    }
    form_.touch();
    if (field == value) return;
    field = value;
    if (form_.observer_) form_.observer_->menuChanged(*this);
}

// Reading a menu property also touches the form, so it ends design and loads the form.
const std::string& Menu::caption() const {
    form_.touch();
    return p_.caption;
}
void Menu::setCaption(std::string_view caption) { set(p_.caption, std::string(caption)); }
bool Menu::enabled() const {
    form_.touch();
    return p_.enabled;
}
void Menu::setEnabled(bool enabled) { set(p_.enabled, enabled); }
bool Menu::visible() const {
    form_.touch();
    return p_.visible;
}
void Menu::setVisible(bool visible) { set(p_.visible, visible); }
bool Menu::checked() const {
    form_.touch();
    return p_.checked;
}
void Menu::setChecked(bool checked) { set(p_.checked, checked); }

// Disabled menus ignore clicks.
void Menu::userClick() {
    if (p_.enabled && onClick) onClick();
}

// ---------------------------------------------------------------- Form

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {
    // The drawing surface starts with the form's default font and fore colour and the current
    // host's metrics.
    app_.forms_.push_back(this);
    canvas_.setFont(p_.font);
    canvas_.setForeColor(p_.foreColor);
    canvas_.setMetrics(app_.host().screenMetrics());
}

// Removes every entry of this form from the application's list.
Form::~Form() {
    app_.host().formDestroyed(*this);
    auto& all = app_.forms_;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Any access ends design for all forms and then loads this form once. It is const so that property
// getters can call it.
void Form::touch() const {
    auto* self = const_cast<Form*>(this);
    if (!designEnded_) app_.endDesign();
    if (!loaded_) self->load();
}

// Runs once per form. A control without its own font inherits the font of a containing picture
// box, otherwise the form's. The form then resets to the snapshot it has just taken.
void Form::endDesign() {
    if (designEnded_) return;
    designEnded_ = true;
    design_ = p_;
    // Controls created in order: a picture box has its font before the controls inside it.
    for (Control* c : controls_) {
        if (c->fontSet_) continue;
        auto* box = dynamic_cast<PictureBox*>(&c->parent());
        c->p_.font = box ? box->p_.font : p_.font;
    }
    for (Control* c : controls_) c->endDesign();
    for (Menu* m : menus_) m->design_ = m->p_;
    // The drawing surfaces start from the design colours and fonts.
    resetToDesign();
}

// Only the form and its picture boxes have drawing surfaces that use the metrics.
void Form::applyMetrics(const TextMetrics* metrics) {
    canvas_.setMetrics(metrics);
    for (Control* c : controls_)
        if (auto* box = dynamic_cast<PictureBox*>(c)) box->canvasRaw().setMetrics(metrics);
}

// Restores the form, its controls and its menus to their snapshots, then reports every one of them
// to the observer so that a window shows the design values.
void Form::resetToDesign() {
    p_ = design_;
    canvas_.reset(p_.backColor, p_.font, p_.foreColor);
    for (Control* c : controls_) c->resetToDesign();
    for (Menu* m : menus_) m->p_ = m->design_;
    if (observer_) {
        observer_->formChanged();
        for (Control* c : controls_) observer_->controlChanged(*c);
        for (Menu* m : menus_) observer_->menuChanged(*m);
    }
}

// loaded_ is set before the host is told and Load runs, so touches made inside Load do not load
// the form again.
void Form::load() {
    if (!designEnded_) app_.endDesign();
    if (loaded_) return;
    loaded_ = true;
    app_.host().formLoaded(*this);
    if (observer_) {  // a window from an earlier load follows the loaded state again
        observer_->formChanged();
        for (Control* c : controls_) observer_->controlChanged(*c);
    }
    if (onLoad) onLoad();
}

void Form::show(Modality modality) {
    load();
    if (!loaded_) return;  // the form unloaded itself in its Load
    // Activate fires only when the form becomes visible; showing an already visible form just
    // brings its window to the front.
    if (!p_.visible) {
        p_.visible = true;
        notify();
        if (onActivate) onActivate();
    } else if (observer_) {
        observer_->bringToFront();
    }
    // Load or Activate may have unloaded or hidden the form, hence the check. runModal blocks, and
    // if the program ended meanwhile the caller unwinds too.
    if (modality == Modal && loaded_ && p_.visible) {
        app_.dialogs().runModal(*this);
        if (app_.ended()) throw ProgramEnded{};
    }
}

void Form::hide() { set(p_.visible, false); }

// Returns false when QueryUnload or Unload sets cancel. unloading_ makes nested unload calls from
// those handlers return true at once, and the Reset guard clears it on every exit, exceptions
// included.
bool Form::unload(UnloadMode mode) {
    if (!loaded_ || unloading_) return true;
    unloading_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{unloading_};
    int cancel = 0;
    if (onQueryUnload) onQueryUnload(cancel, mode);
    if (cancel) return false;
    if (onUnload) onUnload(cancel);
    if (cancel) return false;
    loaded_ = false;
    // Resetting means the next load starts from the design properties again.
    resetToDesign();
    // The host is told when this was the last loaded form.
    if (std::none_of(app_.forms_.begin(), app_.forms_.end(), [](Form* f) { return f->loaded_; })) app_.host().noFormLoaded();
    return true;
}

// All four values go through set as one change, so the observer hears of the move once.
void Form::setGeometry(double left, double top, double width, double height) {
    Props p = p_;
    p.left = left, p.top = top, p.width = width, p.height = height;
    set(p_, p);
}

// Touching first loads the form so that its size is current. For example, a 3000-wide form on a
// 12000-wide screen gets left 4500.
void Form::centre() {
    touch();
    setGeometry((app_.screenWidth() - p_.width) / 2, (app_.screenHeight() - p_.height) / 2, p_.width, p_.height);
}

void Form::setBackColor(Colour c) {
    set(p_.backColor, c);
    // During design the surface is reset with the new colour and its current font and fore colour;
    // at run time only its back colour changes.
    if (designing()) canvas_.reset(c, canvas_.font(), canvas_.foreColor());
    else canvas_.setBackColor(c);
}

void Form::setForeColor(Colour c) {
    set(p_.foreColor, c);
    canvas_.setForeColor(c);
}

void Form::setFont(const Font& f) {
    set(p_.font, f);
    canvas_.setFont(f);
}

void Form::setIcon(const std::string& file) {
    requirePictureFile(file);
    set(p_.icon, file);
}

void Form::setWindowState(WindowState s) {
    // Worked out before set changes the state: Resize fires only for a real change, on a loaded
    // form, at run time.
    bool was = !designing() && loaded_ && p_.windowState != s;
    set(p_.windowState, s);
    if (was && onResize) onResize();
}

// A name with a dot looks in the named form, as in "Form2.Text1(3)". Otherwise name and index must
// match exactly, and the index is -1 for a control outside any array.
Control* Form::findControl(std::string_view qualifiedName) {
    auto dot = qualifiedName.find('.');
    if (dot != std::string_view::npos) {
        Form* other = app_.findForm(qualifiedName.substr(0, dot));
        return other ? other->findControl(qualifiedName.substr(dot + 1)) : nullptr;
    }
    auto [name, index] = splitIndex(qualifiedName);
    for (Control* c : controls_)
        if (c->name() == name && c->index() == index) return c;
    return nullptr;
}

Menu* Form::findMenu(std::string_view qualifiedName) {
    auto [name, index] = splitIndex(qualifiedName);
    for (Menu* m : menus_)
        if (m->name() == name && m->index() == index) return m;
    return nullptr;
}

// Closing the window goes through QueryUnload with mode ControlMenu and can be cancelled there.
void Form::userClose() { unload(UnloadMode::ControlMenu); }

// Resizes by the user write the properties directly without telling the observer, and fire Resize
// only on a real change.
void Form::userResize(double width, double height, WindowState state) {
    bool differs = p_.width != width || p_.height != height || p_.windowState != state;
    p_.width = width, p_.height = height, p_.windowState = state;
    if (differs && onResize) onResize();
}

// Moves by the user fire no event and tell no observer.
void Form::userMove(double left, double top) { p_.left = left, p_.top = top; }

}  // namespace vemora::forms
