#pragma once
// Files and folders as the installer's system layer offers them.
//
// Paths are native ("/" between folders). Beyond what POSIX does by itself the layer keeps
// the rules the installer counts on:
//  - Read-only: a file whose mode has no write bit carries the read-only attribute, and the
//    layer itself refuses to write, truncate, replace or delete it (kAccessDenied), also for
//    root, who would otherwise pass. Clearing the attribute gives the owner the write bit.
//    Of the other attributes only "directory" exists; hidden, system and archive are
//    accepted and not kept.
//  - In use: a file is in use while a program runs from it (ETXTBSY) or while another open
//    file holds a lock on it (flock; the layer's own files opened for writing hold one, and
//    tests mark a file busy with BusyFile). Writing, replacing or deleting a file in use
//    fails with kAccessDenied, as the installer expects of a file in use.
//  - File times are the 100-ns counts since 1601 that the installer computes, kept as given:
//    no time-zone conversion anywhere.
//  - Free space comes from statvfs of the path (or its nearest existing parent), unless the
//    settings carry an override.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/installer/errors.hpp"
#include "platform/installer/settings.hpp"

namespace setup::platform {

namespace attribute {
inline constexpr std::uint32_t kReadOnly = 0x01;
inline constexpr std::uint32_t kHidden = 0x02;
inline constexpr std::uint32_t kSystem = 0x04;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kArchive = 0x20;
inline constexpr std::uint32_t kNormal = 0x80;
inline constexpr std::uint32_t kInvalid = 0xFFFFFFFF;
}  // namespace attribute

// 100-ns intervals since 1601-01-01, taken as UTC.
using FileTime = std::uint64_t;
// MS-DOS date and time (as cabinets carry them) to a file time and back, without any
// time-zone conversion; an impossible date gives nothing.
std::optional<FileTime> dosDateTimeToFileTime(std::uint16_t date, std::uint16_t time);
std::pair<std::uint16_t, std::uint16_t> fileTimeToDosDateTime(FileTime time);

enum class Access { Read,
                    Write,
                    ReadWrite };
// As the installer's file creation knows them.
enum class Disposition {
    CreateNew = 1,         // fails with kFileExists when the file exists
    CreateAlways = 2,      // creates or truncates
    OpenExisting = 3,      // fails with kFileNotFound when missing
    OpenAlways = 4,        // opens or creates
    TruncateExisting = 5,  // opens and truncates; fails when missing
};
enum class Origin { Begin,
                    Current,
                    End };

class Folder;

class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Opens or creates. With write access the file is locked for the time it is open, so
    // that it counts as in use. `attributes` apply to a file this call creates or truncates
    // (kReadOnly makes it read-only once closed; the handle stays writable). A written file
    // that begins as a program does (ELF image, "#!" script) gets the run bit on closing.
    ErrorCode open(const std::filesystem::path& path, Access access, Disposition disposition,
                   std::uint32_t attributes = attribute::kNormal);
    // Opens the null device for writing: it takes every byte and keeps none (for unpacking
    // that only checks what it reads). Neither locked nor counted as in use.
    ErrorCode openDiscarding();
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Reads up to `size` bytes; `got` < size only at the end of the file.
    ErrorCode read(void* buffer, std::size_t size, std::size_t& got);
    // Writes all `size` bytes or fails.
    ErrorCode write(const void* buffer, std::size_t size);
    ErrorCode seek(std::int64_t offset, Origin origin, std::uint64_t* position = nullptr);
    std::optional<std::uint64_t> size() const;
    ErrorCode setEndOfFile();  // truncates at the current position
    // Gives the open file the permission bits of the file at `path`.
    ErrorCode copyModeFrom(const std::filesystem::path& path);
    // Allocates disk space for the bytes [offset, offset + length) now, so that writing them
    // later cannot run out of space (kDiskFull when the file system cannot hold them). With
    // `keepSize` the file's size stays as it is (space for bytes to be appended).
    ErrorCode reserve(std::uint64_t offset, std::uint64_t length, bool keepSize = false);
    // Sets the access and the last-write time (Linux keeps no creation time; it is ignored).
    ErrorCode setTimes(std::optional<FileTime> creation, std::optional<FileTime> lastAccess,
                       std::optional<FileTime> lastWrite);
    int descriptor() const { return fd_; }

    // Creates a file that is to become `name` in `folder`: made under a fresh name of its own
    // (O_CREAT|O_EXCL, no link followed), open for reading and writing, and put in place by
    // commit(). Closed without commit, it is deleted again and `name` stays as it was. The
    // folder must stay open until then.
    // `keepMode`: the permission bits of the file it replaces, which the new one keeps (its
    // set-id bits left out; else it gets those of a new file under the process's umask).
    ErrorCode createIn(const Folder& folder, std::string_view name, std::uint32_t attributes = attribute::kNormal,
                       std::optional<unsigned> keepMode = std::nullopt);
    // Puts a file made by createIn in place: its mode is set through its descriptor (the
    // permission bits `mode` when given, else those a new file gets, without the write bits
    // for kReadOnly and with the run bit for a program), then it is renamed onto its name,
    // replacing whatever entry is there (a link itself, never where it leads). The file stays
    // open for further writes with `keepOpen`.
    ErrorCode commit(std::optional<unsigned> mode = std::nullopt, bool keepOpen = false);

private:
    int fd_ = -1;
    bool applyReadOnlyOnClose_ = false;
    bool written_ = false;
    std::filesystem::path path_;
    // A file made by createIn: its folder's descriptor (borrowed), its own name until commit
    // (empty after), the name it is to have and the permission bits it gets.
    int folderFd_ = -1;
    std::string temporaryName_;
    std::string finalName_;
    unsigned newMode_ = 0644;
};

// Whole-path operations.
bool fileExists(const std::filesystem::path& path);  // a file or a folder
bool isDirectory(const std::filesystem::path& path);
std::uint32_t getAttributes(const std::filesystem::path& path);  // attribute::kInvalid when missing
ErrorCode setAttributes(const std::filesystem::path& path, std::uint32_t attributes);
bool isReadOnly(const std::filesystem::path& path);
// True for a folder in which the running user may make files and folders: the system grants
// write and search access to the user's (effective) ids, and the layer does not count it
// read-only (which it enforces also for root).
bool isWritableFolder(const std::filesystem::path& path);
bool isInUse(const std::filesystem::path& path);
// The same for the path itself: a link counts as a file not in use and is never followed (a
// check before deleting what another user may have put at a path).
bool isInUseNoFollow(const std::filesystem::path& path);
std::optional<std::uint64_t> fileSize(const std::filesystem::path& path);
std::optional<FileTime> lastWriteTime(const std::filesystem::path& path);

ErrorCode deleteFile(const std::filesystem::path& path);
// Copies data, mode bits (the run bit among them) and last-write time.
ErrorCode copyFile(const std::filesystem::path& source, const std::filesystem::path& target, bool failIfExists);
// Renames; with `replaceExisting` an existing target file is replaced (unless read-only or
// in use), without it an existing target fails with kAlreadyExists.
ErrorCode moveFile(const std::filesystem::path& source, const std::filesystem::path& target, bool replaceExisting);
ErrorCode createDirectory(const std::filesystem::path& path);  // one level; kAlreadyExists when there
ErrorCode removeDirectory(const std::filesystem::path& path);  // empty folders only
// Names in a folder ("." and ".." left out), sorted; nothing when it is no folder.
std::vector<std::string> listDirectory(const std::filesystem::path& path);

// Deletes the file, link or empty folder at `path` itself: its folder is opened without
// following a link, and the entry is removed relative to it, so that nothing outside the
// folder named is touched whatever someone else put at the path.
ErrorCode removeWithoutFollowing(const std::filesystem::path& path);

// A folder of the running user's own (mode 0700) made fresh in a shared folder such as the
// temporary one, opened once: files are created inside it through its descriptor, never by
// a path that someone else could redirect.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    // Makes "<parent>/<prefix>XXXXXX" with a name no one had before; its path names the
    // parent by its real path (no link in it).
    ErrorCode create(const std::filesystem::path& parent, std::string_view prefix);
    const std::filesystem::path& path() const { return path_; }
    int descriptor() const { return fd_; }
    // Creates `name` inside the folder as a new file (an entry already there, a link among
    // them, fails with kFileExists) with the bytes of `source`; its size and `mode` are set
    // through its own descriptor. A file not written whole is deleted again.
    ErrorCode copyIn(const std::filesystem::path& source, std::string_view name, unsigned mode);
    // Deletes the given files inside it and then the folder itself (without following links).
    ErrorCode remove(const std::vector<std::string>& names);

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Creates a new empty file "<prefix>XXXXXX.tmp" in `folder` and returns its path.
ErrorCode createTempFile(const std::filesystem::path& folder, std::string_view prefix, std::filesystem::path& created);

// Free bytes for the user on the file system of `path` (or of its nearest existing parent).
std::optional<std::uint64_t> freeSpace(const Settings& settings, const std::filesystem::path& path);
// The longest file name the file system of `path` allows.
std::optional<std::uint32_t> maxFileNameLength(const std::filesystem::path& path);

// Holds a lock on a file so that the layer treats it as in use, for as long as it lives.
class BusyFile {
public:
    explicit BusyFile(const std::filesystem::path& path);
    BusyFile(const BusyFile&) = delete;
    BusyFile& operator=(const BusyFile&) = delete;
    ~BusyFile();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock of a folder that a running program needs whole (a remover's own folder): the file
// kFolderLockName inside it, held (flock) for as long as a descriptor of it is open, in this
// process or in a program started while it was held, which inherits the descriptor. The
// restart work leaves a locked folder and everything in it for a later start.
inline constexpr const char* kFolderLockName = ".setup-in-use";
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    // Creates the lock file in the folder of the descriptor `folder` (an entry already there,
    // a link among them, fails) and takes the lock.
    ErrorCode take(int folder);

private:
    int fd_ = -1;
};
// True when `folder` holds a lock file whose lock someone holds.
bool folderLocked(const std::filesystem::path& folder);

// Writes a file whole or not at all: temporary file beside it, fsync, rename, fsync of the
// folder; the file gets the permission bits `mode`. `interruption`, when given, is called
// after half of the data is written (tests end the process there).
ErrorCode writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                              const std::function<void()>* interruption = nullptr, unsigned mode = 0644);
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

// A read-only memory mapping of a whole file, with bounds-checked views.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    ErrorCode open(const std::filesystem::path& path);
    void close();
    std::uint64_t size() const { return size_; }
    // The bytes [offset, offset + length), or nothing when they are not all inside the file.
    std::optional<std::span<const std::uint8_t>> view(std::uint64_t offset, std::uint64_t length) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
};

// The granularity at which the installer aligns its views (the page size).
std::uint64_t allocationGranularity();

// A file's version: the major/minor half (upper 32 bits) and the build/revision half.
struct FileVersion {
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
    std::uint64_t combined() const { return (std::uint64_t{mostSignificant} << 32) | leastSignificant; }
    bool operator==(const FileVersion&) const = default;
};
// The version from the first fixed version block in the file: the signature 0xFEEF04BD
// (little-endian), a structure version word, then the two version words. No block: nothing.
std::optional<FileVersion> getFileVersion(const std::filesystem::path& path);
// A 52-byte fixed version block (file and product version alike), for tools that stamp files.
std::vector<std::uint8_t> makeVersionBlock(FileVersion version);

// Ini files (WININIT.INI and the like): sections "[Name]", lines "key=value"; section names
// compared without regard to ASCII case, keys (the paths of files) exactly, as the file
// system compares names. Lines end in CR LF when written.
// Sets key=value in the section (replacing the first line of that key, else adding one at
// the section's end; the section is added at the file's end when missing).
ErrorCode writeProfileString(const std::filesystem::path& ini, std::string_view section, std::string_view key,
                             std::string_view value);
// All key=value lines of a section, in file order (duplicate keys kept); a line ends in LF,
// CR LF or, the last one, CR; a section header may have blanks around it and text behind it.
std::vector<std::pair<std::string, std::string>> readProfileSection(const std::filesystem::path& ini,
                                                                    std::string_view section);
// The same parser on a profile's text. Every reader and writer of a profile goes through it,
// so that what one of them changes is what the others read.
std::vector<std::pair<std::string, std::string>> profileSectionEntries(std::string_view text, std::string_view section);
// The text with key=value lines added behind the section's last entry, also for keys that are
// there already (lists such as WININIT.INI's [Rename] hold one key many times); the section is
// added at the end when missing. Lines end in CR LF.
std::string addProfileEntries(std::string_view text, std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& entries);
// The text without the section's entries that `drop` picks (the text as it was when none).
std::string removeProfileEntries(std::string_view text, std::string_view section,
                                 const std::function<bool(const std::string& key, const std::string& value)>& drop);

// ---------------------------------------------------------------------------------------
// Folders that other users cannot change, and files written into them without following a link

// True when someone besides the owner may write to a file or folder of this mode, owner and
// group: everyone may, or its group may and is not the owner's own group of one (the group of
// the owner's name that is the owner's primary group and holds no one else, in which files are
// often written group-writable).
bool othersMayWrite(unsigned mode, unsigned owner, unsigned gid);

// Why a folder may or may not take an installation. Another user who could change the folder
// or one above it could put links or programs into it that the installer (run by root, say)
// would then write through or that its users would later run.
struct FolderCheck {
    // Link: a link below the part of a path where links may lead on (Folder::openMaking).
    enum class Verdict { Trusted,
                         OtherOwner,
                         OthersWrite,
                         LinkOfOtherUser,
                         Link,
                         NotAFolder,
                         Unreadable };
    Verdict verdict = Verdict::Trusted;
    std::filesystem::path culprit;  // the folder or link that failed the check
    int error = 0;                  // the errno of an Unreadable one
    // The deepest folder of the path that exists, by its real path (no link in it), and the
    // names of the missing levels below it, outermost first.
    std::filesystem::path existing;
    std::vector<std::string> missing;

    bool trusted() const { return verdict == Verdict::Trusted; }
    // Refused because someone else could change it (not for a folder that is merely missing,
    // unreadable or a file).
    bool othersCanChange() const {
        return verdict == Verdict::OtherOwner || verdict == Verdict::OthersWrite || verdict == Verdict::LinkOfOtherUser;
    }
    // "<culprit>: <why>", for the message that refuses the folder.
    std::string text() const;
};
// Checks the full path `path` and every existing folder above it: each must be owned by the
// running user or root and writable by no one else (group write only for the owner's own
// group of one). A world-writable folder with the sticky bit (such as /tmp) passes above a
// folder of the running user or root, or above a level still to be made. A link on the way
// passes when the link belongs to the running user or root and where it leads passes the
// same test. Levels that do not exist yet pass (they are made by the installation).
FolderCheck checkFolderTrust(const std::filesystem::path& path);

// A folder opened once, by a descriptor that no later change of a path can redirect: files
// and folders inside it are made, replaced and looked at relative to it, never through a
// link at their own names.
class Folder {
public:
    Folder() = default;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Opens the folder `path` after checkFolderTrust, making its missing levels one by one
    // (mkdirat, each opened O_DIRECTORY|O_NOFOLLOW and checked again through its
    // descriptor); `made` counts the levels made. When `path` lies below `linksUpTo` (the
    // installation folder), only that part is checked as checkFolderTrust does; each level
    // below it is opened from its parent without following a link (a link there is refused).
    // A folder that fails gives kAccessDenied (or the error of one that cannot be read) and
    // `refusal` says why; a level that cannot be made gives its error. The levels made for a
    // folder that fails are taken away again.
    ErrorCode openMaking(const std::filesystem::path& path, int& made, FolderCheck* refusal = nullptr,
                         const std::filesystem::path& linksUpTo = {});
    bool isOpen() const { return fd_ >= 0; }
    void close();
    const std::filesystem::path& path() const { return path_; }
    int descriptor() const { return fd_; }

    // What stands at `name` in the folder itself (a link is reported as a link, not followed).
    struct Entry {
        bool exists = false;
        bool link = false;
        bool directory = false;
        bool readOnly = false;
        std::uint64_t size = 0;
        FileTime lastWrite = 0;
        unsigned mode = 0;  // permission bits
    };
    Entry entry(std::string_view name) const;
    // The same for a path: its last part is looked at itself.
    static Entry entryAt(const std::filesystem::path& path);
    // The regular file `name` is in use (see the layer's rule); a link or folder is not.
    bool inUse(std::string_view name) const;
    // Renames `from` to `to` inside the folder; an existing `to` is replaced only with
    // `replaceExisting` and when it is no folder, not read-only and not in use (kAccessDenied);
    // a link at `to` is replaced itself.
    ErrorCode rename(std::string_view from, std::string_view to, bool replaceExisting) const;
    // Deletes the file or link `name` (never what a link leads to).
    ErrorCode remove(std::string_view name) const;

private:
    friend class File;
    std::filesystem::path path_;
    int fd_ = -1;
    unsigned creationMask_ = 022;  // the process's umask when the folder was opened
    mutable unsigned nextName_ = 0;
};

// Copies `source` into `folder` as `name` as File::createIn and commit write a file: data,
// permission bits (the run bit among them) and last-write time. With `keep` the copy stays
// open in it (for what is appended to it).
ErrorCode copyFileInto(const std::filesystem::path& source, const Folder& folder, std::string_view name,
                       File* keep = nullptr);

}  // namespace setup::platform
