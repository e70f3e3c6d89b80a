/*
 * Reads freedesktop key files with a small line parser, works out which desktop entry opens a MIME
 * type, turns its Exec line into an argument vector for one file, finds a program's package
 * version and starts programs without a shell. defaultApplication gathers the mimeapps.list files
 * in precedence order, then checks each candidate id with findDesktopFile and readDesktopEntry,
 * which in turn uses splitExec and programPath. commandFor expands the field codes of the chosen
 * entry. packageVersion asks dpkg-query through outputOf, which spawns a program with its standard
 * output on a pipe and waits for it. startDetached forks twice and learns of an exec failure
 * through a close-on-exec pipe.
 */
#include "platform/desktop/applications.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The process environment, handed unchanged to the programs outputOf spawns.
extern char** environ;

namespace vemora::desktop {

namespace {

// ---------------------------------------------------------------- key files

// The groups of a key file (desktop entries, mimeapps.list, mimeinfo.cache): group -> key -> value.
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

// Also drops a trailing '\r', so files with CRLF line ends parse like LF ones: " Name = x\r" gives
// "Name = x".
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Nothing only when the file cannot be opened; key lines before the first group header are
// dropped. A localised key such as "Name[de]" is simply a different key from "Name".
std::optional<KeyFile> readKeyFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    KeyFile content;
    std::string group, line;
    while (std::getline(in, line)) {
        std::string_view z = trimmed(line);
        if (z.empty() || z.front() == '#') continue;
        if (z.front() == '[' && z.back() == ']') {
            // "[Desktop Entry]" gives the group "Desktop Entry"; "[]" gives an empty group, so the
            // key lines after it are dropped until the next header.
            group = std::string(z.substr(1, z.size() - 2));
            continue;
        }
        // Only the first '=' splits, so "Exec=env A=1 prog" keeps "env A=1 prog" as the value;
        // both sides are trimmed.
        auto equals = z.find('=');
        if (equals == std::string_view::npos || group.empty()) continue;
        // The first of a key's lines counts.
        content[group].emplace(std::string(trimmed(z.substr(0, equals))), std::string(trimmed(z.substr(equals + 1))));
    }
    return content;
}

// The pointer refers into `file` and stays valid only while that KeyFile lives unchanged; it is
// null when the group or the key is missing.
const std::string* value(const KeyFile& file, const std::string& group, const std::string& key) {
    auto g = file.find(group);
    if (g == file.end()) return nullptr;
    auto w = g->second.find(key);
    return w == g->second.end() ? nullptr : &w->second;
}

// A string value with its escapes resolved (\s \n \t \r \\).
std::string stringValue(std::string_view raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A lone backslash at the very end is kept. An unknown escape keeps both characters:
        // "a\xb" stays "a\xb", while "My\sApp" becomes "My App".
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        switch (raw[++i]) {
            case 's': text += ' '; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case '\\': text += '\\'; break;
            default:
                text += '\\';
                text += raw[i];
                break;
        }
    }
    return text;
}

// The entries of a list value ("a.desktop;b.desktop;").
std::vector<std::string> listValue(const std::string* w) {
    std::vector<std::string> entries;
    // A null value (missing key) gives an empty list, so callers can chain value() straight into a
    // loop.
    if (!w) return entries;
    std::stringstream s(*w);
    std::string e;
    while (std::getline(s, e, ';'))
        if (!trimmed(e).empty()) entries.emplace_back(trimmed(e));
    return entries;
}

std::vector<fs::path> pathList(const char* variable, std::string_view fallback) {
    const char* w = std::getenv(variable);
    // A variable that is set but empty counts as unset, so the fallback is used.
    std::string text = (w && *w) ? w : std::string(fallback);
    std::vector<fs::path> folder;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ':'))
        if (!part.empty() && part.front() == '/') folder.emplace_back(part);  // relative ones are ignored
    return folder;
}

// Tries folder/rest as a file, then, for each '-' in rest, descends depth first into the prefix
// when it is a folder. For "org-example-Reader.desktop" that checks org-example-Reader.desktop,
// org/example-Reader.desktop, org/example/Reader.desktop, then org-example/Reader.desktop.
// Filesystem errors count as "not there".
std::optional<fs::path> findIn(const fs::path& folder, std::string_view rest) {
    std::error_code error;
    if (fs::is_regular_file(folder / rest, error)) return folder / rest;
    for (std::size_t i = rest.find('-'); i != std::string_view::npos; i = rest.find('-', i + 1))
        if (fs::is_directory(folder / rest.substr(0, i), error))
            if (auto p = findIn(folder / rest.substr(0, i), rest.substr(i + 1))) return p;
    return std::nullopt;
}

// ---------------------------------------------------------------- processes

struct ChildProcess {
    pid_t pid = -1;
    int output = -1;
};

// The standard output of a program run to its end; nothing when it could not run or failed.
std::optional<std::string> outputOf(const std::vector<std::string>& argv) {
    int pipeFds[2];
    // Close-on-exec keeps the spawned program from holding extra copies of either pipe end; only
    // its standard output, made by dup2, stays on the write end.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // argv must not be empty: args[0] is the program, and posix_spawnp looks it up in PATH.
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    // read returns 0 only once every writer has closed the pipe, which is why this process closes
    // its own write end before reading.
    if (error == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            // An interrupted read is retried; any other read error stops reading, and the exit
            // status then still decides.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(pipeFds[0]);
    // A failed spawn leaves no child to reap.
    if (error != 0) return std::nullopt;
    int status = 0;
    // The child is always reaped here, so no zombie remains; a signal during the wait only retries
    // it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Killed by a signal or a nonzero exit gives nothing, even when some output was read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// The name of the package that owns the file, from dpkg's answer "pkg[:arch][, pkg2]: path".
std::optional<std::string> owner(const std::string& file) {
    std::optional<std::string> answer = outputOf({"dpkg-query", "-S", file});
    if (!answer) return std::nullopt;
    std::stringstream s(*answer);
    for (std::string line; std::getline(s, line);) {
        // Diversion reports name no owning package.
        if (line.starts_with("diversion ")) continue;
        auto separator = line.find(": ");
        // Only a line whose path after ": " is exactly the asked file counts.
        if (separator == std::string::npos || line.substr(separator + 2) != file) continue;
        // The package ends at the first ',' or at ": ", whichever comes first; an architecture
        // qualifier stays: "libfoo:amd64, libfoo-dev: /usr/bin/foo" gives "libfoo:amd64".
        std::string package = line.substr(0, std::min(separator, line.find(',')));
        if (!package.empty()) return package;
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- folders and entries

XdgFolders XdgFolders::fromEnvironment() {
    XdgFolders folders;
    const char* home = std::getenv("HOME");
    // With HOME unset, the fallbacks become "/.config" and "/.local/share".
    const std::string h = home ? home : "";
    // The home folder comes before the system folders, so the user's files win in every lookup.
    folders.config = pathList("XDG_CONFIG_HOME", h + "/.config");
    for (auto& p : pathList("XDG_CONFIG_DIRS", "/etc/xdg")) folders.config.push_back(p);
    folders.data = pathList("XDG_DATA_HOME", h + "/.local/share");
    for (auto& p : pathList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders.data.push_back(p);
    if (const char* d = std::getenv("XDG_CURRENT_DESKTOP")) {
        std::stringstream s(d);
        for (std::string name; std::getline(s, name, ':');) {
            // Lower-cased so it can prefix file names: "GNOME:Unity" gives {"gnome", "unity"},
            // read as gnome-mimeapps.list and unity-mimeapps.list.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!name.empty()) folders.desktops.push_back(name);
        }
    }
    return folders;
}

std::optional<DesktopEntry> readDesktopEntry(const fs::path& file) {
    std::optional<KeyFile> content = readKeyFile(file);
    if (!content) return std::nullopt;
    // Only the main group is read; keys of any other group are ignored.
    const std::string g = "Desktop Entry";
    const std::string* type = value(*content, g, "Type");
    const std::string* exec = value(*content, g, "Exec");
    const std::string* hidden = value(*content, g, "Hidden");
    // Hidden hides the entry only when its value is exactly "true".
    if (!type || *type != "Application" || !exec || (hidden && *hidden == "true")) return std::nullopt;
    // TryExec is resolved like a program name; a name not in PATH, or a file that is not
    // executable, rejects the whole entry.
    if (const std::string* tryExec = value(*content, g, "TryExec"); tryExec && !programPath(stringValue(*tryExec)))
        return std::nullopt;
    std::optional<std::vector<std::string>> arguments = splitExec(stringValue(*exec));
    // An Exec of only blanks splits into no arguments and is rejected too, so exec always holds at
    // least the program.
    if (!arguments || arguments->empty()) return std::nullopt;
    DesktopEntry a;
    a.desktopFile = file;
    // Name and Icon are optional and stay empty when missing; only their unlocalised keys are
    // read.
    if (const std::string* n = value(*content, g, "Name")) a.name = stringValue(*n);
    if (const std::string* i = value(*content, g, "Icon")) a.icon = stringValue(*i);
    a.exec = std::move(*arguments);
    return a;
}

std::optional<fs::path> findDesktopFile(std::string_view id, const XdgFolders& folders) {
    // An id containing '/' is refused, so it cannot name a file outside an applications folder.
    if (id.empty() || id.find('/') != std::string_view::npos || !id.ends_with(".desktop")) return std::nullopt;
    // The first data folder that holds the id wins, so $XDG_DATA_HOME overrides the system
    // folders.
    for (const fs::path& folder : folders.data)
        if (auto p = findIn(folder / "applications", id)) return p;
    return std::nullopt;
}

std::optional<DesktopEntry> defaultApplication(std::string_view mimeType, const XdgFolders& folders) {
    // Filled in precedence order: for each config folder, its desktop-specific lists in
    // $XDG_CURRENT_DESKTOP order and then its plain mimeapps.list; after that, the same for each
    // data folder's applications folder.
    std::vector<KeyFile> lists;
    auto readLists = [&](const fs::path& folder) {
        for (const std::string& d : folders.desktops)
            if (auto l = readKeyFile(folder / (d + "-mimeapps.list"))) lists.push_back(std::move(*l));
        if (auto l = readKeyFile(folder / "mimeapps.list")) lists.push_back(std::move(*l));
    };
    for (const fs::path& k : folders.config) readLists(k);
    for (const fs::path& d : folders.data) readLists(d / "applications");

    const std::string type(mimeType);
    // Removals from every list are pooled; they filter the added associations and the caches, but
    // not the defaults.
    std::set<std::string> removed;
    for (const auto& l : lists)
        for (const std::string& id : listValue(value(l, "Removed Associations", type))) removed.insert(id);
    // Each id is looked up and read afresh; an id that is not found or cannot be started returns
    // nothing, and the search moves on.
    auto application = [&](const std::string& id) -> std::optional<DesktopEntry> {
        std::optional<fs::path> file = findDesktopFile(id, folders);
        return file ? readDesktopEntry(*file) : std::nullopt;
    };

    for (const auto& l : lists)
        for (const std::string& id : listValue(value(l, "Default Applications", type)))
            if (auto a = application(id)) return a;
    for (const auto& l : lists)
        for (const std::string& id : listValue(value(l, "Added Associations", type)))
            if (!removed.contains(id))
                if (auto a = application(id)) return a;
    // The MIME type must match a cache key exactly.
    for (const fs::path& d : folders.data)
        if (auto cache = readKeyFile(d / "applications" / "mimeinfo.cache"))
            for (const std::string& id : listValue(value(*cache, "MIME Cache", type)))
                if (!removed.contains(id))
                    if (auto a = application(id)) return a;
    return std::nullopt;
}

// ---------------------------------------------------------------- Exec lines

std::optional<std::vector<std::string>> splitExec(std::string_view w) {
    std::vector<std::string> arguments;
    std::string argument;
    // `started` marks an argument in progress, so "" yields an empty argument while runs of blanks
    // yield none: `a "" b` gives {"a", "", "b"}.
    bool started = false, quoted = false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char z = w[i];
        if (quoted) {
            if (z == '"') {
                quoted = false;
            } else if (z == '\\' && i + 1 < w.size() && std::string_view("\"`$\\").find(w[i + 1]) != std::string_view::npos) {
                argument += w[++i];
            } else {
                argument += z;
            }
        } else if (z == ' ' || z == '\t' || z == '\n') {
            if (started) arguments.push_back(std::move(argument));
            argument.clear();
            started = false;
        } else if (z == '"') {
            quoted = started = true;
        } else {
            argument += z;
            started = true;
        }
    }
    // An unbalanced quote rejects the whole line.
    if (quoted) return std::nullopt;
    if (started) arguments.push_back(std::move(argument));
    return arguments;
}

std::vector<std::string> commandFor(const DesktopEntry& a, const std::string& file) {
    std::vector<std::string> argv;
    bool fileGiven = false;
    for (const std::string& argument : a.exec) {
        // %i counts only as a whole argument; it becomes the two arguments "--icon" and the icon,
        // or none when the entry has no icon.
        if (argument == "%i") {
            if (!a.icon.empty()) {
                argv.push_back("--icon");
                argv.push_back(a.icon);
            }
            continue;
        }
        std::string result;
        bool code = false;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%' || i + 1 == argument.size()) {
                result += argument[i];
                continue;
            }
            const char c = argument[++i];
            // Records whether any code other than %% appeared: "%d" alone disappears, "x%d" stays
            // as "x", and "%%" alone stays as "%".
            code = code || c != '%';
            switch (c) {
                case '%': result += '%'; break;
                case 'f':
                case 'F':
                case 'u':
                case 'U':
                    // List codes (%F, %U) get the same single file; a line with two file codes
                    // gets the file twice.
                    result += file;
                    fileGiven = true;
                    break;
                case 'c': result += a.name; break;
                case 'k': result += a.desktopFile.string(); break;
                default: break;  // deprecated or unknown: removed
            }
        }
        // An argument that was only a code expanding to nothing goes.
        if (code && result.empty()) continue;
        argv.push_back(std::move(result));
    }
    if (!fileGiven) argv.push_back(file);
    return argv;
}

std::optional<std::string> programPath(const std::string& program) {
    auto executable = [](const fs::path& p) {
        std::error_code error;
        // access checks execute permission for the process's real user.
        return fs::is_regular_file(p, error) && ::access(p.c_str(), X_OK) == 0;
    };
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        if (!executable(program)) return std::nullopt;
        // A relative path such as "./bin/x" is resolved against the current directory and loses
        // its "." and ".." parts.
        return fs::absolute(program).lexically_normal().string();
    }
    // PATH folders are tried in order; relative ones are skipped, and an empty or unset PATH uses
    // the default list. The result is not normalised.
    for (const fs::path& folder : pathList("PATH", "/usr/local/bin:/usr/bin:/bin"))
        if (executable(folder / program)) return (folder / program).string();
    return std::nullopt;
}

// ---------------------------------------------------------------- versions

FileVersion versionFromPackageVersion(std::string_view v) {
    // The epoch is what precedes the first ':', and the revision what follows the last '-'.
    if (auto colon = v.find(':'); colon != std::string_view::npos) v.remove_prefix(colon + 1);
    if (auto dash = v.rfind('-'); dash != std::string_view::npos) v = v.substr(0, dash);
    FileVersion version{};
    std::size_t part = 0, i = 0;
    while (part < version.size() && i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
        std::uint32_t number = 0;
        for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i)
            number = std::min<std::uint32_t>(65535, number * 10 + static_cast<std::uint32_t>(v[i] - '0'));
        version[part++] = static_cast<std::uint16_t>(number);
        // A number followed by anything but a dot ends the version.
        if (i >= v.size() || v[i] != '.') break;
        ++i;
    }
    return version;
}

std::optional<FileVersion> packageVersion(const fs::path& program) {
    std::vector<std::string> candidates;
    auto add = [&](const std::string& p) {
        // Each path gets its merged-/usr twin: "/usr/bin/reader" adds "/bin/reader", and
        // "/bin/reader" adds "/usr/bin/reader".
        if (p.empty() || std::find(candidates.begin(), candidates.end(), p) != candidates.end()) return;
        candidates.push_back(p);
        // Merged /usr: dpkg may know the file under the other of the two names.
        if (p.starts_with("/usr/")) candidates.push_back(p.substr(4));
        else candidates.push_back("/usr" + p);
    };
    std::error_code error;
    add(program.string());
    // On error weakly_canonical gives an empty path, which add ignores.
    add(fs::weakly_canonical(program, error).string());
    // The candidates are tried in order (the path as given, its twin, the real path, its twin);
    // the first one dpkg can attribute to a package with a non-empty version decides.
    for (const std::string& k : candidates)
        if (std::optional<std::string> package = owner(k))
            if (auto version = outputOf({"dpkg-query", "-W", "-f=${Version}", *package}); version && !version->empty())
                return versionFromPackageVersion(*version);
    return std::nullopt;
}

// ---------------------------------------------------------------- starting

bool startDetached(const std::vector<std::string>& argv, const fs::path& workingDir) {
    // execv does not search PATH, so argv[0] must already be a path to the program.
    if (argv.empty()) return false;
    // Everything the children use is prepared here: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string folder = workingDir.string();
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    int pipeFds[2];
    // The pipe carries an errno from the grandchild when chdir or exec fails; on success,
    // close-on-exec closes it unwritten.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        // The middle process ends at once, so the program becomes no child of ours.
        ::setsid();
        // The grandchild runs the program, and clears the signal mask first so signals blocked in
        // this process are not blocked in the program.
        const pid_t grandchild = ::fork();
        // The middle process reports by its exit code whether the second fork worked; the
        // grandchild is left to the system to reap.
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        ::sigprocmask(SIG_SETMASK, &emptyMask, nullptr);
        int error = 0;
        // An empty workingDir keeps the current directory; a failed chdir is reported like a
        // failed exec.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            error = errno;
        } else {
            // If /dev/null cannot be opened, the inherited standard streams stay.
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::dup2(devNull, STDOUT_FILENO);
                ::dup2(devNull, STDERR_FILENO);
                // Closed only when it is not itself one of the three standard descriptors.
                if (devNull > STDERR_FILENO) ::close(devNull);
            }
            ::execv(args[0], args.data());
            // Reached only when execv failed.
            error = errno;
        }
        // The write makes the parent's read return a full int instead of 0; the exit code of 127
        // is seen by no one.
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Waits for the middle process, which exits at once.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when the program was started (close-on-exec).
    int error = 0;
    ssize_t n;
    // Blocks until the grandchild's write end closes: at a successful exec, or after it writes its
    // errno.
    while ((n = ::read(pipeFds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(pipeFds[0]);
    // True needs both a working second fork (middle exit 0) and a pipe that closed empty; a read
    // error also gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace vemora::desktop
