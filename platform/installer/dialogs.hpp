#pragma once
// The installer's modal interactions with the user: message boxes and the folder browser.
//
// The installer talks to one interface; the real one (qt/qt_dialogs.hpp) shows Qt dialogs,
// the scripted one answers from a script and records what was shown, for tests.
// Styles and answers: message_box.hpp.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer/message_box.hpp"

class QWidget;

namespace setup::platform {

using Window = QWidget*;  // owner of a dialog; nullptr for none

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message box and returns the answer (box::kId...). An empty caption shows
    // "Error", as a box without a caption does.
    virtual int messageBox(Window owner, std::string_view text, std::string_view caption, unsigned style) = 0;
    // Lets the user choose a folder, starting at `start`; nothing when cancelled.
    virtual std::optional<std::string> browseForFolder(Window owner, std::string_view title,
                                                       std::string_view start) = 0;
};

// Answers from a script, in order; records every dialog it was asked to show.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        std::string text;
        std::string caption;
        unsigned style = 0;
        int answer = 0;
    };
    struct Browsed {
        std::string title;
        std::string start;
    };

    // The next message box gets this answer (it must be one of its buttons; a box
    // without a scripted answer gets its default button).
    void answer(int button) { answers_.push_back(button); }
    // The next folder browser returns this folder, or nothing (cancel).
    void chooseFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }

    int messageBox(Window owner, std::string_view text, std::string_view caption, unsigned style) override;
    std::optional<std::string> browseForFolder(Window owner, std::string_view title, std::string_view start) override;

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<Browsed>& browsed() const { return browsed_; }
    // Scripted answers not used (yet).
    std::size_t pendingAnswers() const { return answers_.size() + folders_.size(); }

private:
    std::deque<int> answers_;
    std::deque<std::optional<std::string>> folders_;
    std::vector<Shown> shown_;
    std::vector<Browsed> browsed_;
};

}  // namespace setup::platform
