#pragma once
// The restart request: the notice that a restart (or a new login) finishes the installation.
// Apart from the rest of the restart work (restart.hpp) because it shows a dialog and so
// names the dialogs' owner window, which the installer's engine never sees.
#include <string_view>

#include "platform/installer/dialogs.hpp"
#include "platform/installer/registry.hpp"

namespace setup::platform {

// Tells the user that a restart (or a new login) finishes the installation, records the
// request and returns true (the request "succeeded"); nothing is rebooted.
bool requestRestart(Registry& registry, Dialogs& dialogs, Window owner);
// The notice requestRestart shows (caption "Setup", information icon), in the user's
// language as the layer's other texts (German for a German user, else English).
inline constexpr std::string_view kRestartNotice =
    "The installation is finished when the computer is restarted.\n\n"
    "This computer is not restarted automatically: please save your work, then log out and "
    "log in again or restart the computer.";
inline constexpr std::string_view kRestartNoticeGerman =
    "Die Installation wird abgeschlossen, wenn der Computer neu gestartet wird.\n\n"
    "Dieser Computer wird nicht von selbst neu gestartet: Bitte sichern Sie Ihre Arbeit, "
    "melden Sie sich dann ab und wieder an oder starten Sie den Computer neu.";

}  // namespace setup::platform
