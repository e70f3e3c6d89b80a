#pragma once
// The desktop's programs for documents, as the freedesktop specifications describe them:
// which application opens a MIME type (the mimeapps.list files and the mimeinfo.cache of the
// XDG folders), its desktop entry and the argument vector its Exec line gives for a file;
// the version of a program as the package database knows it; and starting a program
// detached with an argument vector, never through a shell.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora::desktop {

namespace fs = std::filesystem;

// The XDG folders the associations and desktop entries are looked up in, most important first.
struct XdgFolders {
    std::vector<fs::path> config;       // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<fs::path> data;         // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    std::vector<std::string> desktops;  // $XDG_CURRENT_DESKTOP, in lower case
    // From the environment, with the XDG base-directory defaults for unset variables.
    static XdgFolders fromEnvironment();
};

// An application's desktop entry.
struct DesktopEntry {
    fs::path desktopFile;
    std::string name;
    std::string icon;
    std::vector<std::string> exec;  // the Exec line split into arguments, field codes kept
};

// Reads a desktop entry; nothing when it is not an application that may be started (other
// type, hidden, no Exec, a TryExec program that is not there).
std::optional<DesktopEntry> readDesktopEntry(const fs::path& file);
// The desktop entry of a desktop file id ("org.example.Reader.desktop"), in the applications
// folders of the data folders; a "-" of the id may stand for a sub-folder.
std::optional<fs::path> findDesktopFile(std::string_view id, const XdgFolders& folders);
// The application that opens the MIME type: the defaults of the mimeapps.list files, then their
// added associations, then the mimeinfo.cache files; removed associations are skipped.
std::optional<DesktopEntry> defaultApplication(std::string_view mimeType, const XdgFolders& folders);

// Splits an Exec value into arguments by the desktop entry format's quoting; nothing when
// a quote is left open.
std::optional<std::vector<std::string>> splitExec(std::string_view value);
// The argument vector that opens `file` with the application: the file codes (%f %F %u %U)
// become the file, %i the icon, %c the name, %k the desktop file, %% a "%"; deprecated and
// unknown codes go. Where the line takes no file, the file is added at the end.
std::vector<std::string> commandFor(const DesktopEntry& application, const std::string& file);
// A program's full path: a name without "/" is looked up in PATH; nothing when there is no
// such executable file.
std::optional<std::string> programPath(const std::string& program);

// A program's version as four numbers (major, minor, build, private).
using FileVersion = std::array<std::uint16_t, 4>;
// The leading dotted numbers of a package version: epoch and revision dropped, each number
// capped at 65535, missing ones 0 ("1:43.1-2+b1" -> 43.1.0.0, "1.21.1+ds2-1" -> 1.21.1.0).
FileVersion versionFromPackageVersion(std::string_view packageVersion);
// The version of the installed package that the program file belongs to (dpkg), the file
// also looked for under its real path and its merged-/usr twin; nothing for a file of no
// package.
std::optional<FileVersion> packageVersion(const fs::path& program);

// Starts argv[0] (a full path) with its arguments in `workingDir`, detached: a session of
// its own, standard input and output on /dev/null, not a child this process must wait for.
// False when it could not be started.
bool startDetached(const std::vector<std::string>& argv, const fs::path& workingDir);

}  // namespace vemora::desktop
