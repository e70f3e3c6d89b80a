#include "platform/installer/code_file.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/installer/files.hpp"

namespace setup::platform {
namespace {

// The owner of the running program's file: a library that person could change is trusted as
// far as the program itself is.
uid_t programOwner() {
    struct stat st;
    return ::stat("/proc/self/exe", &st) == 0 ? st.st_uid : ::geteuid();
}

bool trustedCode(const struct stat& st) {
    const bool owner = st.st_uid == ::geteuid() || st.st_uid == 0 || st.st_uid == programOwner();
    return owner && !othersMayWrite(st.st_mode, st.st_uid, st.st_gid);
}

// True when the loaded object `handle` is mapped from the file open at `fd`: its dynamic
// section lies in a mapping of that file.
bool mappedFrom(void* handle, int fd) {
    link_map* map = nullptr;
    struct stat st {};
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || ::fstat(fd, &st) != 0) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(map->l_ld);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0, end = 0, offset = 0, inode = 0;
        unsigned int major = 0, minor = 0;
        char permissions[8] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %x:%x %lu", &start, &end, permissions, &offset, &major, &minor,
                        &inode) != 7 ||
            address < start || address >= end)
            continue;
        return inode == st.st_ino && major == ::major(st.st_dev) && minor == ::minor(st.st_dev);
    }
    return false;
}

}  // namespace

CodeFile openCodeFile(const std::filesystem::path& path) {
    CodeFile code;
    // Not blocking on a named pipe put at the name; a regular file ignores the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        code.error = errno == ELOOP ? EACCES : errno != 0 ? errno
                                                          : ENOENT;
        return code;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        code.error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR
                                                          : EINVAL;
        ::close(fd);
        return code;
    }
    if (!trustedCode(st)) {
        code.untrusted = true;
        ::close(fd);
        return code;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    code.fd = fd;
    return code;
}

void* loadCode(int& fd) {
    constexpr int kMoves = 256;
    for (int move = 0; move < kMoves; ++move) {
        void* handle = ::dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr || mappedFrom(handle, fd)) return handle;
        // An object that kept this name (or took it as another name of its own file).
        ::dlclose(handle);
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
        if (moved < 0) return nullptr;
        ::close(fd);
        fd = moved;
    }
    return nullptr;
}

}  // namespace setup::platform
