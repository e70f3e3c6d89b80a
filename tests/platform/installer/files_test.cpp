/*
 * Tests the file layer's attribute, disposition and error-code semantics inside the sandbox folder
 * that SandboxTest provides as root, with its file and read helpers making and reading fixtures.
 * The protection tests run every entry of kChanges against one target and expect each to be
 * refused while the target is read-only, in use, or reached through a link. Other tests cover open
 * dispositions, handle I/O, the run bit set from written content, copy and move, directories, DOS
 * times, free space, private folders, mapped views, version blocks and profile files. Results are
 * compared with the error:: constants, and lastError must match the returned code.
 */
#include "platform/installer/files.hpp"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <ctime>

#include "platform/installer/process.hpp"
#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

using testing::SandboxTest;

// An empty subclass, so these tests get their own FilesTest suite name.
class FilesTest : public SandboxTest {};

// Every way of changing a file, each expected to be refused while the file is protected.
struct Change {
    // Printed with every failing expectation to name the change that was not refused.
    const char* what;
    // Takes the protected file and a second file, which copy and move use as their source; the
    // lambdas capture nothing, so they convert to this plain function pointer.
    ErrorCode (*run)(const std::filesystem::path& file, const std::filesystem::path& other);
};
// The truncate entry asks only for Read access yet must still be refused, since truncating changes
// the file whatever the access.
const Change kChanges[] = {
    {"create always", [](auto& f, auto&) { File h; return h.open(f, Access::Write, Disposition::CreateAlways); }},
    {"open for writing", [](auto& f, auto&) { File h; return h.open(f, Access::ReadWrite, Disposition::OpenExisting); }},
    {"truncate", [](auto& f, auto&) { File h; return h.open(f, Access::Read, Disposition::TruncateExisting); }},
    {"delete", [](auto& f, auto&) { return deleteFile(f); }},
    {"copy over", [](auto& f, auto& o) { return copyFile(o, f, false); }},
    {"move over", [](auto& f, auto& o) { return moveFile(o, f, true); }},
};

TEST_F(FilesTest, ReadOnlyFilesAreProtectedByTheLayerItself) {
    const auto target = file("target.dll", "original");
    const auto other = file("other.dll", "replacement");
    // Setting kArchive together with kReadOnly reads back as kReadOnly alone.
    ASSERT_EQ(setAttributes(target, attribute::kReadOnly | attribute::kArchive), 0u);
    EXPECT_EQ(getAttributes(target), attribute::kReadOnly);
    for (const auto& change : kChanges) {
        EXPECT_EQ(change.run(target, other), error::kAccessDenied) << change.what;
        EXPECT_EQ(lastError(), error::kAccessDenied) << change.what;
        EXPECT_EQ(read(target), "original") << change.what;
    }
    // Reading stays allowed while the file is protected.
    File reading;
    EXPECT_EQ(reading.open(target, Access::Read, Disposition::OpenExisting), 0u);
    // Moving the read-only file itself is allowed, as is making it normal again.
    ASSERT_EQ(setAttributes(target, attribute::kNormal), 0u);
    EXPECT_EQ(getAttributes(target), attribute::kNormal);
    // With copyFile's third argument false the target may be replaced, so the copy refused above
    // now goes through.
    EXPECT_EQ(copyFile(other, target, false), 0u);
    EXPECT_EQ(read(target), "replacement");
}

TEST_F(FilesTest, FilesInUseCannotBeChanged) {
    const auto target = file("busy.exe", "original");
    const auto other = file("other.exe", "replacement");
    {
        // BusyFile holds the target in use for this block only; once it is gone, isInUse turns
        // false.
        BusyFile busy(target);
        ASSERT_TRUE(busy.held());
        EXPECT_TRUE(isInUse(target));
        for (const auto& change : kChanges)
            EXPECT_EQ(change.run(target, other), error::kAccessDenied) << change.what;
        EXPECT_EQ(read(target), "original");
    }
    EXPECT_FALSE(isInUse(target));
    {
        // A file the layer has open for writing is in use for everyone else.
        File writer;
        // The writer keeps the file open until the block ends, so the delete below is refused and
        // the one after the block succeeds.
        ASSERT_EQ(writer.open(target, Access::Write, Disposition::OpenExisting), 0u);
        EXPECT_TRUE(isInUse(target));
        EXPECT_EQ(deleteFile(target), error::kAccessDenied);
    }
    EXPECT_EQ(deleteFile(target), 0u);
}

TEST_F(FilesTest, ARunningProgramIsInUse) {
    const auto program = root / "sleeper";
    // A copy in the sandbox is run so that its image can later be overwritten; true makes the copy
    // fail if the name exists.
    ASSERT_EQ(copyFile("/bin/sleep", program, true), 0u);
    ProcessId pid = 0;
    ASSERT_EQ(startDetached({program.string(), "60"}, "", &pid), 0u);
    // The program's image is busy from the moment it runs; wait until exec has happened.
    for (int i = 0; i < 1000 && !isInUse(program); ++i) usleep(1000);
    EXPECT_TRUE(isInUse(program));
    File h;
    EXPECT_EQ(h.open(program, Access::Write, Disposition::CreateAlways), error::kAccessDenied);
    kill(pid, SIGKILL);
    // Reaping the child with waitpid lets it go fully, so the image is no longer busy and the same
    // open succeeds.
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(h.open(program, Access::Write, Disposition::CreateAlways), 0u);
}

TEST_F(FilesTest, OpenFollowsItsDisposition) {
    const auto existing = file("a.txt", "abc");
    const auto missing = root / "b.txt";
    const struct {
        Disposition disposition;
        bool exists;
        ErrorCode result;
        const char* content;  // afterwards; nullptr: no file
    } cases[] = {
        {Disposition::CreateNew, true, error::kFileExists, "abc"},
        {Disposition::CreateNew, false, 0, ""},
        {Disposition::CreateAlways, true, 0, ""},
        {Disposition::OpenExisting, true, 0, "abc"},
        {Disposition::OpenExisting, false, error::kFileNotFound, nullptr},
        {Disposition::OpenAlways, true, 0, "abc"},
        {Disposition::OpenAlways, false, 0, ""},
        {Disposition::TruncateExisting, true, 0, ""},
        {Disposition::TruncateExisting, false, error::kFileNotFound, nullptr},
    };
    // Each case starts from the same state: b.txt removed and a.txt rewritten to "abc".
    for (const auto& c : cases) {
        std::filesystem::remove(missing);
        std::ofstream(existing, std::ios::trunc) << "abc";
        const auto& path = c.exists ? existing : missing;
        File h;
        EXPECT_EQ(h.open(path, Access::Write, c.disposition), c.result) << int(c.disposition) << c.exists;
        h.close();
        // A null content means the open must leave no file at the path.
        if (c.content)
            EXPECT_EQ(read(path), c.content) << int(c.disposition) << c.exists;
        else
            EXPECT_FALSE(fileExists(path));
    }
    File h;
    // A missing parent folder gives kPathNotFound rather than kFileNotFound, and opening a folder
    // as a file gives kAccessDenied.
    EXPECT_EQ(h.open(root / "no folder" / "x", Access::Write, Disposition::CreateAlways), error::kPathNotFound);
    EXPECT_EQ(h.open(root, Access::Read, Disposition::OpenExisting), error::kAccessDenied);
}

TEST_F(FilesTest, ReadWriteSeekAndReadOnlyCreation) {
    const auto path = root / "data.bin";
    File h;
    // The file is created with kReadOnly, but the attribute only takes hold at close (see the
    // isReadOnly checks), so this handle can still write.
    ASSERT_EQ(h.open(path, Access::ReadWrite, Disposition::CreateNew, attribute::kReadOnly), 0u);
    ASSERT_EQ(h.write("0123456789", 10), 0u);  // the handle stays writable
    std::uint64_t pos = 0;
    // Seeking -4 from the end of 10 bytes gives position 6; the 8-byte read then returns just the
    // 4 bytes left, reported in got.
    ASSERT_EQ(h.seek(-4, Origin::End, &pos), 0u);
    EXPECT_EQ(pos, 6u);
    char buffer[8] = {};
    std::size_t got = 0;
    ASSERT_EQ(h.read(buffer, sizeof buffer, got), 0u);
    EXPECT_EQ(std::string(buffer, got), "6789");
    ASSERT_EQ(h.seek(3, Origin::Begin), 0u);
    // setEndOfFile cuts the file at the current position, 3, leaving "012".
    ASSERT_EQ(h.setEndOfFile(), 0u);
    EXPECT_EQ(h.size(), 3u);
    EXPECT_FALSE(isReadOnly(path));
    h.close();
    EXPECT_TRUE(isReadOnly(path));
    EXPECT_EQ(read(path), "012");
    // After close the handle is invalid, so a read fails with kInvalidHandle.
    EXPECT_EQ(h.read(buffer, 1, got), error::kInvalidHandle);
}

TEST_F(FilesTest, WrittenProgramsGetTheRunBit) {
    const struct {
        const char* name;
        std::string content;
        bool runnable;
    } cases[] = {
        {"program", std::string("\x7f"
                                "ELF\x02\x01",
                                6),
         true},
        {"script", "#!/bin/sh\necho\n", true},
        {"text", "#include\n", false},
        {"tiny", "#", false},
    };
    // The run bit follows what was written: the program header and the "#!" script get it, while
    // "#include" and a lone "#" do not.
    for (const auto& c : cases) {
        File h;
        ASSERT_EQ(h.open(root / c.name, Access::Write, Disposition::CreateAlways), 0u);
        ASSERT_EQ(h.write(c.content.data(), c.content.size()), 0u);
        h.close();
        struct stat st;
        ASSERT_EQ(stat((root / c.name).c_str(), &st), 0);
        // Only the owner's execute bit is checked.
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.runnable) << c.name;
    }
}

TEST_F(FilesTest, CopyKeepsRunBitAndTimeMoveRefusesExistingTargets) {
    const auto source = file("tool.sh", "#!/bin/sh\n");
    // Mode 0750 is set so the copy must carry this exact mode; the 07777 mask below keeps the
    // special bits in the comparison.
    chmod(source.c_str(), 0750);
    const FileTime when = *dosDateTimeToFileTime(0x2A21, 0x6000);  // 2001-01-01 12:00:00
    {
        File h;
        ASSERT_EQ(h.open(source, Access::Write, Disposition::OpenExisting), 0u);
        // The times are set through an open handle before the copy, which must keep the last write
        // time.
        ASSERT_EQ(h.setTimes(when, when, when), 0u);
    }
    const auto copy = root / "copy.sh";
    ASSERT_EQ(copyFile(source, copy, true), 0u);
    struct stat st;
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(lastWriteTime(copy), when);
    // True forbids replacing, so a second copy onto the same name fails with kFileExists.
    EXPECT_EQ(copyFile(source, copy, true), error::kFileExists);
    EXPECT_EQ(copyFile(root / "missing", copy, false), error::kFileNotFound);

    // moveFile without replacing reports kAlreadyExists, where copyFile reports kFileExists.
    EXPECT_EQ(moveFile(source, copy, false), error::kAlreadyExists);
    EXPECT_EQ(moveFile(source, root / "moved.sh", false), 0u);
    EXPECT_FALSE(fileExists(source));
    // With replacing allowed, moved.sh takes copy.sh's place, so only copy.sh is left in root.
    EXPECT_EQ(moveFile(root / "moved.sh", copy, true), 0u);
    EXPECT_EQ(listDirectory(root), (std::vector<std::string>{"copy.sh"}));
}

// Deleting a link deletes the link, whatever it leads to: a read-only file, a file in use or
// nothing at all; the file it leads to stays as it was.
TEST_F(FilesTest, DeletingALinkDeletesOnlyTheLink) {
    const auto readOnly = file("read-only.dll", "kept");
    ASSERT_EQ(setAttributes(readOnly, attribute::kReadOnly), 0u);
    const auto busyTarget = file("busy.dll", "kept");
    // busy lives through the loop, so the target of the "in use" link stays busy while the link is
    // deleted.
    BusyFile busy(busyTarget);
    ASSERT_TRUE(busy.held());
    const struct {
        const char* what;
        std::filesystem::path target;
    } cases[] = {{"read-only", readOnly}, {"in use", busyTarget}, {"dangling", root / "gone.dll"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto link = root / (std::string(c.what) + ".link");
        std::filesystem::create_symlink(c.target, link);
        EXPECT_EQ(deleteFile(link), 0u);
        // symlink_status looks at the link itself; plain exists would follow it.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
        // The dangling case has no target to check.
        if (std::filesystem::exists(c.target)) {
            EXPECT_EQ(read(c.target), "kept");
        }
    }
    EXPECT_EQ(getAttributes(readOnly), attribute::kReadOnly);
}

TEST_F(FilesTest, DirectoriesOneLevelAtATime) {
    // Folders are made one level at a time: with a missing parent the call gives kPathNotFound.
    EXPECT_EQ(createDirectory(root / "a" / "b"), error::kPathNotFound);
    EXPECT_EQ(createDirectory(root / "a"), 0u);
    EXPECT_EQ(createDirectory(root / "a"), error::kAlreadyExists);
    EXPECT_EQ(getAttributes(root / "a"), attribute::kDirectory);
    file("a/x");
    EXPECT_EQ(removeDirectory(root / "a"), error::kDirNotEmpty);
    // deleteFile refuses a folder; only removeDirectory removes it.
    EXPECT_EQ(deleteFile(root / "a"), error::kAccessDenied);
    EXPECT_EQ(deleteFile(root / "a" / "x"), 0u);
    // A missing file in an existing folder is kFileNotFound; in a missing folder it is
    // kPathNotFound.
    EXPECT_EQ(deleteFile(root / "a" / "x"), error::kFileNotFound);
    EXPECT_EQ(deleteFile(root / "b" / "x"), error::kPathNotFound);
    EXPECT_EQ(removeDirectory(root / "a"), 0u);
    // A missing path reads as kInvalid rather than as an error.
    EXPECT_EQ(getAttributes(root / "a"), attribute::kInvalid);
    std::filesystem::path temp;
    // createTempFile makes an empty file in the given folder, its name starting with the prefix
    // and ending in ".tmp".
    ASSERT_EQ(createTempFile(root, "ZRX", temp), 0u);
    EXPECT_EQ(temp.parent_path(), root);
    EXPECT_EQ(temp.filename().string().substr(0, 3), "ZRX");
    EXPECT_EQ(temp.extension(), ".tmp");
    EXPECT_EQ(fileSize(temp), 0u);
}

TEST(FileTimes, DosDateAndTimeAreTakenAsTheyAreWithoutTimeZone) {
    // Whatever the local zone, a DOS time stays the same wall-clock value.
    setenv("TZ", "America/New_York", 1);
    tzset();
    const struct {
        std::uint16_t date, time;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {0x0021, 0x0000, 1980, 1, 1, 0, 0, 0},
        {0x2A21, 0x6000, 2001, 1, 1, 12, 0, 0},
        {0x4859, 0xBF7D, 2016, 2, 25, 23, 59, 58},
        {0x485D, 0x0001, 2016, 2, 29, 0, 0, 2},
        {0xFF9F, 0xBF7D, 2107, 12, 31, 23, 59, 58},
    };
    for (const auto& c : cases) {
        auto t = dosDateTimeToFileTime(c.date, c.time);
        ASSERT_TRUE(t) << std::hex << c.date;
        std::tm tm{};
        tm.tm_year = c.year - 1900;
        tm.tm_mon = c.month - 1;
        tm.tm_mday = c.day;
        tm.tm_hour = c.hour;
        tm.tm_min = c.minute;
        tm.tm_sec = c.second;
        const std::int64_t unix = timegm(&tm);
        // The expected FileTime is built from timegm's seconds, scaled to 10 000 000 units per
        // second and offset by the constant.
        EXPECT_EQ(*t, FileTime(unix * 10000000 + 116444736000000000)) << std::hex << c.date;
        // Converting back must give the same date and time words.
        EXPECT_EQ(fileTimeToDosDateTime(*t), std::make_pair(c.date, c.time));
    }
    // Day 0, hour 24, minute 60, second 60, month 13, 29 February 2010.
    for (auto [date, time] : {std::pair<std::uint16_t, std::uint16_t>{0x0020, 0}, {0x0021, 0xC000}, {0x0021, 0x0780}, {0x0021, 0x001E}, {0x01A1, 0}, {0x3C5D, 0}})
        EXPECT_FALSE(dosDateTimeToFileTime(date, time)) << std::hex << date << ' ' << time;
    // TZ is cleared and tzset called again so later tests run in the default zone.
    unsetenv("TZ");
    tzset();
}

TEST_F(FilesTest, FreeSpaceAndNameLength) {
    // A path whose folders do not exist yet still yields a positive figure.
    EXPECT_GT(freeSpace(settings, root / "missing" / "deeper").value_or(0), 0u);
    Settings limited = settings;
    // freeSpaceOverride replaces the measured figure for any path.
    limited.freeSpaceOverride = 12345;
    EXPECT_EQ(freeSpace(limited, "/anything"), 12345u);
    // A missing path still reports a name length limit of at least 255.
    EXPECT_GE(maxFileNameLength(root / "missing").value_or(0), 255u);
}

// A private folder is new and closed to everyone else; a file is created in it only where no
// entry is, a link included, and nothing is written through one.
TEST_F(FilesTest, APrivateFolderCreatesItsFilesAfreshAndNeverThroughALink) {
    const auto source = file("source.bin", "program bytes");
    const auto outside = file("outside.txt", "someone's own");
    PrivateFolder folder;
    ASSERT_EQ(folder.create(root, "own-"), error::kSuccess);
    struct stat st {};
    ASSERT_EQ(::lstat(folder.path().c_str(), &st), 0);
    // lstat is used so that a link at the folder's path would not be followed; the parent is
    // compared with the canonical root because the folder's path is resolved.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.path().parent_path(), std::filesystem::canonical(root));

    EXPECT_EQ(folder.copyIn(source, "prog", 0700), error::kSuccess);
    EXPECT_EQ(read(folder.path() / "prog"), "program bytes");
    ASSERT_EQ(::lstat((folder.path() / "prog").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // copyIn never replaces: an existing name gives kFileExists.
    EXPECT_EQ(folder.copyIn(source, "prog", 0700), error::kFileExists);
    std::filesystem::create_symlink(outside, folder.path() / "lib");
    // A link at the name counts as an existing entry, so nothing is written through it to outside.
    EXPECT_EQ(folder.copyIn(source, "lib", 0600), error::kFileExists);
    EXPECT_EQ(read(outside), "someone's own");
    // A failed copy leaves no file behind.
    EXPECT_EQ(folder.copyIn(root / "missing", "other", 0600), error::kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other"));

    // Removed with its files, the link itself and not what it leads to.
    const auto path = folder.path();
    // remove takes the names of the entries to delete before the folder itself goes.
    EXPECT_EQ(folder.remove({"prog", "lib"}), error::kSuccess);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    EXPECT_EQ(read(outside), "someone's own");
}

TEST_F(FilesTest, MappedViewsStayInsideTheFile) {
    const auto path = file("package.bin", "0123456789");
    MappedFile map;
    ASSERT_EQ(map.open(path), 0u);
    EXPECT_EQ(map.size(), 10u);
    const struct {
        std::uint64_t offset, length;
        const char* bytes;  // nullptr: refused
    } cases[] = {
        {0, 10, "0123456789"},
        {3, 4, "3456"},
        {10, 0, ""},
        {0, 11, nullptr},
        {9, 2, nullptr},
        {11, 0, nullptr},
        {UINT64_MAX, 2, nullptr},
        {2, UINT64_MAX, nullptr},
    };
    // A view is given only when offset plus length stays within the 10 bytes: offset 10 with
    // length 0 is allowed, while offset 11 is refused. The UINT64_MAX cases show that a sum that
    // would wrap is refused too.
    for (const auto& c : cases) {
        auto v = map.view(c.offset, c.length);
        ASSERT_EQ(v.has_value(), c.bytes != nullptr) << c.offset << '+' << c.length;
        if (v) {
            EXPECT_EQ(std::string(v->begin(), v->end()), c.bytes);
        }
    }
    MappedFile empty;
    ASSERT_EQ(empty.open(file("empty.bin", "")), 0u);
    // A zero-length view of an empty file is allowed, but a single byte is not.
    EXPECT_TRUE(empty.view(0, 0));
    EXPECT_FALSE(empty.view(0, 1));
    EXPECT_EQ(empty.open(root / "missing"), error::kFileNotFound);
    EXPECT_GE(allocationGranularity(), 4096u);
}

TEST_F(FilesTest, FileVersionsComeFromTheVersionBlock) {
    // The block holding the two version words is embedded at several offsets, an odd one included.
    const auto block = makeVersionBlock({0x00010002, 0x00030004});
    const std::string blockText(block.begin(), block.end());
    // Only the first 12 bytes of the block, so a cut-off block yields no version.
    const std::string signatureOnly = blockText.substr(0, 12);
    const struct {
        const char* name;
        std::string content;
        std::optional<FileVersion> version;
    } cases[] = {
        {"app.dll", "MZ header" + blockText + "tail", FileVersion{0x00010002, 0x00030004}},
        {"odd.dll", "x" + blockText, FileVersion{0x00010002, 0x00030004}},
        {"none.dll", "no version here", std::nullopt},
        {"cut.dll", "abc" + signatureOnly, std::nullopt},
        {"empty.dll", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(getFileVersion(file(c.name, c.content)), c.version) << c.name;
    EXPECT_FALSE(getFileVersion(root / "missing.dll"));
    // Compared as one number: 1.2.3.5 is newer than 1.2.3.4, 1.1.9.9 older.
    EXPECT_LT((FileVersion{0x00010001, 0x00090009}.combined()), (FileVersion{0x00010002, 0x00030004}.combined()));
}

TEST_F(FilesTest, ProfileStringsKeepTheRestOfTheFile) {
    const auto ini = root / "WININIT.INI";
    const struct {
        std::string before;
        const char* key;
        std::string after;
    } cases[] = {
        {"", "C:\\A.DLL", "[Rename]\r\nC:\\A.DLL=C:\\A.DL_\r\n"},
        {"[rename]\r\nNUL=x\r\n\r\n[Other]\r\nk=v\r\n", "C:\\A.DLL",
         "[rename]\r\nNUL=x\r\nC:\\A.DLL=C:\\A.DL_\r\n\r\n[Other]\r\nk=v\r\n"},
        {"[Other]\nk=v\n[Rename]\nC:\\A.DLL=old\nz=1\n", "C:\\A.DLL",
         "[Other]\r\nk=v\r\n[Rename]\r\nC:\\A.DLL=C:\\A.DL_\r\nz=1\r\n"},
        // Keys are paths, told apart as the file system tells them: another letter case is
        // another file, whose line stays.
        {"[Rename]\nc:\\a.dll=old\n", "C:\\A.DLL", "[Rename]\r\nc:\\a.dll=old\r\nC:\\A.DLL=C:\\A.DL_\r\n"},
        {"; comment\r\n", "C:\\A.DLL", "; comment\r\n[Rename]\r\nC:\\A.DLL=C:\\A.DL_\r\n"},
    };
    // writeProfileString writes CRLF line ends even where the input had LF. It finds the section
    // regardless of case and keeps its spelling, replaces a key in place, or adds it at the end of
    // the section before a blank line. It starts the section if it is missing.
    for (const auto& c : cases) {
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.before;
        ASSERT_EQ(writeProfileString(ini, "Rename", c.key, "C:\\A.DL_"), 0u);
        EXPECT_EQ(read(ini), c.after) << c.before;
    }
    // Spaces around key and value are trimmed, a line without '=' is skipped, and a duplicate key
    // is kept. Reading stops at the next section, and the section is found regardless of case.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << "[Rename]\r\nNUL=a\r\n NUL = b \r\nx\r\n[Next]\r\nc=d\r\n";
    EXPECT_EQ(readProfileSection(ini, "RENAME"),
              (std::vector<std::pair<std::string, std::string>>{{"NUL", "a"}, {"NUL", "b"}}));
    // A missing file reads as an empty section.
    EXPECT_TRUE(readProfileSection(root / "missing.ini", "Rename").empty());
}

// A link at the path a file is written to is never written through: the path-based writes
// refuse it and leave what it leads to (someone else's file) as it was, mode included.
TEST_F(FilesTest, WritesByPathRefuseALinkAtThePath) {
    const auto target = file("theirs.txt", "someone's own");
    // Mode 0400 on the target is checked after each change to show it was not touched.
    ASSERT_EQ(::chmod(target.c_str(), 0400), 0);
    const auto source = file("source.txt", "new bytes");
    const auto link = root / "link.txt";
    std::filesystem::create_symlink(target, link);
    // Unlike kChanges, this list has no delete or move, since deleting a link removes only the
    // link; it adds open always and making the file normal.
    const Change changes[] = {
        {"create always", [](auto& f, auto&) { File h; return h.open(f, Access::Write, Disposition::CreateAlways); }},
        {"open always", [](auto& f, auto&) { File h; return h.open(f, Access::ReadWrite, Disposition::OpenAlways); }},
        {"truncate", [](auto& f, auto&) { File h; return h.open(f, Access::Read, Disposition::TruncateExisting); }},
        {"copy over", [](auto& f, auto& o) { return copyFile(o, f, false); }},
        {"make normal", [](auto& f, auto&) { return setAttributes(f, attribute::kNormal); }},
    };
    for (const auto& change : changes) {
        // Every write through the link is refused with kAccessDenied.
        EXPECT_EQ(change.run(link, source), error::kAccessDenied) << change.what;
        EXPECT_EQ(read(target), "someone's own") << change.what;
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0400u) << change.what;
    }
}

}  // namespace
}  // namespace setup::platform
