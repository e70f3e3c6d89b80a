#pragma once
// The installer's dialogs on Qt: QMessageBox for message boxes, the folder dialog of
// QFileDialog for the folder browser.
#include "platform/installer/dialogs.hpp"

namespace setup::platform {

class QtDialogs : public Dialogs {
public:
    int messageBox(Window owner, std::string_view text, std::string_view caption, unsigned style) override;
    std::optional<std::string> browseForFolder(Window owner, std::string_view title, std::string_view start) override;
};

}  // namespace setup::platform
