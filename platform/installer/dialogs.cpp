/*
 * Maps a message box style to its buttons and default answer, and lets ScriptedDialogs answer
 * boxes and folder browsers from queued replies while recording every request, so tests can check
 * what was asked and what came back.
 */
#include "platform/installer/dialogs.hpp"

#include <algorithm>
#include <stdexcept>

namespace setup::platform {

// The low four bits of the style pick the button set; any value not listed gives a single OK
// button.
std::vector<int> buttonsOf(unsigned style) {
    using namespace box;
    switch (style & 0xF) {
        case kOkCancel: return {kIdOk, kIdCancel};
        case kAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
        case kYesNoCancel: return {kIdYes, kIdNo, kIdCancel};
        case kYesNo: return {kIdYes, kIdNo};
        case kRetryCancel: return {kIdRetry, kIdCancel};
        default: return {kIdOk};
    }
}

int defaultAnswer(unsigned style) {
    const auto buttons = buttonsOf(style);
    // The third-button flag is tested first, and the index is clamped to the last button, so an
    // OK-only box asking for button 3 still answers kIdOk.
    const std::size_t index = (style & box::kDefaultButton3) ? 2 : (style & box::kDefaultButton2) ? 1
                                                                                                  : 0;
    return buttons[std::min(index, buttons.size() - 1)];
}

int ScriptedDialogs::messageBox(Window, std::string_view text, std::string_view caption, unsigned style) {
    int answer = defaultAnswer(style);
    if (!answers_.empty()) {
        // The scripted answer leaves the queue before it is checked, so a rejected one is used up
        // as well.
        answer = answers_.front();
        answers_.pop_front();
        const auto buttons = buttonsOf(style);
        if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
            throw std::logic_error("scripted answer " + std::to_string(answer) + " is no button of the box \"" +
                                   std::string(text) + "\"");
    }
    shown_.push_back({std::string(text), caption.empty() ? std::string("Error") : std::string(caption), style, answer});
    return answer;
}

std::optional<std::string> ScriptedDialogs::browseForFolder(Window, std::string_view title, std::string_view start) {
    browsed_.push_back({std::string(title), std::string(start)});
    if (folders_.empty()) return std::nullopt;
    auto folder = std::move(folders_.front());
    folders_.pop_front();
    return folder;
}

}  // namespace setup::platform
