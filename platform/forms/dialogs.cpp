/*
 * Answers the runtime's dialogs from the scripted queues. Each call records the request first, so
 * a test can inspect even a call that then throws. It then takes the front answer of its queue.
 */
#include "platform/forms/dialogs.hpp"

#include <stdexcept>

#include "platform/forms/forms.hpp"

namespace vemora::forms {

namespace {
template <class T>
T next(std::deque<T>& queue, const char* what) {
    // An empty queue throws, and its message names which kind of dialog lacked an answer.
    if (queue.empty()) throw std::logic_error(std::string("no scripted answer for the ") + what);
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
}  // namespace

int ScriptedDialogs::messageBox(std::string_view text, int style, std::string_view title) {
    messages.push_back({std::string(text), style, std::string(title)});
    // style & 7 keeps only the button bits: information (64) gives 0, so it is answered OK, while
    // 33 gives 1 and needs a scripted answer.
    if (answers.empty() && (style & 7) == msgbox::okOnly) return msgbox::ok;
    return next(answers, "message box");
}

std::optional<FileAnswer> ScriptedDialogs::fileDialog(const FileRequest& request) {
    fileRequests.push_back(request);
    return next(files, "file dialog");
}

bool ScriptedDialogs::printerDialog(int flags) {
    printerRequests.push_back(flags);
    return next(printers, "printer dialog");
}

void ScriptedDialogs::runModal(Form& form) {
    modalForms.push_back(form.name());
    auto action = next(modal, "modal form");
    // An empty action is allowed and leaves the form as it is.
    if (action) action(form);
}

}  // namespace vemora::forms
