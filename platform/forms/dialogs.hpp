#pragma once
// Every modal interaction of the runtime goes through Dialogs: message boxes, the common file
// and printer dialogs, and forms shown modally. The Qt runtime shows real dialogs; tests hand
// the runtime a ScriptedDialogs that answers from a script and records what was asked, so that
// no test ever waits on a person.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora::forms {

class Form;

// Style numbers of message boxes: buttons + icon.
namespace msgbox {
inline constexpr int okOnly = 0, okCancel = 1, yesNoCancel = 3, yesNo = 4;
inline constexpr int critical = 16, question = 32, exclamation = 48, information = 64;
// Answers.
inline constexpr int ok = 1, cancel = 2, yes = 6, no = 7;
}  // namespace msgbox

// Flags of the common file dialog that the runtime honours.
namespace fileflags {
inline constexpr int hideReadOnly = 0x4;     // no read-only check box
inline constexpr int overwritePrompt = 0x2;  // ask before replacing a file
inline constexpr int fileMustExist = 0x1000;
}  // namespace fileflags

struct FileRequest {
    enum Kind { Open,
                Save } kind = Open;
    std::string title;
    std::string filter;    // "description|pattern|description|pattern..."
    int filterIndex = 1;   // from 1
    std::string fileName;  // proposed path or name
    std::string initDir;
    int flags = 0;
};

struct FileAnswer {
    std::string fileName;  // the chosen full path
    int filterIndex = 1;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns the answer (msgbox::ok, yes, no, cancel).
    virtual int messageBox(std::string_view text, int style, std::string_view title) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<FileAnswer> fileDialog(const FileRequest& request) = 0;
    // The printer dialog; false when it was cancelled.
    virtual bool printerDialog(int flags) = 0;
    // Shows a form modally: returns once the form is hidden or unloaded (or the program ended).
    virtual void runModal(Form& form) = 0;
};

// Answers from a script, in order, and keeps every request. A message box with only an OK
// button is answered OK when no answer is queued; any other unscripted question is a fault of
// the test and throws std::logic_error.
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        std::string text;
        int style;
        std::string title;
    };

    std::deque<int> answers;                       // message-box answers
    std::deque<std::optional<FileAnswer>> files;   // nothing = cancelled
    std::deque<bool> printers;                     // false = cancelled
    std::deque<std::function<void(Form&)>> modal;  // what the user does in a modal form

    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::vector<int> printerRequests;     // their flags
    std::vector<std::string> modalForms;  // names of the forms shown modally

    int messageBox(std::string_view text, int style, std::string_view title) override;
    std::optional<FileAnswer> fileDialog(const FileRequest& request) override;
    bool printerDialog(int flags) override;
    void runModal(Form& form) override;
};

}  // namespace vemora::forms
