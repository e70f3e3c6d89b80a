#pragma once
// Shortcuts in the menu and on the desktop, as freedesktop desktop entries.
//
// A shortcut is a ".desktop" file: in the programs folder (the XDG applications folder,
// program folders as its sub-folders) it becomes a menu entry, on the desktop an icon. A
// shortcut to an executable file is an application entry whose Exec line holds the target
// and its arguments, each quoted as the desktop entry format asks; a shortcut to any other
// file (a manual, say) is a link entry that opens it with the desktop's default application.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer/errors.hpp"

namespace setup::platform {

// The extension of shortcut files; the installer names them folder + name + this.
inline constexpr std::string_view kShortcutExtension = ".desktop";

struct Shortcut {
    std::string target;            // the program or file the shortcut starts
    std::string arguments;         // a command-line text, split as splitCommandLine does
    std::string description;       // the name shown (its part after the last "\" or "/")
    std::string workingDirectory;  // may be empty
    bool hidden = false;           // kept out of the menu (another entry there starts the same)
};

// Writes (or rewrites) the shortcut file atomically; its folder must exist.
ErrorCode createShortcut(const std::filesystem::path& file, const Shortcut& shortcut);
// The text of the desktop entry createShortcut writes.
std::string desktopEntryText(const Shortcut& shortcut);

// Deletes a file or an empty folder without asking (the shell's silent delete); never what a
// folder holds, nor what a link leads to. A missing path gives kFileNotFound, a folder that
// is not empty kDirNotEmpty.
ErrorCode deleteShellItem(const std::filesystem::path& path);

// The Exec value for an argument vector: each argument quoted where the desktop entry format
// requires it, "%" doubled, then escaped as a desktop entry string value.
std::string desktopExecValue(const std::vector<std::string>& argv);
// One argument of a command line as the desktop entry format quotes it: unchanged when it holds
// no reserved character, else in double quotes with ", `, $ and \ escaped by a backslash.
std::string quoteExecArgument(std::string_view argument);
// Escapes a desktop entry string value (backslash, newline, tab, carriage return).
std::string desktopStringValue(std::string_view text);

}  // namespace setup::platform
