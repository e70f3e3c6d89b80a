#include "platform/installer/code_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    const bool othersWrite =
        (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !ownersOwnGroup(st.st_uid, st.st_gid));
    return owner && !othersWrite;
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

}  // namespace setup::platform
