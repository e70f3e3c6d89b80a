/*
 * Finds the running program, splits command lines into argument vectors, starts programs detached
 * through posix_spawn and waits for processes to end. startDetached and startDetachedInFolder
 * check their input and hand a change-of-folder step to spawnDetached, which puts the standard
 * streams on /dev/null and gives the child a new session and default signal handling before
 * spawning. waitForProcess watches a pidfd where the kernel gives one, and otherwise probes the
 * process with signal 0 every 50 ms. shellOpen and hasAssociatedProgram share executableFile and
 * the PATH search inPath: a runnable file is started itself, and any other existing file is handed
 * to xdg-open.
 */
#include "platform/installer/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <thread>

extern char** environ;

namespace setup::platform {

std::string ownExecutablePath() {
    std::error_code ec;
    // /proc/self/exe is a link to the running binary; on any error the result is an empty string,
    // not an exception.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

ProcessId currentProcessId() { return ::getpid(); }

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false, inArgument = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Only these four characters can be escaped, and only inside quotes; any other backslash
        // is copied as it is.
        if (inQuotes && c == '\\' && i + 1 < line.size() &&
            std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos) {
            current += line[++i];  // escaped inside quotes, as a desktop entry's Exec line has it
        } else if (c == '"') {
            inQuotes = !inQuotes;
            // Marking the argument here keeps an empty pair of quotes as an argument: a "" b gives
            // three arguments, the middle one empty.
            inArgument = true;
        } else if (c == ' ' && !inQuotes) {
            // Runs of blanks give no empty arguments, since inArgument is already false after the
            // first blank.
            if (inArgument) args.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote runs to the end of the line, and the last argument is still kept.
    if (inArgument) args.push_back(std::move(current));
    return args;
}

namespace {

// Starts `program` detached: a session of its own (the program outlives the installer and its
// terminal), standard input and output on /dev/null. `where` adds the change of folder.
ErrorCode spawnDetached(const char* program, bool search, const std::vector<std::string>& argv,
                        const std::function<void(posix_spawn_file_actions_t&)>& where, char* const* environment,
                        ProcessId* pid) {
    // The pointers point into argv's strings, so argv must outlive the spawn below; posix_spawn
    // takes char* const*, hence the cast.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // In the child, descriptor 0 is opened on /dev/null for reading and descriptors 1 and 2 for
    // writing, so the child never reads from or writes to the installer's terminal or pipes.
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    where(actions);
    // The child gets the default action for SIGPIPE, SIGINT and SIGHUP even where the installer
    // ignores or handles them, and an empty signal mask instead of the installer's.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGHUP);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // Without SETSIGDEF and SETSIGMASK the two signal settings above would be ignored; SETSID
    // starts a new session, so a hang-up of the installer's terminal does not reach the child.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t child = 0;
    const int rc = search ? posix_spawnp(&child, program, &actions, &attr, args.data(), environment)
                          : posix_spawn(&child, program, &actions, &attr, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number instead of setting errno, so rc itself is converted.
    if (rc != 0) return fail(fromErrno(rc));
    if (pid) *pid = child;
    return error::kSuccess;
}

}  // namespace

ErrorCode startDetached(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory,
                        ProcessId* pid) {
    if (argv.empty() || argv[0].empty()) return fail(error::kInvalidParameter);
    // Checked before spawning, so a missing folder is reported as kPathNotFound.
    if (!workingDirectory.empty() && !std::filesystem::is_directory(workingDirectory))
        return fail(error::kPathNotFound);
    const auto where = [&](posix_spawn_file_actions_t& actions) {
        if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    };
    // A name without '/' is looked up in PATH by posix_spawnp; a name with a '/' is used as a
    // path.
    return spawnDetached(argv[0].c_str(), argv[0].find('/') == std::string::npos, argv, where, environ, pid);
}

ErrorCode startDetachedInFolder(int folder, const std::string& name, const std::vector<std::string>& argv,
                                const std::vector<std::string_view>& dropped, ProcessId* pid) {
    // A '/' in name is refused, so "./name" can only name an entry of the folder itself.
    if (folder < 0 || name.empty() || name.find('/') != std::string::npos || argv.empty())
        return fail(error::kInvalidParameter);
    std::vector<char*> environment;
    // The new environment reuses environ's strings and leaves out each entry whose name, the text
    // before the first '=', is in dropped; an entry without '=' is matched on its whole text.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view variable = text.substr(0, text.find('='));
        if (std::find(dropped.begin(), dropped.end(), variable) == dropped.end()) environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    // The program is named relative to the working folder, which is the folder's descriptor.
    const std::string here = "./" + name;
    const auto where = [&](posix_spawn_file_actions_t& actions) { posix_spawn_file_actions_addfchdir_np(&actions, folder); };
    return spawnDetached(here.c_str(), false, argv, where, environment.data(), pid);
}

namespace {
bool alive(ProcessId pid) {
    // Signal 0 sends nothing; it only checks that the process exists and may be signalled.
    if (::kill(pid, 0) == 0) return true;
    return errno == EPERM;  // exists, but belongs to someone else
}
}  // namespace

bool waitForProcess(ProcessId pid, std::optional<std::chrono::milliseconds> limit) {
    // Pid 0 or below would name a process group for kill, so it is treated as nothing to wait for.
    if (pid <= 0) return true;
    const auto deadline = limit ? std::chrono::steady_clock::now() + *limit : std::chrono::steady_clock::time_point::max();
#ifdef SYS_pidfd_open
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        for (;;) {
            int timeout = -1;
            if (limit) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                // poll takes an int of milliseconds, so the time left is clamped to 0..2^30; once
                // the deadline has passed, poll checks once without blocking.
                timeout = int(std::max<std::int64_t>(0, std::min<std::int64_t>(left.count(), 1 << 30)));
            }
            pollfd p{fd, POLLIN, 0};
            const int n = ::poll(&p, 1, timeout);
            if (n < 0 && errno == EINTR) continue;
            ::close(fd);
            // A pidfd becomes readable when its process ends: n > 0 means the process ended, 0
            // means the limit passed first.
            return n != 0;
        }
    }
    // pidfd_open fails with ESRCH when no such process exists; any other failure, such as ENOSYS
    // on an older kernel, falls through to polling.
    if (errno == ESRCH) return true;
#endif
    // No pidfd: look every 50 ms.
    while (alive(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

namespace {
bool executableFile(const std::filesystem::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> inPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string dir(dirs.substr(0, colon));
        // An empty PATH entry stands for the current folder: "/usr/bin::/bin" tries /usr/bin, then
        // ., then /bin.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + std::string(program);
        if (executableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}
}  // namespace

bool hasAssociatedProgram(const std::filesystem::path& path) {
    if (executableFile(path)) return true;
    struct stat st;
    // Any other file only has to exist, and xdg-open has to be found in PATH; the file's type is
    // not checked.
    return ::stat(path.c_str(), &st) == 0 && inPath("xdg-open").has_value();
}

ErrorCode shellOpen(const std::filesystem::path& path, const std::filesystem::path& workingDirectory) {
    if (executableFile(path)) return startDetached({path.string()}, workingDirectory);
    struct stat st;
    // A file that stat cannot reach is reported with stat's errno.
    if (::stat(path.c_str(), &st) != 0) return fail(fromErrno(errno));
    auto opener = inPath("xdg-open");
    if (!opener) return fail(error::kNoAssociation);
    // xdg-open is given as the full path found by inPath, so posix_spawn does not search PATH
    // again.
    return startDetached({*opener, path.string()}, workingDirectory);
}

}  // namespace setup::platform
