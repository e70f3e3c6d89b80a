/*
 * Turns Shortcut records into freedesktop desktop entry text and files, and reads such files back
 * to tell whether one starts a given target. desktopEntryText writes a Link entry for folders and
 * non-executable files and an Application entry otherwise, building Exec by quoting each argument,
 * doubling "%", then escaping as a string value, in that order. desktopEntryStarts repeats the
 * same encodings on the target, so a file createShortcut wrote compares equal to what
 * readDesktopEntry returns. readDesktopEntry bounds its read and refuses links, and
 * deleteShellItem removes one name only.
 */
#include "platform/installer/shell.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"

namespace setup::platform {

namespace {

bool needsQuotes(std::string_view arg) {
    // An empty argument is quoted so that it survives as an argument of its own: it becomes two
    // double quotes.
    if (arg.empty()) return true;
    for (char c : arg)
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) return true;
    return false;
}

}  // namespace

std::string quoteExecArgument(std::string_view arg) {
    if (!needsQuotes(arg)) return std::string(arg);
    std::string out = "\"";
    for (char c : arg) {
        // Inside double quotes only these four characters need a backslash: "x $y" becomes "\"x
        // \$y\"".
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

std::string lastPart(std::string_view name) {
    // Either separator counts: "Menu\App" gives "App", and a name ending in a separator gives "".
    const auto cut = name.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// A file: URL of an absolute path, with every byte outside the unreserved set and "/" as %XX.
std::string fileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || std::string_view("-._~/").find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool opensAsDocument(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return false;  // not there (yet): taken for a program
    // A folder, or a file with no execute bit for anyone, opens as a document; any execute bit
    // makes it a program.
    return S_ISDIR(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

}  // namespace

std::string desktopStringValue(std::string_view text) {
    // Each character is escaped once, so the backslashes added here are never escaped again.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string desktopExecValue(const std::vector<std::string>& argv) {
    std::string exec;
    for (const auto& arg : argv) {
        if (!exec.empty()) exec += ' ';
        for (char c : quoteExecArgument(arg)) {
            exec += c;
            // Quoting runs first, then "%" is doubled ("50%" gives "50%%"), then
            // desktopStringValue doubles the quoting backslashes: a"b becomes "a\"b", then
            // "a\\"b".
            if (c == '%') exec += '%';  // a literal percent sign, not a field code
        }
    }
    return desktopStringValue(exec);
}

namespace {

std::string markLines(const Shortcut& s) {
    // Without a product no mark is written; with one, the installation key is written even when
    // empty.
    if (s.product.empty()) return {};
    return std::string(kShortcutProductKey) + "=" + desktopStringValue(s.product) + "\n" +
           std::string(kShortcutInstallationKey) + "=" + desktopStringValue(s.installation) + "\n";
}

}  // namespace

std::string desktopEntryText(const Shortcut& s) {
    // The shown name is the description's last part, or the target's last part when that is empty.
    std::string name = lastPart(s.description);
    if (name.empty()) name = lastPart(s.target);
    std::string text = "[Desktop Entry]\nVersion=1.0\n";
    if (opensAsDocument(s.target)) {
        text += "Type=Link\n";
        text += "Name=" + desktopStringValue(name) + "\n";
        text += "URL=" + desktopStringValue(fileUrl(s.target)) + "\n";
        if (s.hidden) text += "NoDisplay=true\n";
        return text + markLines(s);
    }
    // The target is always the first argument, before the split arguments.
    std::vector<std::string> argv{s.target};
    for (auto& a : splitCommandLine(s.arguments)) argv.push_back(std::move(a));
    text += "Type=Application\n";
    text += "Name=" + desktopStringValue(name) + "\n";
    text += "Exec=" + desktopExecValue(argv) + "\n";
    if (!s.workingDirectory.empty()) text += "Path=" + desktopStringValue(s.workingDirectory) + "\n";
    text += "Terminal=false\n";
    if (s.hidden) text += "NoDisplay=true\n";
    return text + markLines(s);
}

ErrorCode createShortcut(const std::filesystem::path& file, const Shortcut& shortcut) {
    const std::string text = desktopEntryText(shortcut);
    // Launchers on the desktop run only when they carry the run bit.
    return writeFileAtomically(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, nullptr,
                               0755);
}

std::optional<std::map<std::string, std::string>> readDesktopEntry(const std::filesystem::path& file) {
    // A desktop entry is a few hundred bytes; a file far larger is no entry of ours.
    constexpr std::size_t kLargest = 64 * 1024;
    // O_NOFOLLOW makes a link fail to open and O_NONBLOCK keeps a FIFO from blocking the open;
    // fstat then rejects anything that is not a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st;
    bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string text;
    char buffer[4096];
    // Reading stops once the text passes the limit, so at most 64 KiB plus one buffer is read;
    // EINTR is retried and any other error makes the file unreadable.
    while (readable && text.size() <= kLargest) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            readable = n == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!readable || text.size() > kLargest) return std::nullopt;
    std::map<std::string, std::string> keys;
    bool inMainGroup = false;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a newline ends at the text's end, since npos is clamped to the size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (line.starts_with('[')) {
            // Only keys inside "[Desktop Entry]" count; any later group header ends it.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos) continue;
        std::string_view key = line.substr(0, equals);
        while (key.ends_with(' ')) key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (value.starts_with(' ')) value.remove_prefix(1);
        keys.emplace(key, value);  // the first of a repeated key counts
    }
    return keys;
}

bool desktopEntryStarts(const std::map<std::string, std::string>& keys, const std::string& target) {
    // The URL is compared in its escaped form, since readDesktopEntry leaves values as they stand
    // in the file.
    if (const auto url = keys.find("URL"); url != keys.end() && url->second == desktopStringValue(fileUrl(target)))
        return true;
    const auto exec = keys.find("Exec");
    if (exec == keys.end()) return false;
    const std::string program = desktopExecValue({target});
    // Target "/opt/a b" encodes as "\"/opt/a b\"", which matches that Exec line alone or followed
    // by a space and arguments.
    return exec->second == program || exec->second.starts_with(program + " ");
}

ErrorCode deleteShellItem(const std::filesystem::path& path) {
    // An empty path or a root folder is refused before touching the file system.
    if (path.empty() || path == path.root_path()) return fail(error::kInvalidParameter);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return fail(fromErrno(errno));
    // One name alone: a file (a link itself, never what it leads to) or an empty folder.
    const int result = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    // EEXIST, which rmdir may give for a folder that is not empty, becomes kDirNotEmpty; other
    // errors go through fromErrno.
    if (result != 0) return fail(errno == EEXIST ? error::kDirNotEmpty : fromErrno(errno));
    return error::kSuccess;
}

}  // namespace setup::platform
