#pragma once
// Where the installer's system layer puts things, and which system family it plays.
//
// The installer names folders the way the system it was written for names them: the
// "Windows folder", the "system folder", program files, the temporary folder, the desktop,
// the Programs menu and the fonts folder. Their Linux meanings are defined here, once:
//
//   windows       the user's settings folder: $XDG_CONFIG_HOME, else ~/.config (the same
//                 definition as the selection program's settings folder)
//   system        windows + "/system32" (NT family) or windows + "/system" (9x family), so
//                 that the installer's "system folder less its last two characters" still
//                 names a folder of its own
//   programFiles  ~/.local/opt for a user, /opt when run as root
//   commonFiles   programFiles + "/common"
//   temp          $TMPDIR, else /tmp, with a trailing "/" (the installer relies on it)
//   desktop       $XDG_DESKTOP_DIR, else the DESKTOP entry of the xdg-user-dirs file
//                 ($XDG_CONFIG_HOME/user-dirs.dirs), else ~/Desktop
//   programs      the XDG applications folder: $XDG_DATA_HOME/applications (~/.local/share/
//                 applications), /usr/local/share/applications when run as root; program
//                 folders are sub-folders of it
//   fonts         $XDG_DATA_HOME/fonts, /usr/local/share/fonts when run as root
//   autostart     $XDG_CONFIG_HOME/autostart (programs started at the next login)
//
// The registry store lives in $XDG_DATA_HOME/setup/registry, or /var/lib/setup/registry when
// run as root.
//
// Overrides, for tests and for trying the installer out in a sandbox:
//   SETUP_SANDBOX=<dir>        every folder above and the registry store under <dir>
//   SETUP_REGISTRY_DIR=<dir>   the registry store's folder
//   SETUP_FREE_SPACE=<bytes>   the free space reported for every drive
//   SETUP_FAMILY=9x            play the 9x family (WININIT.INI renames, 9x folder rules);
//                              the default is the NT family
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace setup::platform {

enum class Family { NT,
                    Win9x };

struct SpecialFolders {
    std::string windows;
    std::string system;
    std::string programFiles;
    std::string commonFiles;
    std::string temp;  // ends in "/"
    std::string desktop;
    std::string programs;
    std::string fonts;
    std::string autostart;
};

struct Settings {
    Family family = Family::NT;
    SpecialFolders folders;
    std::filesystem::path registryFolder;
    std::optional<std::uint64_t> freeSpaceOverride;

    // From the process environment (the variables above, HOME, XDG_*, TMPDIR, the user id).
    static Settings fromEnvironment();
    // Everything under `root`: root/config (windows), root/opt (program files), root/tmp/,
    // root/Desktop, root/share/applications, root/share/fonts, root/config/autostart and
    // root/registry. The folders are not created.
    static Settings sandbox(const std::filesystem::path& root, Family family = Family::NT);
};

// Looks an environment variable up; empty result = not set. Injectable for tests.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
Settings settingsFrom(const EnvironmentLookup& env, bool runAsRoot);

// The user's home folder: $HOME, else the user's password entry, else "/".
std::string homeFolder();

// The logged-on user's name, empty when it cannot be found.
std::string userName();

}  // namespace setup::platform
