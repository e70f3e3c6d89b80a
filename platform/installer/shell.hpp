#pragma once
// Shortcuts in the menu and on the desktop, as freedesktop desktop entries.
//
// A shortcut is a ".desktop" file: in the programs folder (the XDG applications folder,
// program folders as its sub-folders) it becomes a menu entry, on the desktop an icon. A
// shortcut to an executable file is an application entry whose Exec line holds the target
// and its arguments, each quoted as the desktop entry format asks; a shortcut to any other
// file (a manual, say) is a link entry that opens it with the desktop's default application.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer/errors.hpp"

namespace setup::platform {

// The extension of shortcut files; the installer names them folder + name + this.
inline constexpr std::string_view kShortcutExtension = ".desktop";
// The keys that mark a shortcut as the installer's own: the product that wrote it and the
// installation folder it belongs to. Anything else at a shortcut's name is someone else's.
inline constexpr std::string_view kShortcutProductKey = "X-Setup-Product";
inline constexpr std::string_view kShortcutInstallationKey = "X-Setup-Installation";

struct Shortcut {
    std::string target;            // the program or file the shortcut starts
    std::string arguments;         // a command-line text, split as splitCommandLine does
    std::string description;       // the name shown (its part after the last "\" or "/")
    std::string workingDirectory;  // may be empty
    bool hidden = false;           // kept out of the menu (another entry there starts the same)
    std::string product;           // the mark (written when the product is not empty)
    std::string installation;
};

// Writes (or rewrites) the shortcut file atomically; its folder must exist.
ErrorCode createShortcut(const std::filesystem::path& file, const Shortcut& shortcut);
// The text of the desktop entry createShortcut writes.
std::string desktopEntryText(const Shortcut& shortcut);

// The keys of a desktop entry's "[Desktop Entry]" group, each value as it stands in the file
// (still escaped). Nothing when `file` is no regular file (a link is not followed), cannot be
// read, or is far larger than a desktop entry.
std::optional<std::map<std::string, std::string>> readDesktopEntry(const std::filesystem::path& file);
// Whether a desktop entry, as readDesktopEntry gives it, starts `target`: the program of its
// Exec line, or the file its URL names, is that file.
bool desktopEntryStarts(const std::map<std::string, std::string>& keys, const std::string& target);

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
