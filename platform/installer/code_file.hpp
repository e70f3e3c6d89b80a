#pragma once
// Files of code that the installer loads into its own process (its companion library, the
// cabinet library): they are taken only from a file that the running user, the system or the
// owner of the running program holds and that no one else may change, and the file checked
// is the file loaded (one descriptor from the check to the load).
#include <filesystem>

namespace setup::platform {

// What opening a file of code gave.
struct CodeFile {
    int fd = -1;             // the open file (the caller closes it), or -1
    int error = 0;           // errno when it could not be opened: EACCES for a link at its name, EISDIR for a folder
    bool untrusted = false;  // opened, but owned by another user or open to others' changes (fd is -1)
};

// Opens `path` once for reading, without following a link at its name, and checks the file
// behind the descriptor: a regular file owned by the running user, root or the owner of the
// running program, that no one else may write (group write only for the owner's own group of
// one user). Load the code through this descriptor (for example as /proc/self/fd/<fd>).
CodeFile openCodeFile(const std::filesystem::path& path);

// Loads the code behind the open descriptor `fd` (as /proc/self/fd/<fd>); null when it cannot
// be loaded (dlerror tells why). The loader knows an object by the names it was loaded under,
// and an object that stays mapped after its dlclose (one with unique symbols is never
// unloaded) keeps them: a load under such a name would be handed that old library. When the
// object given is not the file at `fd`, `fd` moves to another number and the load is tried
// again.
void* loadCode(int& fd);

// The reason given for a file that openCodeFile refuses.
inline constexpr const char* kUntrustedCodeText = "belongs to another user or may be changed by others";

}  // namespace setup::platform
