#pragma once
// Processes: the program's own path, starting programs detached, waiting for a process.
//
// Programs are always started with an argument vector (posix_spawn); no text ever passes
// through a shell, so blanks, quotes and other signs in arguments reach the program as they
// are. A detached program gets a session of its own (it survives the installer and its
// terminal) and standard input, output and error on /dev/null.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer/errors.hpp"

namespace setup::platform {

using ProcessId = int;

// The running program's full path (/proc/self/exe).
std::string ownExecutablePath();
ProcessId currentProcessId();

// Splits a command line as the installer reads one: at blanks outside double quotes, the
// quotes themselves removed ("a b" c -> {a b, c}); inside quotes a backslash before '"', '`',
// '$' or '\' stands for that character, as in a desktop entry's Exec line.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts argv[0] (a path; without "/" it is looked up in PATH) with the given arguments in
// `workingDirectory` (empty: the current one), detached. The new process's id goes to `pid`.
ErrorCode startDetached(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory,
                        ProcessId* pid = nullptr);

// Starts the program `name` that lies in the folder open as `folder`, with that folder as its
// working folder, detached; it is found through the descriptor, never through a path that
// could lead elsewhere by the time it starts. `argv` are its arguments (argv[0] included); the
// environment variables named in `dropped` are left out of its environment.
ErrorCode startDetachedInFolder(int folder, const std::string& name, const std::vector<std::string>& argv,
                                const std::vector<std::string_view>& dropped, ProcessId* pid = nullptr);

// Waits until the process has ended; without a limit as long as it takes. True when it has
// ended (or never existed), false when the limit passed first. Uses a pidfd where the kernel
// has them, else polls every 50 ms.
bool waitForProcess(ProcessId pid, std::optional<std::chrono::milliseconds> limit = std::nullopt);

// Whether the shell has a program to open `path` with: an executable file opens itself, any
// other existing file opens with the desktop's default application (xdg-open).
bool hasAssociatedProgram(const std::filesystem::path& path);
// Opens `path` as the shell would: runs an executable file, hands any other file to
// xdg-open; detached, in `workingDirectory`.
ErrorCode shellOpen(const std::filesystem::path& path, const std::filesystem::path& workingDirectory);

}  // namespace setup::platform
