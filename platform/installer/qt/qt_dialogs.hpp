#pragma once
// The installer's dialogs on Qt: QMessageBox for message boxes, the folder dialog of
// QFileDialog for the folder browser.
#include <memory>

#include "platform/installer/dialogs.hpp"

class QTranslator;

namespace setup::platform {

class QtDialogs : public Dialogs {
public:
    // Qt's own texts on these dialogs (the buttons of the boxes, the folder dialog) speak the
    // user's language, as the layer's other texts do: while this object lives, Qt's
    // translation for that language is installed (none for English, or where the system
    // ships none). Needs the application object.
    QtDialogs();
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    int messageBox(Window owner, std::string_view text, std::string_view caption, unsigned style) override;
    std::optional<std::string> browseForFolder(Window owner, std::string_view title, std::string_view start) override;

private:
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace setup::platform
