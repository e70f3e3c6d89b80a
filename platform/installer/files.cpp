/*
 * Maps the installer's file work onto POSIX calls and the layer's error codes: 100 ns file times
 * and DOS date words, attributes, an in-use rule, whole-path operations, folders checked against
 * other users, mapping and ini text. Every failure goes through fail or errnoFor, so it also
 * becomes the thread's last error. The in-use rule rests on flock: a File open for writing holds
 * an exclusive lock, BusyFile and FolderLock shared ones, and busy counts a file whose lock it
 * cannot take, or that a program runs from, as in use. Folder::openMaking checks a path and keeps
 * a descriptor in which File::createIn builds a hidden temporary that commit renames into place.
 */
#include "platform/installer/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace setup::platform {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// Times

namespace {
// FileTime counts 100 ns ticks, so a Unix time converts by scaling its seconds by kTicksPerSecond
// and adding this offset: Unix second 1 is 116444736010000000.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;  // 1970-01-01 in 100 ns since 1601
constexpr std::int64_t kTicksPerSecond = 10000000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Months are counted from March, so January and February belong to the year before and a leap
    // day falls at the end of that shifted year. Trace for 1970-01-01: y 1969, era 4, yoe 369, doy
    // 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Rounds toward minus infinity for negative years, so each era starts at a multiple of 400
    // years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// Inverse of daysFromCivil: day 0 gives 1970-01-01 and day -1 gives 1969-12-31.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Year of the era, correcting a 365-day estimate by the leap days of the 4-, 100- and 400-year
    // cycles.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Shifts the March-based month back to 1..12; the next line moves the year on for January and
    // February.
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // m must lie in 1..12; dosDateTimeToFileTime checks that before calling.
    return m == 2 && leap ? 29 : kDays[m - 1];
}

timespec toTimespec(FileTime t) {
    const std::int64_t rel = std::int64_t(t) - kUnixEpochAsFileTime;
    std::int64_t sec = rel / kTicksPerSecond, rest = rel % kTicksPerSecond;
    // tv_nsec must lie in 0..999999999: one tick before 1970 gives rel -1, so sec 0 and rest -1
    // become sec -1 and tv_nsec 999999900.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --sec;
    }
    return timespec{time_t(sec), long(rest * 100)};
}

FileTime fromTimespec(const timespec& ts) {
    // Nanoseconds below 100 are dropped, so only whole ticks survive a round trip.
    return FileTime(std::int64_t(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100 + kUnixEpochAsFileTime);
}
}  // namespace

std::optional<FileTime> dosDateTimeToFileTime(std::uint16_t date, std::uint16_t time) {
    // The date word holds years since 1980 in bits 9-15, the month in 5-8 and the day in 0-4; the
    // time word holds hours in 11-15, minutes in 5-10 and halved seconds in 0-4. Example: date
    // 0x0021 with time 0 is 1980-01-01 00:00:00.
    const std::int64_t year = 1980 + (date >> 9);
    const unsigned month = (date >> 5) & 15, day = date & 31;
    const unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
    // A zero date word (month 0, day 0) or an impossible date such as 30 February gives nothing
    // rather than a date rolled into the next month.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // No time zone is applied: the fields are counted as if they were UTC.
    return FileTime(seconds * kTicksPerSecond + kUnixEpochAsFileTime);
}

std::pair<std::uint16_t, std::uint16_t> fileTimeToDosDateTime(FileTime t) {
    // Division truncates toward zero; the clamp below then moves any earlier time to 1980-01-01
    // 00:00:00.
    std::int64_t seconds = (std::int64_t(t) - kUnixEpochAsFileTime) / kTicksPerSecond;
    const std::int64_t first = daysFromCivil(1980, 1, 1) * 86400;
    // The latest time the 7-bit year field can hold, 1980 + 127 = 2107, at 23:59:59; later times
    // are clamped to it.
    const std::int64_t last = daysFromCivil(2107, 12, 31) * 86400 + 86399;
    seconds = std::clamp(seconds, first, last);
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const auto date = std::uint16_t(((y - 1980) << 9) | (m << 5) | d);
    // Seconds are stored halved, so an odd second rounds down: 12:34:57 becomes 12:34:56.
    const auto timeWord = std::uint16_t(((rest / 3600) << 11) | (((rest / 60) % 60) << 5) | ((rest % 60) / 2));
    return {date, timeWord};
}

// ---------------------------------------------------------------------------------------
// Attributes and the in-use rule

namespace {

// Follows links, so the status is that of the file a link leads to.
bool statPath(const fs::path& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

// Only the owner's write bit counts: 0444 and 0466 are read-only, 0644 is not.
bool readOnlyMode(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Another open file holds an flock on the file, or a program runs from it. `opened` is the
// file opened for reading; `writable` opens it again for writing.
bool busy(int opened, const std::function<int()>& writable) {
    // busy takes over `opened` and closes it in every case; callers pass a descriptor they no
    // longer need, or a dup.
    if (opened >= 0) {
        // flock locks belong to open file descriptions, so an exclusive try on this fresh one
        // fails with EWOULDBLOCK whenever any other description holds a lock, including a File or
        // BusyFile of this same process.
        const bool locked = ::flock(opened, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(opened);
        if (locked) return true;
    }
    // A writable open of a file that a program runs from fails with ETXTBSY; other failures, such
    // as EACCES, do not count as in use.
    const int fd = writable();
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == ETXTBSY;
}

bool busy(const fs::path& path) {
    return busy(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK),
                [&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK); });
}

// Why a file may not be written, replaced or deleted by the layer: read-only or in use.
ErrorCode guardExisting(const fs::path& path, const struct stat& st) {
    // Folders are refused outright; only regular files get the in-use test, so devices and FIFOs
    // pass without it.
    if (S_ISDIR(st.st_mode)) return error::kAccessDenied;
    if (readOnlyMode(st)) return error::kAccessDenied;
    if (S_ISREG(st.st_mode) && busy(path)) return error::kAccessDenied;
    return error::kSuccess;
}

// ENOENT for a path whose folder is missing is "path not found", else "file not found".
ErrorCode notFound(const fs::path& path) {
    struct stat st;
    const fs::path parent = path.parent_path();
    // For /a/b/c with /a/b missing the answer is kPathNotFound, with /a/b present kFileNotFound; a
    // bare name has no parent and is always kFileNotFound.
    if (!parent.empty() && !statPath(parent, st)) return error::kPathNotFound;
    return error::kFileNotFound;
}

ErrorCode errnoFor(const fs::path& path) {
    // errno must still hold the failing call's value here; the stat inside notFound may change
    // errno, but only after it was read.
    if (errno == ENOENT) return fail(notFound(path));
    return failFromErrno();
}

bool writeAll(int fd, const void* data, std::size_t size) {
    auto p = static_cast<const char*>(data);
    // Short writes are continued and EINTR retried, so true means every byte was written.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Copies what is left to read of `in` to `out`; false with errno set on a failed read or write.
bool copyContents(int in, int out, off_t& written) {
    char buffer[65536];
    for (;;) {
        // EINTR is retried; `written` grows by each chunk both read and written, so a caller can
        // set the final size from it.
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A failed read or write stops the copy with errno from that call; `written` then counts
        // only the bytes before it.
        if (n < 0 || (n > 0 && !writeAll(out, buffer, std::size_t(n)))) return false;
        if (n == 0) return true;
        written += n;
    }
}

// Opens `source` for reading as a regular file, its status in `st`; -1 with `failure` set.
int openSource(const fs::path& source, struct stat& st, ErrorCode& failure) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        failure = errnoFor(source);
        return -1;
    }
    // Anything but a regular file, such as a folder or device, is refused as kAccessDenied.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        failure = fail(error::kAccessDenied);
        return -1;
    }
    return in;
}

// True when the file behind `fd` starts as a program does (an ELF image or a "#!" script).
// A descriptor opened for writing alone is read through a fresh one of the same open file.
bool startsAsProgram(int fd) {
    unsigned char head[4] = {};
    // pread reads at offset 0 without moving the descriptor's position, so a writer goes on where
    // it was.
    ssize_t n = ::pread(fd, head, sizeof head, 0);
    // A descriptor opened O_WRONLY cannot be read and gives EBADF; /proc/self/fd/<fd> opens the
    // same file again for reading.
    if (n < 0 && errno == EBADF) {
        const int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
        if (reader < 0) return false;
        n = ::pread(reader, head, sizeof head, 0);
        ::close(reader);
    }
    // Fewer than four bytes rule out ELF; two suffice for "#!".
    const bool elf = n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
    return elf || (n >= 2 && head[0] == '#' && head[1] == '!');
}

// A written file that starts as a program does gets the run bit wherever it has the read
// bit, so installed programs can be started. Done through the file's own descriptor.
void markProgramRunnable(int fd) {
    struct stat st;
    // Only regular files that start as programs change; on any failure here, or of the fchmod
    // below, the mode stays as it was.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !startsAsProgram(fd)) return;
    // Each read bit shifted right by two is the matching run bit: 0644 gives reads 0444 and run
    // bits 0111, so the mode becomes 0755.
    const mode_t reads = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    ::fchmod(fd, (st.st_mode & 07777) | (reads >> 2));
}

}  // namespace

bool fileExists(const fs::path& path) {
    struct stat st;
    // Follows links, so a link that leads nowhere counts as not existing.
    return statPath(path, st);
}

bool isDirectory(const fs::path& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

std::uint32_t getAttributes(const fs::path& path) {
    struct stat st;
    if (!statPath(path, st)) {
        // The reason (file or path not found, access denied, ...) becomes the last error before
        // kInvalid is returned.
        fail(errnoFor(path));
        return attribute::kInvalid;
    }
    std::uint32_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= attribute::kDirectory;
    if (readOnlyMode(st)) a |= attribute::kReadOnly;
    // A file that is neither folder nor read-only reports kNormal rather than 0.
    return a == 0 ? attribute::kNormal : a;
}

ErrorCode setAttributes(const fs::path& path, std::uint32_t attributes) {
    // The entry at the path itself: a link there is refused, so that the mode of what it
    // leads to (another user's choice) is never changed.
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // With O_PATH and O_NOFOLLOW a link at the path is opened as the link itself, which fstat then
    // reports as S_ISLNK.
    if (fd < 0) return errnoFor(path);
    struct stat st;
    ErrorCode result = error::kSuccess;
    if (::fstat(fd, &st) != 0) {
        result = failFromErrno();
    } else if (S_ISLNK(st.st_mode)) {
        result = fail(error::kAccessDenied);
    } else {
        mode_t mode = st.st_mode & 07777;
        // Setting read-only clears all three write bits; clearing it restores only the owner's:
        // 0664 becomes 0444, and 0444 becomes 0644.
        if (attributes & attribute::kReadOnly)
            mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
        else if (readOnlyMode(st))
            mode |= S_IWUSR;
        // fchmod does not take an O_PATH descriptor, so the mode is set through /proc/self/fd,
        // which names the entry opened; an unchanged mode makes no call.
        if (mode != (st.st_mode & 07777) && ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode) != 0)
            result = failFromErrno();
    }
    ::close(fd);
    return result;
}

bool isReadOnly(const fs::path& path) {
    struct stat st;
    return statPath(path, st) && readOnlyMode(st);
}

bool isWritableFolder(const fs::path& path) {
    struct stat st;
    // Needs the owner's write bit as well as write and search access for the effective user, which
    // faccessat with AT_EACCESS checks.
    return statPath(path, st) && S_ISDIR(st.st_mode) && !readOnlyMode(st) &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool isInUse(const fs::path& path) {
    struct stat st;
    // Only a regular file can be in use; folders and missing paths give false.
    return statPath(path, st) && S_ISREG(st.st_mode) && busy(path);
}

bool isInUseNoFollow(const fs::path& path) {
    // A link, a folder or nothing at all is no file in use.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    // O_NOFOLLOW makes a link at the path fail to open, as a missing entry does, so both give
    // false.
    if (fd < 0) return false;
    struct stat st;
    bool inUse = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The write test goes to the very file opened, through its descriptor.
        const std::string same = "/proc/self/fd/" + std::to_string(fd);
        // busy closes what it is given, so it gets a dup and the original is closed below.
        inUse = busy(::dup(fd), [&] { return ::open(same.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK); });
    }
    ::close(fd);
    return inUse;
}

std::optional<std::uint64_t> fileSize(const fs::path& path) {
    struct stat st;
    if (!statPath(path, st)) return std::nullopt;
    // Follows links; a missing file gives nothing and records no error.
    return std::uint64_t(st.st_size);
}

std::optional<FileTime> lastWriteTime(const fs::path& path) {
    struct stat st;
    if (!statPath(path, st)) return std::nullopt;
    // Follows links as fileSize does; the time keeps whole 100 ns ticks.
    return fromTimespec(st.st_mtim);
}

// ---------------------------------------------------------------------------------------
// File

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // This File's own file is closed first, so its pending temporary is deleted and its
        // close-time mode changes applied before `other` is taken over.
        close();
        fd_ = std::exchange(other.fd_, -1);
        applyReadOnlyOnClose_ = std::exchange(other.applyReadOnlyOnClose_, false);
        path_ = std::move(other.path_);
        written_ = std::exchange(other.written_, false);
        folderFd_ = std::exchange(other.folderFd_, -1);
        temporaryName_ = std::move(other.temporaryName_);
        finalName_ = std::move(other.finalName_);
        newMode_ = other.newMode_;
        // Leaves `other` without a temporary name, so its later close or destruction deletes
        // nothing.
        other.temporaryName_.clear();
    }
    return *this;
}

File::~File() { close(); }

ErrorCode File::open(const fs::path& path, Access access, Disposition disposition, std::uint32_t attributes) {
    // Any file held before is closed first, with the usual close-time effects.
    close();
    const bool writing = access != Access::Read;
    const bool truncating = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
    // A file opened to be written or emptied is the entry at the path itself: a link there is
    // never followed (it is refused as access denied).
    const bool noFollow = writing || truncating;
    struct stat st;
    // For writing or emptying, the entry itself is examined with lstat; a plain read follows
    // links.
    const bool exists = noFollow ? ::lstat(path.c_str(), &st) == 0 : statPath(path, st);
    if (exists && noFollow && S_ISLNK(st.st_mode)) return fail(error::kAccessDenied);
    // CreateNew refuses an existing entry of any kind, a link included.
    if (exists && disposition == Disposition::CreateNew) return fail(error::kFileExists);
    if (!exists && (disposition == Disposition::OpenExisting || disposition == Disposition::TruncateExisting))
        return fail(notFound(path));
    const bool truncate = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
    // An existing file to be written or emptied must be no folder, not read-only and not in use;
    // reading an existing folder is refused as well.
    if (exists && (writing || truncate)) {
        if (ErrorCode e = guardExisting(path, st)) return fail(e);
    } else if (exists && S_ISDIR(st.st_mode)) {
        return fail(error::kAccessDenied);
    }

    int flags = O_CLOEXEC;
    // Emptying needs a writable descriptor, so a Read open that truncates uses O_RDWR.
    flags |= access == Access::Read ? (truncate ? O_RDWR : O_RDONLY) : access == Access::Write ? O_WRONLY
                                                                                               : O_RDWR;
    if (disposition == Disposition::CreateNew) flags |= O_CREAT | O_EXCL;
    // CreateNew adds O_CREAT|O_EXCL, CreateAlways O_CREAT plus truncation, OpenAlways O_CREAT,
    // OpenExisting and TruncateExisting neither; new files get 0666 less the umask.
    if (disposition == Disposition::CreateAlways || disposition == Disposition::OpenAlways) flags |= O_CREAT;
    if (noFollow) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags, 0666);
    // ELOOP under O_NOFOLLOW means a link appeared at the name after the lstat; it is refused like
    // one found there.
    if (fd < 0) return errno == ELOOP ? fail(error::kAccessDenied) : errnoFor(path);
    if (writing || truncate) {
        // Held while open: the file counts as in use for everyone else.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return fail(error::kAccessDenied);
        }
        // Emptying waits until the lock is held, so a file that another holder has open for
        // writing is never truncated under it.
        if (truncate && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return failFromErrno();
        }
    }
    fd_ = fd;
    path_ = path;
    written_ = writing;
    // Read-only is applied only to a file this open created or emptied; an existing file opened
    // without truncation keeps its mode.
    applyReadOnlyOnClose_ = (attributes & attribute::kReadOnly) && (!exists || truncate);
    return error::kSuccess;
}

ErrorCode File::openDiscarding() {
    close();
    // Writes go to /dev/null; written_ was left false by close(), so closing later changes no
    // mode.
    fd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return failFromErrno();
    path_.clear();
    return error::kSuccess;
}

void File::close() {
    if (fd_ < 0) return;
    // A temporary from createIn that was never committed.
    if (!temporaryName_.empty()) {
        // Never put in place: the file goes again, and the name it was for stays as it was.
        ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
    } else {
        // Read-only first, then run bits: the owner's fchmod works whether or not write bits
        // remain.
        if (applyReadOnlyOnClose_) {
            struct stat st;
            if (::fstat(fd_, &st) == 0) ::fchmod(fd_, st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
        }
        // Only for Files opened for writing with open(); createIn leaves written_ false, and
        // commit sets run bits itself.
        if (written_) markProgramRunnable(fd_);
    }
    ::close(fd_);
    fd_ = -1;
    written_ = false;
    applyReadOnlyOnClose_ = false;
    // folderFd_ is the Folder's descriptor, borrowed, so it is forgotten here but never closed.
    folderFd_ = -1;
    temporaryName_.clear();
    finalName_.clear();
}

ErrorCode File::createIn(const Folder& folder, std::string_view name, std::uint32_t attributes,
                         std::optional<unsigned> keepMode) {
    close();
    // The Folder's descriptor is borrowed, so the Folder must stay open until commit or close.
    if (folder.fd_ < 0) return fail(error::kInvalidHandle);
    const std::string target(name);
    // Only a single name within the folder is accepted, never a path or a dot entry.
    if (target.empty() || target == "." || target == ".." || target.find('/') != std::string::npos)
        return fail(error::kInvalidName);
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Hidden names of the form .setup-<pid>-<n>; the Folder's counter moves on for each try,
        // and 64 taken names in a row end in kFileExists.
        const std::string temporary = ".setup-" + std::to_string(::getpid()) + "-" + std::to_string(folder.nextName_++);
        // The temporary is always new (O_EXCL), never a link (O_NOFOLLOW), and private to the user
        // (0600) until commit.
        const int fd = ::openat(folder.fd_, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errnoFor(folder.path_ / target);
        fd_ = fd;
        folderFd_ = folder.fd_;
        temporaryName_ = temporary;
        finalName_ = target;
        path_ = folder.path_ / target;
        // The final mode is fixed now and applied at commit: with keepMode its permission bits
        // plus the owner's write bit, otherwise 0666 less the folder's creation mask, e.g. 0644
        // for mask 022.
        newMode_ = keepMode ? (*keepMode & 0777) | S_IWUSR : 0666 & ~folder.creationMask_;
        // Read-only then clears every write bit, including one just added for keepMode.
        if (attributes & attribute::kReadOnly) newMode_ &= ~unsigned(S_IWUSR | S_IWGRP | S_IWOTH);
        return error::kSuccess;
    }
    return fail(error::kFileExists);
}

ErrorCode File::commit(std::optional<unsigned> mode, bool keepOpen) {
    // Only a File made by createIn and not yet committed has a temporary name.
    if (fd_ < 0 || temporaryName_.empty()) return fail(error::kInvalidHandle);
    mode_t bits = mode ? mode_t(*mode) : mode_t(newMode_);
    // An explicit mode is used as given; only the mode chosen at createIn gains run bits when the
    // contents start as a program.
    if (!mode && startsAsProgram(fd_)) bits |= (bits & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
    if (::fchmod(fd_, bits & 07777) != 0) return failFromErrno();
    // renameat within the one folder replaces any entry at the final name in one step; on failure
    // the temporary name is kept, so close deletes the temporary.
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) != 0) return errnoFor(path_);
    temporaryName_.clear();
    // With keepOpen the descriptor stays on the renamed file, and its later close only closes it.
    if (!keepOpen) close();
    return error::kSuccess;
}

ErrorCode File::read(void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return fail(error::kInvalidHandle);
    auto p = static_cast<char*>(buffer);
    // Loops until `size` bytes or the end of the file, so got < size only at the end; on an error
    // got holds the bytes read so far.
    while (got < size) {
        const ssize_t n = ::read(fd_, p + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failFromErrno();
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    return error::kSuccess;
}

ErrorCode File::write(const void* buffer, std::size_t size) {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    if (!writeAll(fd_, buffer, size)) return failFromErrno();
    return error::kSuccess;
}

ErrorCode File::seek(std::int64_t offset, Origin origin, std::uint64_t* position) {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    const int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR
                                                                                      : SEEK_END;
    // The position may lie past the end; a write there extends the file.
    const off_t pos = ::lseek(fd_, off_t(offset), whence);
    if (pos < 0) return failFromErrno();
    if (position) *position = std::uint64_t(pos);
    return error::kSuccess;
}

std::optional<std::uint64_t> File::size() const {
    struct stat st;
    // A closed File or a failed fstat gives nothing and records no error.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return std::uint64_t(st.st_size);
}

ErrorCode File::setEndOfFile() {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    // The file is cut or extended to the current position: a seek to 100 then setEndOfFile leaves
    // 100 bytes.
    if (pos < 0 || ::ftruncate(fd_, pos) != 0) return failFromErrno();
    return error::kSuccess;
}

ErrorCode File::copyModeFrom(const fs::path& path) {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    struct stat st;
    // Follows links at `path` and copies all permission and special bits.
    if (!statPath(path, st)) return errnoFor(path);
    if (::fchmod(fd_, st.st_mode & 07777) != 0) return failFromErrno();
    return error::kSuccess;
}

ErrorCode File::reserve(std::uint64_t offset, std::uint64_t length, bool keepSize) {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    // Zero length reserves nothing and succeeds at once.
    if (length == 0) return error::kSuccess;
    if (keepSize) {
        // FALLOC_FL_KEEP_SIZE reserves blocks past the end without changing the size the file
        // reports.
        if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(length)) == 0) return error::kSuccess;
        // A file system without allocation ahead of the end: nothing can be reserved there.
        if (errno == EOPNOTSUPP || errno == ENOSYS) return error::kSuccess;
        return failFromErrno();
    }
    // Allocates real blocks (a sparse write at the end would reserve nothing).
    if (const int e = ::posix_fallocate(fd_, off_t(offset), off_t(length)); e != 0) return fail(fromErrno(e));
    return error::kSuccess;
}

ErrorCode File::setTimes(std::optional<FileTime>, std::optional<FileTime> lastAccess,
                         std::optional<FileTime> lastWrite) {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    // UTIME_OMIT leaves a time unchanged; the first argument is not used.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (lastAccess) times[0] = toTimespec(*lastAccess);
    if (lastWrite) times[1] = toTimespec(*lastWrite);
    if (::futimens(fd_, times) != 0) return failFromErrno();
    return error::kSuccess;
}

// ---------------------------------------------------------------------------------------
// Whole-path operations

ErrorCode deleteFile(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errnoFor(path);
    // A link is removed itself, unchecked; anything else must pass guardExisting, so folders,
    // read-only and in-use files stay.
    if (!S_ISLNK(st.st_mode)) {
        if (ErrorCode e = guardExisting(path, st)) return fail(e);
    }
    if (::unlink(path.c_str()) != 0) return errnoFor(path);
    return error::kSuccess;
}

ErrorCode copyFile(const fs::path& source, const fs::path& target, bool failIfExists) {
    struct stat src;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errnoFor(source);
    // Folders are refused; any other kind is read as a stream of bytes.
    if (::fstat(in, &src) != 0 || S_ISDIR(src.st_mode)) {
        ::close(in);
        return fail(error::kAccessDenied);
    }
    struct stat dst;
    // The target is the entry at its path: a link there is refused, never written through.
    if (::lstat(target.c_str(), &dst) == 0) {
        if (S_ISLNK(dst.st_mode)) {
            ::close(in);
            return fail(error::kAccessDenied);
        }
        // Same device and inode means one file, e.g. a hard link to the source; copying would
        // empty it before reading it.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
            ::close(in);
            return fail(error::kSharingViolation);  // copying a file onto itself
        }
        if (failIfExists) {
            ::close(in);
            return fail(error::kFileExists);
        }
        if (ErrorCode e = guardExisting(target, dst)) {
            ::close(in);
            return fail(e);
        }
    }
    // No O_TRUNC: the old contents stay until the lock below is held. A new target starts at 0600
    // and gets the source's mode after the copy.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const ErrorCode e = errno == ELOOP ? fail(error::kAccessDenied) : errnoFor(target);
        ::close(in);
        return e;
    }
    ErrorCode result = error::kSuccess;
    // A target locked by another holder (an open File, a BusyFile) is refused rather than emptied.
    if (::flock(out, LOCK_EX | LOCK_NB) != 0) {
        result = fail(error::kAccessDenied);
    } else if (::ftruncate(out, 0) != 0) {
        result = failFromErrno();
    } else if (off_t written = 0; !copyContents(in, out, written)) {
        result = failFromErrno();
    }
    // Mode and times are copied only after a full copy, and their failures are not reported; a
    // failed copy leaves the target as far as it was written.
    if (result == error::kSuccess) {
        const timespec times[2] = {src.st_atim, src.st_mtim};
        ::fchmod(out, src.st_mode & 07777);
        ::futimens(out, times);
    }
    ::close(out);
    ::close(in);
    return result;
}

ErrorCode moveFile(const fs::path& source, const fs::path& target, bool replaceExisting) {
    struct stat src, dst;
    // lstat: a link given as source is moved itself by rename.
    if (::lstat(source.c_str(), &src) != 0) return errnoFor(source);
    if (statPath(target, dst)) {
        // The target is followed; when it is the source itself nothing is done.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return error::kSuccess;
        // Replacement not allowed gives kAlreadyExists, not kFileExists.
        if (!replaceExisting) return fail(error::kAlreadyExists);
        if (ErrorCode e = guardExisting(target, dst)) return fail(e);
    }
    if (::rename(source.c_str(), target.c_str()) == 0) return error::kSuccess;
    // Only a cross-file-system failure of a non-folder goes on to copy; every other failure
    // reports the target's error.
    if (errno != EXDEV || S_ISDIR(src.st_mode)) return errnoFor(target);
    // Another file system: copy, then delete the source.
    if (ErrorCode e = copyFile(source, target, false)) return e;
    if (::unlink(source.c_str()) != 0) return errnoFor(source);
    return error::kSuccess;
}

ErrorCode createDirectory(const fs::path& path) {
    // The umask applies to 0777; an existing entry of any kind gives kAlreadyExists and a missing
    // parent kPathNotFound.
    if (::mkdir(path.c_str(), 0777) == 0) return error::kSuccess;
    if (errno == EEXIST) return fail(error::kAlreadyExists);
    if (errno == ENOENT) return fail(error::kPathNotFound);
    return failFromErrno();
}

ErrorCode removeDirectory(const fs::path& path) {
    struct stat st;
    if (!statPath(path, st)) return errnoFor(path);
    // A path that is not a folder gives kInvalidName.
    if (!S_ISDIR(st.st_mode)) return fail(error::kInvalidName);
    // A folder without the owner's write bit counts as read-only and stays.
    if (readOnlyMode(st)) return fail(error::kAccessDenied);
    if (::rmdir(path.c_str()) == 0) return error::kSuccess;
    // rmdir of a non-empty folder may give ENOTEMPTY or EEXIST; both become kDirNotEmpty.
    if (errno == EEXIST || errno == ENOTEMPTY) return fail(error::kDirNotEmpty);
    return failFromErrno();
}

std::vector<std::string> listDirectory(const fs::path& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    // A missing or unreadable folder gives an empty list and records no error.
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    // Sorted byte by byte, so the order does not depend on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

ErrorCode removeWithoutFollowing(const fs::path& path) {
    // A bare name is taken relative to the current folder.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") return fail(error::kInvalidName);
    // O_NOFOLLOW covers only the last part of the folder's path; links before it are followed.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return errnoFor(path);
    struct stat st;
    ErrorCode result = error::kSuccess;
    // fstatat does not follow, so a link at the name is removed itself, and a folder only when
    // empty; if fstatat fails, its errno decides the result and unlinkat is not called.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::unlinkat(dir, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0)
        result = errno == ENOTEMPTY || errno == EEXIST ? fail(error::kDirNotEmpty) : errnoFor(path);
    ::close(dir);
    return result;
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept { *this = std::move(other); }

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
        // Only the descriptor is closed; the folder on disk stays.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) ::close(fd_);
}

ErrorCode PrivateFolder::create(const fs::path& parent, std::string_view prefix) {
    // Named by the parent's real path: the folder's own name is then the only part of its
    // path that a deletion must not follow, wherever a link led to the parent.
    char* real = ::realpath(parent.c_str(), nullptr);
    // errnoFor on parent/"x" makes a missing parent read as kPathNotFound, since the parent of
    // parent/x is parent, which stat cannot find.
    if (real == nullptr) return errnoFor(parent / "x");
    std::string pattern = (fs::path(real) / (std::string(prefix) + "XXXXXX")).string();
    std::free(real);
    // mkdtemp replaces the six X with random characters and makes the folder with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) return errnoFor(parent / "x");
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    // What was opened must be the folder just made: the running user's, closed to everyone else.
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (fd >= 0) ::close(fd);
        return fail(error::kAccessDenied);
    }
    // A folder held before is only closed, not removed.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    path_ = pattern;
    return error::kSuccess;
}

ErrorCode PrivateFolder::copyIn(const fs::path& source, std::string_view name, unsigned mode) {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    struct stat src;
    ErrorCode opened = error::kSuccess;
    const int in = openSource(source, src, opened);
    if (in < 0) return opened;
    const std::string file(name);
    // O_EXCL|O_NOFOLLOW: an existing entry or a link at the name gives kFileExists, never a write
    // through it.
    const int out = ::openat(fd_, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const ErrorCode e = errno == EEXIST || errno == ELOOP ? fail(error::kFileExists) : failFromErrno();
        ::close(in);
        return e;
    }
    ErrorCode result = error::kSuccess;
    off_t written = 0;
    if (!copyContents(in, out, written)) result = failFromErrno();
    // The mode is set only after a full copy, so the file is 0600 while partly written.
    if (result == error::kSuccess && (::ftruncate(out, written) != 0 || ::fchmod(out, mode_t(mode)) != 0))
        result = failFromErrno();
    ::close(in);
    // A failing close fails the copy as well.
    if (::close(out) != 0 && result == error::kSuccess) result = failFromErrno();
    // Any failure removes the partly written file.
    if (result != error::kSuccess) ::unlinkat(fd_, file.c_str(), 0);
    return result;
}

ErrorCode PrivateFolder::remove(const std::vector<std::string>& names) {
    if (fd_ < 0 || path_.empty()) return fail(error::kInvalidHandle);
    ErrorCode result = error::kSuccess;
    for (const std::string& name : names)
        if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT && !result) result = failFromErrno();
    // path_ is the real path from create, so only the folder's own name must not be followed; it
    // goes only when it is empty.
    if (ErrorCode e = removeWithoutFollowing(path_); e && !result) result = e;
    ::close(fd_);
    fd_ = -1;
    return result;
}

ErrorCode createTempFile(const fs::path& folder, std::string_view prefix, fs::path& created) {
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX.tmp")).string();
    // Suffix length 4 keeps ".tmp" after the random part; the file is made 0600 and closed at
    // once, so only its name is returned.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return errnoFor(folder / "x");
    ::close(fd);
    created = pattern;
    return error::kSuccess;
}

namespace {
// The path itself or its nearest existing parent.
fs::path nearestExisting(fs::path path) {
    struct stat st;
    if (path.empty()) path = ".";
    // "a/b/c" with nothing existing goes to "a/b", then "a", whose parent is empty, so the answer
    // is ".".
    while (!statPath(path, st)) {
        const fs::path parent = path.parent_path();
        if (parent.empty() || parent == path) return ".";
        path = parent;
    }
    return path;
}
}  // namespace

std::optional<std::uint64_t> freeSpace(const Settings& settings, const fs::path& path) {
    // A set override is returned as is, without asking the file system.
    if (settings.freeSpaceOverride) return settings.freeSpaceOverride;
    struct statvfs sv;
    if (::statvfs(nearestExisting(path).c_str(), &sv) != 0) {
        failFromErrno();
        return std::nullopt;
    }
    // f_bavail counts the blocks free to unprivileged users, multiplied by the fragment size in
    // bytes.
    return std::uint64_t(sv.f_bavail) * sv.f_frsize;
}

std::optional<std::uint32_t> maxFileNameLength(const fs::path& path) {
    struct statvfs sv;
    if (::statvfs(nearestExisting(path).c_str(), &sv) != 0) {
        failFromErrno();
        return std::nullopt;
    }
    return std::uint32_t(sv.f_namemax);
}

BusyFile::BusyFile(const fs::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A shared flock makes busy() see the file as in use while other shared holders stay possible;
    // if the lock is not had at once, nothing is held.
    if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

BusyFile::~BusyFile() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

ErrorCode FolderLock::take(int folder) {
    // Taking a lock already held succeeds without doing anything.
    if (fd_ >= 0) return error::kSuccess;
    // Not closed on exec: the program started from the folder holds the lock on.
    const int fd = ::openat(folder, kFolderLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    // O_EXCL: a lock file that already exists, even a stale one, gives kAlreadyExists.
    if (fd < 0) return failFromErrno();
    if (::flock(fd, LOCK_SH) != 0) {
        // The blocking shared lock failed: the lock file made here is removed and the flock errno
        // reported.
        const int saved = errno;
        ::close(fd);
        ::unlinkat(folder, kFolderLockName, 0);
        return fail(fromErrno(saved));
    }
    fd_ = fd;
    return error::kSuccess;
}

bool folderLocked(const fs::path& folder) {
    const int fd = ::open((folder / kFolderLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    // Shared holders make an exclusive try fail with EWOULDBLOCK; a missing lock file or a link at
    // its name gives false.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// ---------------------------------------------------------------------------------------
// Whole files

ErrorCode writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> data,
                              const std::function<void()>* interruption, unsigned mode) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // The temporary sits in the target's folder, so the rename below replaces the target in one
    // step; the leading dot hides it.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errnoFor(path);
    const std::size_t half = data.size() / 2;
    // mkstemp creates the file 0600; the wanted mode is set before any data.
    bool ok = ::fchmod(fd, mode_t(mode)) == 0 && writeAll(fd, data.data(), half);
    // When given and callable, `interruption` runs between the two halves, while the target is
    // still the old file.
    if (ok && interruption && *interruption) (*interruption)();
    ok = ok && writeAll(fd, data.data() + half, data.size() - half) && ::fsync(fd) == 0;
    // Saved before close can change errno.
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        // A write failure reports the saved errno; a rename failure its own.
        const int e = ok ? errno : savedErrno;
        ::unlink(temp.c_str());
        return fail(fromErrno(e));
    }
    // Syncing the folder makes the rename itself durable; failures here are not reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return error::kSuccess;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Records the error only; the result is nothing.
        errnoFor(path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failFromErrno();
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

// ---------------------------------------------------------------------------------------
// Mapping

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() { close(); }

ErrorCode MappedFile::open(const fs::path& path) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoFor(path);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error::kAccessDenied);
    }
    // An empty file is not mapped: data_ stays null and view gives only empty spans.
    if (st.st_size > 0) {
        void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            const ErrorCode e = failFromErrno();
            ::close(fd);
            return e;
        }
        data_ = static_cast<const std::uint8_t*>(p);
    }
    size_ = std::uint64_t(st.st_size);
    ::close(fd);
    return error::kSuccess;
}

void MappedFile::close() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), std::size_t(size_));
    data_ = nullptr;
    size_ = 0;
}

std::optional<std::span<const std::uint8_t>> MappedFile::view(std::uint64_t offset, std::uint64_t length) const {
    // No sum can overflow: with size 10, offset 8 and length 3, 3 > 10 - 8 refuses; offset 10 with
    // length 0 gives an empty span.
    if (offset > size_ || length > size_ - offset) return std::nullopt;
    if (length == 0) return std::span<const std::uint8_t>{};
    return std::span<const std::uint8_t>(data_ + offset, std::size_t(length));
}

std::uint64_t allocationGranularity() { return std::uint64_t(::sysconf(_SC_PAGESIZE)); }

// ---------------------------------------------------------------------------------------
// Versions

namespace {
// Little-endian whatever the host's byte order.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// The bytes of the first word makeVersionBlock writes, in little-endian order.
constexpr std::uint8_t kSignature[] = {0xBD, 0x04, 0xEF, 0xFE};
}  // namespace

std::optional<FileVersion> getFileVersion(const fs::path& path) {
    MappedFile file;
    if (file.open(path)) return std::nullopt;
    auto all = file.view(0, file.size());
    // A file that cannot be opened or is shorter than 16 bytes gives nothing.
    if (!all || all->size() < 16) return std::nullopt;
    const std::uint8_t* begin = all->data();
    const std::uint8_t* end = begin + all->size();
    const std::uint8_t* at = std::search(begin, end, std::begin(kSignature), std::end(kSignature));
    // The first signature with 16 bytes from its start wins, its words at +8 and +12 being the
    // version, so a block from makeVersionBlock reads back the version it was made from.
    for (; at != end; at = std::search(at + 1, end, std::begin(kSignature), std::end(kSignature)))
        if (end - at >= 16) return FileVersion{le32(at + 8), le32(at + 12)};
    return std::nullopt;
}

std::vector<std::uint8_t> makeVersionBlock(FileVersion version) {
    std::vector<std::uint8_t> out;
    // Thirteen words, 52 bytes, little-endian; the version is written twice, at +8/+12 and
    // +16/+20.
    for (std::uint32_t word : {0xFEEF04BDu, 0x00010000u, version.mostSignificant, version.leastSignificant,
                               version.mostSignificant, version.leastSignificant, 0x3Fu, 0u, 0x00040004u, 1u, 0u,
                               0u, 0u})
        putLe32(out, word);
    return out;
}

// ---------------------------------------------------------------------------------------
// Ini files

namespace {

std::string trim(std::string_view s) {
    // Only blanks and tabs are trimmed; a line of nothing else gives "".
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

bool sameText(std::string_view a, std::string_view b) {
    // Compared byte by byte through tolower, so only letter case is ignored.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A profile's lines without their ends: a line ends in LF, CR LF or (the last one) CR.
std::vector<std::string> profileLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        // A last line without LF runs to the text's end, and a final LF adds no empty line:
        // "a\r\nb\n" gives "a" and "b".
        if (nl == std::string_view::npos) nl = text.size();
        std::string line(text.substr(start, nl - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> iniLines(const fs::path& ini) {
    auto bytes = readWholeFile(ini);
    // A missing or unreadable file counts as empty.
    if (!bytes) return {};
    return profileLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    // Every line, the last included, ends in CR LF, so a rewritten file always uses CR LF.
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// The section a line opens, if it opens one.
std::optional<std::string> sectionOf(const std::string& line) {
    const std::string t = trim(line);
    // The header must begin with '[' after blanks; text after the first ']' is ignored and an
    // unclosed '[' opens nothing: "  [ Files ] ;x" opens "Files".
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trim(std::string_view(t).substr(1, close - 1));
}

// The key and value of an entry line ("key=value", both without blanks at either end).
std::optional<std::pair<std::string, std::string>> entryOf(std::string_view line) {
    // Splits at the first '=': "a = b=c" gives key "a" and value "b=c"; a line without '=' is no
    // entry.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
}

// Where each entry of `section` is: the index of its line, its key and value.
struct EntryLine {
    std::size_t line;
    std::string key;
    std::string value;
};
std::vector<EntryLine> sectionEntries(const std::vector<std::string>& lines, std::string_view section) {
    std::vector<EntryLine> entries;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i])) {
            // Each header switches `inside`, so entries of every occurrence of the section are
            // collected, its name compared without case.
            inside = sameText(*s, section);
            continue;
        }
        if (!inside) continue;
        if (auto entry = entryOf(lines[i])) entries.push_back({i, std::move(entry->first), std::move(entry->second)});
    }
    return entries;
}
}  // namespace

ErrorCode writeProfileString(const fs::path& ini, std::string_view section, std::string_view key,
                             std::string_view value) {
    // A missing file gives no lines, so a new file is written with the section and entry.
    std::vector<std::string> lines = iniLines(ini);
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::optional<std::size_t> insertAt;  // behind the last non-empty line of the section
    bool replaced = false;
    // Only the section's first occurrence is searched: once found, the next header ends the loop.
    for (std::size_t i = 0; i < lines.size() && !replaced; ++i) {
        if (auto s = sectionOf(lines[i])) {
            if (insertAt) break;
            if (sameText(*s, section)) insertAt = i + 1;
            continue;
        }
        if (!insertAt) continue;
        const auto eq = lines[i].find('=');
        // Keys name files: compared exactly, as the file system tells names apart.
        if (eq != std::string::npos && trim(std::string_view(lines[i]).substr(0, eq)) == key) {
            // Only the first line with the key is replaced; a later duplicate stays.
            lines[i] = entry;
            replaced = true;
        } else if (!trim(lines[i]).empty()) {
            // Blank lines do not move the point: "[A]", "x=1", "", "[B]" with y=2 gives "[A]",
            // "x=1", "y=2", "", "[B]".
            insertAt = i + 1;
        }
    }
    if (!replaced && insertAt) {
        lines.insert(lines.begin() + std::ptrdiff_t(*insertAt), entry);
    } else if (!replaced) {
        // A missing section is appended at the end together with the entry.
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    const std::string text = joinLines(lines);
    // The whole text replaces the file in one step, with mode 0644.
    return writeFileAtomically(ini, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, nullptr,
                               0644);
}

std::vector<std::pair<std::string, std::string>> readProfileSection(const fs::path& ini, std::string_view section) {
    const auto bytes = readWholeFile(ini);
    // A missing file gives no entries.
    if (!bytes) return {};
    return profileSectionEntries(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), section);
}

std::vector<std::pair<std::string, std::string>> profileSectionEntries(std::string_view text, std::string_view section) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Entries come in file order, duplicate keys kept.
    for (auto& entry : sectionEntries(profileLines(text), section)) entries.emplace_back(std::move(entry.key), std::move(entry.value));
    return entries;
}

std::string addProfileEntries(std::string_view text, std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::string> lines = profileLines(text);
    // Behind the last non-empty line of the section's first occurrence.
    std::optional<std::size_t> insertAt;
    // Same point as writeProfileString, but nothing is replaced: a key already present gets a
    // second line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i])) {
            if (insertAt) break;
            if (sameText(*s, section)) insertAt = i + 1;
        } else if (insertAt && !trim(lines[i]).empty()) {
            insertAt = i + 1;
        }
    }
    if (!insertAt) {
        lines.push_back("[" + std::string(section) + "]");
        // In a new section the entries follow the appended header directly.
        insertAt = lines.size();
    }
    std::vector<std::string> added;
    for (const auto& [key, value] : entries) added.push_back(key + "=" + value);
    lines.insert(lines.begin() + std::ptrdiff_t(*insertAt), added.begin(), added.end());
    return joinLines(lines);
}

std::string removeProfileEntries(std::string_view text, std::string_view section,
                                 const std::function<bool(const std::string& key, const std::string& value)>& drop) {
    std::vector<std::string> lines = profileLines(text);
    const auto entries = sectionEntries(lines, section);
    bool changed = false;
    // From last to first, so erasing a line never shifts the index of an entry still to visit.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!drop(entry->key, entry->value)) continue;
        lines.erase(lines.begin() + std::ptrdiff_t(entry->line));
        changed = true;
    }
    // When nothing was dropped the text returns unchanged, line ends included.
    return changed ? joinLines(lines) : std::string(text);
}

// ---------------------------------------------------------------------------------------
// Folders that other users cannot change

namespace {

bool ownersOwnGroup(unsigned owner, unsigned gid) {
    const passwd* user = ::getpwuid(owner);
    // The group must be the owner's primary group, bear the owner's name and list no member but
    // the owner; an empty member list passes.
    if (user == nullptr || user->pw_gid != gid) return false;
    const std::string name = user->pw_name;
    const struct group* entry = ::getgrgid(gid);
    if (entry == nullptr || name != entry->gr_name) return false;
    for (char** member = entry->gr_mem; *member != nullptr; ++member)
        if (name != *member) return false;
    return true;
}

}  // namespace

bool othersMayWrite(unsigned mode, unsigned owner, unsigned gid) {
    // Write for others always counts; group write counts unless the group is the owner's own: 0775
    // with such a group passes, 0757 does not.
    return (mode & S_IWOTH) != 0 || ((mode & S_IWGRP) != 0 && !ownersOwnGroup(owner, gid));
}

namespace {

// The effective user or root; any other owner fails.
bool ownedHere(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// A folder shared by everyone in which each may delete only their own entries (/tmp).
bool sharedSticky(const struct stat& st) { return (st.st_mode & S_ISVTX) != 0 && othersMayWrite(st.st_mode, st.st_uid, st.st_gid); }

// The verdict on one folder of a path; `below`: a level of the path lies under it.
FolderCheck::Verdict judgeFolder(const struct stat& st, bool below) {
    if (!S_ISDIR(st.st_mode)) return FolderCheck::Verdict::NotAFolder;
    if (!ownedHere(st)) return FolderCheck::Verdict::OtherOwner;
    // A sticky folder writable by all passes only with a level below it on the path: /tmp/x passes
    // /tmp, but /tmp as the last level is OthersWrite.
    if (othersMayWrite(st.st_mode, st.st_uid, st.st_gid) && !(below && sharedSticky(st))) return FolderCheck::Verdict::OthersWrite;
    return FolderCheck::Verdict::Trusted;
}

constexpr int kMostLinks = 40;  // as the system's own limit on links in one lookup

// `path` (absolute) checked level by level; `belowEnd`: the path's last level is itself
// above a further level (a link's target in the middle of another path).
FolderCheck checkTrust(const fs::path& path, bool belowEnd, int& links) {
    FolderCheck check;
    auto refuse = [&](FolderCheck::Verdict verdict, const fs::path& culprit, int error = 0) {
        check.verdict = verdict;
        check.culprit = culprit;
        check.error = error;
        return check;
    };
    // A relative path is refused as NotAFolder.
    if (!path.is_absolute()) return refuse(FolderCheck::Verdict::NotAFolder, path);
    std::vector<std::string> parts;
    // lexically_normal removes "." and folds "a/.." pairs before the walk.
    for (const fs::path& part : path.lexically_normal().relative_path())
        if (!part.empty() && part != ".") parts.push_back(part.string());
    fs::path current = "/";
    struct stat st;
    // "/" is judged first, then each level: /opt/app judges "/", "/opt" and "/opt/app", the last
    // with below = belowEnd.
    if (::lstat("/", &st) != 0) return refuse(FolderCheck::Verdict::Unreadable, current, errno);
    for (std::size_t i = 0;; ++i) {
        const bool below = i < parts.size() || belowEnd;
        if (const auto verdict = judgeFolder(st, below); verdict != FolderCheck::Verdict::Trusted)
            return refuse(verdict, current);
        if (i == parts.size()) break;
        if (parts[i] == "..") {
            current = current.parent_path();
            if (::lstat(current.c_str(), &st) != 0) return refuse(FolderCheck::Verdict::Unreadable, current, errno);
            continue;
        }
        fs::path next = current / parts[i];
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno != ENOENT) return refuse(FolderCheck::Verdict::Unreadable, next, errno);
            check.existing = current;
            // The first missing level ends the walk as trusted: /opt/app/bin with bin missing
            // gives existing /opt/app and missing {"bin"}.
            check.missing.assign(parts.begin() + std::ptrdiff_t(i), parts.end());
            return check;
        }
        if (S_ISLNK(st.st_mode)) {
            // A link must belong to the user or root; its target, relative to the link's own
            // folder, is then checked as a path of its own.
            if (!ownedHere(st)) return refuse(FolderCheck::Verdict::LinkOfOtherUser, next);
            // `links` counts across the whole recursion, so a loop of links ends with ELOOP after
            // 40.
            if (++links > kMostLinks) return refuse(FolderCheck::Verdict::Unreadable, next, ELOOP);
            std::string target(PATH_MAX, '\0');
            const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
            if (n < 0) return refuse(FolderCheck::Verdict::Unreadable, next, errno);
            target.resize(std::size_t(n));
            const fs::path led = fs::path(target).is_absolute() ? fs::path(target) : current / target;
            // The target is a middle level when more parts follow, so a shared sticky target then
            // passes.
            FolderCheck inner = checkTrust(led, i + 1 < parts.size() || belowEnd, links);
            if (!inner.trusted()) return inner;
            // A link that leads nowhere (yet) cannot take the folders made through it.
            if (!inner.missing.empty()) return refuse(FolderCheck::Verdict::NotAFolder, next);
            // The walk goes on from the target's resolved folder, so `existing` never holds a
            // link.
            next = inner.existing;
            if (::lstat(next.c_str(), &st) != 0) return refuse(FolderCheck::Verdict::Unreadable, next, errno);
        }
        current = next;
    }
    check.existing = current;
    return check;
}

// The process's file-creation mask, as /proc tells it without changing it.
unsigned creationMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return unsigned(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    // Without /proc the mask can only be read by setting it, so it is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

FolderCheck checkFolderTrust(const fs::path& path) {
    // Each call starts a fresh link count.
    int links = 0;
    return checkTrust(path, false, links);
}

std::string FolderCheck::text() const {
    switch (verdict) {
        case Verdict::Trusted: return {};
        case Verdict::OtherOwner: return culprit.string() + ": belongs to another user";
        case Verdict::OthersWrite: return culprit.string() + ": may be changed by other users";
        case Verdict::LinkOfOtherUser: return culprit.string() + ": is a link of another user";
        case Verdict::NotAFolder: return culprit.string() + ": is no folder";
        case Verdict::Link: return culprit.string() + ": is a link, which the installation does not follow";
        // Unreadable carries the failing call's errno, shown through strerror.
        case Verdict::Unreadable: return culprit.string() + ": " + std::strerror(error);
    }
    return {};
}

Folder::Folder(Folder&& other) noexcept { *this = std::move(other); }

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        creationMask_ = other.creationMask_;
        nextName_ = other.nextName_;
    }
    return *this;
}

Folder::~Folder() { close(); }

void Folder::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

ErrorCode Folder::openMaking(const fs::path& path, int& made, FolderCheck* refusal, const fs::path& linksUpTo) {
    close();
    made = 0;
    // The part of the path in which a link may lead on (the installation folder's own path),
    // and the levels below it, each opened without following one.
    fs::path checked = path;
    std::vector<std::string> below;
    if (!linksUpTo.empty() && linksUpTo != path) {
        const fs::path relative = path.lexically_normal().lexically_relative(linksUpTo.lexically_normal());
        // With path under linksUpTo only linksUpTo is trust-checked, links allowed; the rest
        // becomes `below`, opened level by level without following. linksUpTo /opt/app with path
        // /opt/app/bin/x gives checked /opt/app and below {"bin","x"}; a path outside linksUpTo is
        // checked whole.
        if (!relative.empty() && *relative.begin() != "..") {
            checked = linksUpTo;
            for (const fs::path& part : relative)
                if (!part.empty() && part != ".") below.push_back(part.string());
        }
    }
    FolderCheck check = checkFolderTrust(checked);
    auto refuse = [&](FolderCheck&& why) {
        // Unreadable maps its errno, NotAFolder maps as ENOTDIR (kPathNotFound), every other
        // verdict gives kAccessDenied.
        const ErrorCode code = why.verdict == FolderCheck::Verdict::Unreadable   ? fromErrno(why.error)
                               : why.verdict == FolderCheck::Verdict::NotAFolder ? fromErrno(ENOTDIR)
                                                                                 : error::kAccessDenied;
        if (refusal) *refusal = std::move(why);
        return fail(code);
    };
    if (!check.trusted()) return refuse(std::move(check));
    // The levels the check found missing come first, then the levels below linksUpTo.
    std::vector<std::string> levels = check.missing;
    levels.insert(levels.end(), below.begin(), below.end());
    // The real path of the deepest existing level has no link in it: nothing on the way can
    // be changed by anyone but the user and root.
    std::vector<int> chain;
    auto closeChain = [&] {
        for (const int fd : chain) ::close(fd);
        chain.clear();
    };
    const int top = ::open(check.existing.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top < 0) return errnoFor(path);
    chain.push_back(top);
    fs::path reached = check.existing;
    std::vector<std::string> madeNames;
    auto undo = [&] {
        // madeNames are the trailing levels this call made; each one's parent sits that far from
        // the end of chain. With chain {top, a, b}, both made, b is removed from chain[1], then a
        // from chain[0].
        for (std::size_t level = madeNames.size(); level-- > 0;)
            ::unlinkat(chain[chain.size() - madeNames.size() + level - 1], madeNames[level].c_str(), AT_REMOVEDIR);
        closeChain();
        made = 0;
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string& name = levels[i];
        // 0777 less the umask; an existing entry (EEXIST) goes on to be opened and judged.
        const bool createdHere = ::mkdirat(chain.back(), name.c_str(), 0777) == 0;
        if (!createdHere && errno != EEXIST) {
            const int code = errno;
            undo();
            // ENOENT here means a level vanished during the walk; it becomes kPathNotFound.
            return fail(code == ENOENT ? error::kPathNotFound : fromErrno(code));
        }
        reached /= name;
        const int child = ::openat(chain.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int openError = errno;
        struct stat st;
        // A level that was there already (made by someone else in a shared folder such as
        // /tmp, or left from before) must pass as every folder above it did.
        FolderCheck::Verdict verdict = FolderCheck::Verdict::Trusted;
        if (child < 0) {
            const bool link = ::fstatat(chain.back(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            // Why the open failed: a link at the name, something other than a folder, or any other
            // error.
            verdict = link                   ? FolderCheck::Verdict::Link
                      : openError == ENOTDIR ? FolderCheck::Verdict::NotAFolder
                                             : FolderCheck::Verdict::Unreadable;
        } else if (::fstat(child, &st) != 0) {
            verdict = FolderCheck::Verdict::Unreadable;
        } else if (!createdHere) {
            // Levels made by this call are not judged; an existing one is judged as checkTrust
            // would, a shared sticky folder passing only with a level below it.
            verdict = judgeFolder(st, i + 1 < levels.size());
        }
        if (verdict != FolderCheck::Verdict::Trusted) {
            if (child >= 0) ::close(child);
            // A level made here that failed is removed before undo removes those made above it.
            if (createdHere) ::unlinkat(chain.back(), name.c_str(), AT_REMOVEDIR);
            undo();
            FolderCheck why;
            why.verdict = verdict;
            why.culprit = reached;
            why.error = openError;
            return refuse(std::move(why));
        }
        chain.push_back(child);
        if (createdHere) {
            madeNames.push_back(name);
            ++made;
        } else {
            madeNames.clear();  // only the levels made below the last one found are undone
        }
    }
    // The deepest level's descriptor is kept; all above it are closed.
    fd_ = chain.back();
    chain.pop_back();
    closeChain();
    path_ = path;
    // Read once here; createIn uses it for the modes of new files.
    creationMask_ = creationMask();
    return error::kSuccess;
}

namespace {
Folder::Entry entryFrom(const struct stat& st) {
    Folder::Entry entry;
    entry.exists = true;
    entry.link = S_ISLNK(st.st_mode);
    entry.directory = S_ISDIR(st.st_mode);
    // A link is never read-only; its mode is the link's own.
    entry.readOnly = !entry.link && readOnlyMode(st);
    entry.size = std::uint64_t(st.st_size);
    entry.lastWrite = fromTimespec(st.st_mtim);
    entry.mode = st.st_mode & 07777;
    return entry;
}
}  // namespace

Folder::Entry Folder::entry(std::string_view name) const {
    struct stat st;
    // A closed Folder or missing entry gives a default Entry; a link is reported, not followed.
    if (fd_ < 0 || ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return entryFrom(st);
}

Folder::Entry Folder::entryAt(const fs::path& path) {
    struct stat st;
    // Works on a whole path, without following a link at its end.
    if (::lstat(path.c_str(), &st) != 0) return {};
    return entryFrom(st);
}

ErrorCode copyFileInto(const fs::path& source, const Folder& folder, std::string_view name, File* keep) {
    struct stat src;
    ErrorCode opened = error::kSuccess;
    const int in = openSource(source, src, opened);
    if (in < 0) return opened;
    File copy;
    // The copy is built as a hidden temporary; on any failure `copy` is destroyed and the
    // temporary deleted, leaving the name as it was.
    ErrorCode result = copy.createIn(folder, name);
    off_t written = 0;
    if (result == error::kSuccess && !copyContents(in, copy.descriptor(), written)) result = failFromErrno();
    ::close(in);
    if (result == error::kSuccess) {
        // Times are set on the temporary; the rename at commit keeps them.
        const timespec times[2] = {src.st_atim, src.st_mtim};
        ::futimens(copy.descriptor(), times);
        // An explicit mode: commit uses the source's bits as given and adds no run bits.
        result = copy.commit(src.st_mode & 07777, keep != nullptr);
    }
    // With keep, the committed file stays open and moves into *keep.
    if (result == error::kSuccess && keep != nullptr) *keep = std::move(copy);
    return result;
}

bool Folder::inUse(std::string_view name) const {
    const std::string file(name);
    // O_NOFOLLOW: a link at the name is never in use.
    const int fd = ::openat(fd_, file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // busy closes fd; the write test reopens the name in this folder, again without following.
    return busy(fd, [&] { return ::openat(fd_, file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW); });
}

ErrorCode Folder::rename(std::string_view from, std::string_view to, bool replaceExisting) const {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    const std::string source(from), target(to);
    if (const Entry existing = entry(target); existing.exists) {
        if (!replaceExisting) return fail(error::kAlreadyExists);
        // An existing target that is a folder, read-only or in use is refused; a link there is
        // neither, so it is replaced itself.
        if (existing.directory || existing.readOnly || inUse(target)) return fail(error::kAccessDenied);
    }
    // Both names lie in the one folder, so renameat replaces the target in one step.
    if (::renameat(fd_, source.c_str(), fd_, target.c_str()) != 0) return errnoFor(path_ / target);
    return error::kSuccess;
}

ErrorCode Folder::remove(std::string_view name) const {
    if (fd_ < 0) return fail(error::kInvalidHandle);
    const std::string file(name);
    // Flags 0: a folder at the name is not removed, and its EISDIR maps to kAccessDenied.
    if (::unlinkat(fd_, file.c_str(), 0) != 0) return errnoFor(path_ / file);
    return error::kSuccess;
}

}  // namespace setup::platform
