// The companion library: the resource script compiler, the appended resource archive, and
// the demo library built from a script (its resources and exports).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <QApplication>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "installer/companion/companion_library.hpp"
#include "installer/companion/component_resource.hpp"
#include "installer/companion/exports.h"
#include "installer/tools/resource_script.hpp"
#include "installer/ui/bevel.hpp"
#include "installer/ui/companion_ui.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
// The demo companion library built beside the tests; several tests load it, and the setup-rc test
// passes it to the compiler as its input library.
const fs::path kDemo = fs::path(VEMORA_BIN_DIR) / "demo-setup.DLL";

// Reads in binary mode, so the bytes come back exactly as stored.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before the caller's next step.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The length of the shared object in front of the resource archive (from the archive's trailer).
std::size_t CodeLength(const std::string& library) {
  // The trailer's length field lies 16 bytes before the end and is read as little-endian: the loop
  // starts at the highest byte and shifts each one in below it. For example, the bytes 10 02 00 00
  // give 0x0210 = 528, so a 10000-byte library has 9472 bytes of code.
  const std::size_t at = library.size() - 16;
  std::uint32_t archive = 0;
  for (int i = 3; i >= 0; --i) archive = archive << 8 | static_cast<unsigned char>(library[at + i]);
  return library.size() - archive;
}

// Named after the process id and the running test, so tests never share a folder; the destructor
// removes the folder and its contents even when an assertion leaves the test early.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("instcore-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// ---- resource script ----

TEST(ResourceScript, CompilesEveryStatementKind) {
  TempDir dir;
  WriteAll(dir.path / "page.ui", "<ui/>");
  WriteAll(dir.path / "pic.bmp", std::string("BM\0\x01", 4));
  const ResourceMap resources = CompileResourceScript(
      "# comment\n"
      "\n"
      "STRING 0 \"Demo \\\"quoted\\\" \\\\ end\"\n"
      "STRING 7 \"\\x81\\x03\"\n"
      "STRING 8 \"a\\tb\\nc\\0d\"\n"
      "DIALOG 200 \"page.ui\"\n"
      "BITMAP 2 \"pic.bmp\"\n"
      "RESOURCE 110 1 \"page.ui\"\n"
      "DATA 101 1 \"\\x00\\xffZ\"\n",
      dir.path);
  // Keys are (type, id) pairs. Texts with embedded NULs are built with an explicit length, so they
  // are not cut off at the first zero byte.
  const ResourceMap expected = {
      {{kStringResource, 0}, "Demo \"quoted\" \\ end"},
      {{kStringResource, 7}, "\x81\x03"},
      {{kStringResource, 8}, std::string("a\tb\nc\0d", 7)},
      {{kDialogResource, 200}, "<ui/>"},
      {{kBitmapResource, 2}, std::string("BM\0\x01", 4)},
      {{110, 1}, "<ui/>"},
      {{101, 1}, std::string("\0\xffZ", 3)},
  };
  EXPECT_EQ(resources, expected);
}

TEST(ResourceScript, RefusesBadLinesNamingTheLine) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"STRING 1 \"a\\x4\"", "line 1: \\x needs two hexadecimal digits"},
      {"STRING 1 \"a\\q\"", "line 1: unknown escape \\q"},
      {"\nSTRING 1 \"open", "line 2: unterminated quoted text"},
      {"ICON 1 \"x\"", "line 1: unknown statement ICON"},
      {"STRING x1 \"a\"", "line 1: 'x1' is not a number"},
      {"STRING 1 a", "line 1: STRING needs an id and a quoted text"},
      {"DATA 100 \"a\"", "line 1: DATA needs a type, an id and a quoted text"},
      {"STRING 1 \"a\"\nSTRING 1 \"b\"", "line 2: resource defined twice"},
      {"BITMAP 1 \"missing.bmp\"", "line 1: cannot read"},
  };
  // The case fails if CompileResourceScript returns at all; it must throw ResourceScriptError. The
  // cannot-read case relies on no missing.bmp in the system temp folder.
  for (const auto& c : cases) {
    try {
      CompileResourceScript(c.script, fs::temp_directory_path());
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const ResourceScriptError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << c.script << " -> " << e.what();
    }
  }
}

// ---- resource archive ----

const ResourceMap kSample = {
    {{kStringResource, 0}, "Demo"}, {{kStringResource, 16}, ""}, {{110, 1}, std::string("text\0", 5)}};

TEST(ResourceArchive, RoundTripsBehindOtherBytes) {
  // The archive is found from the file's end, so whatever comes before it (here a
  // shared-object-like prefix) is never read.
  const std::string file =
      "\x7f"
      "ELF code that is not read" +
      WriteResourceArchive(kSample);
  EXPECT_EQ(ReadResourceArchive(file), kSample);
  EXPECT_EQ(ReadResourceArchive(WriteResourceArchive({})), ResourceMap{});
}

TEST(ResourceArchive, RefusesEveryTruncationAndEveryFlippedByte) {
  const std::string archive = WriteResourceArchive(kSample);
  // Each prefix shorter than the full archive must be refused, down to the empty string when cut
  // equals the size.
  for (std::size_t cut = 1; cut <= archive.size(); ++cut)
    EXPECT_THROW(ReadResourceArchive(archive.substr(0, archive.size() - cut)), CompanionFormatError) << cut;
  // Flipping 0x20 in any single byte, including the trailer and the closing tag, must be caught.
  for (std::size_t i = 0; i < archive.size(); ++i) {
    std::string damaged = archive;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
    EXPECT_THROW(ReadResourceArchive(damaged), CompanionFormatError) << "byte " << i;
  }
}

// An archive whose checksum is right but whose directory lies: the bounds checks must hold
// on their own.
std::string WithField(std::string archive, std::size_t fieldFromEnd, std::uint32_t value, bool fixChecksum) {
  // The value is written little-endian at the given distance from the end.
  const std::size_t at = archive.size() - fieldFromEnd;
  for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  if (fixChecksum) {
    // The checksum covers everything before the 24-byte trailer (data and directory). Recomputing
    // it makes the checksum pass, so only the bounds checks can refuse the lie.
    const std::size_t body = archive.size() - 24;
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(archive.data()), static_cast<uInt>(body)));
    for (int i = 0; i < 4; ++i) archive[archive.size() - 12 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  return archive;
}

TEST(ResourceArchive, RefusesDirectoriesPointingOutside) {
  // The field named directory holds the directory's offset, which equals the data size. Worked
  // cases: a 16-byte entry times a count of 0x10000000 is 2^32 bytes. Offset 3 plus size 4 ends at
  // byte 7, past the 4 data bytes.
  const std::string archive = WriteResourceArchive({{{kStringResource, 0}, "Demo"}});
  // Trailer fields counted from the end: count 24, directory 20, length 16. The one entry's
  // offset and size lie 32 and 28 bytes before the end.
  const struct {
    std::size_t field;
    std::uint32_t value;
    const char* why;
  } cases[] = {
      {24, 2, "count larger than the directory"},
      {24, 0x10000000, "count that would overflow 32 bits"},
      {20, 0xFFFFFFF0, "directory beyond the archive"},
      {16, 0xFFFFFFFF, "length beyond the file"},
      {16, 10, "length shorter than the trailer"},
      {32, 3, "entry reaching into the directory"},
      {28, 0xFFFFFFFF, "entry size beyond everything"},
  };
  for (const auto& c : cases)
    EXPECT_THROW(ReadResourceArchive(WithField(archive, c.field, c.value, true)), CompanionFormatError) << c.why;
}

// An archive with the directory given as it stands (type 6, ids 1, 2, ...), checksum right.
std::string ArchiveWithDirectory(const std::string& data, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& spans) {
  // Lays out data, then one 16-byte entry per span (type, id, offset, size). The trailer follows:
  // count, directory offset, total archive length, and the CRC of data plus directory. The 8-byte
  // tag closes the archive.
  std::string out = data;
  auto put = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::uint32_t id = 0;
  for (const auto& [offset, size] : spans) {
    put(kStringResource);
    put(++id);
    put(offset);
    put(size);
  }
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
  // The 24 covers the four trailer words and the 8-byte tag, so the length spans the whole
  // archive.
  const auto length = static_cast<std::uint32_t>(out.size() + 24);
  put(static_cast<std::uint32_t>(spans.size()));
  put(static_cast<std::uint32_t>(data.size()));
  put(length);
  put(crc);
  return out + "ZRSRCv01";
}

TEST(ResourceArchive, EachDataByteBelongsToOneResourceAtMost) {
  const std::string blob(64 * 1024, 'x');
  // Many entries naming one blob would ask for many times the file's size.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> same(100, {0u, 64u * 1024u});
  EXPECT_THROW(ReadResourceArchive(ArchiveWithDirectory(blob, same)), CompanionFormatError);
  // The spans {0,10} and {9,2} share byte 9.
  EXPECT_THROW(ReadResourceArchive(ArchiveWithDirectory(blob, {{0, 10}, {20, 5}, {9, 2}})), CompanionFormatError);
  // Side by side, and empty entries anywhere, are fine.
  const auto fine = ReadResourceArchive(ArchiveWithDirectory(blob, {{10, 10}, {0, 10}, {5, 0}, {5, 0}, {20, 65516}}));
  EXPECT_EQ(fine.size(), 5u);
  EXPECT_EQ(fine.at({kStringResource, 5}).size(), 65516u);
}

TEST(ResourceScript, CompilerNamesAFileItCannotRead) {
  TempDir dir;
  const fs::path folder = dir.path / "script.rc";
  fs::create_directories(folder);
  // setup-rc takes the script, the input library and the output path. Merging stderr into the pipe
  // lets the test compare the whole message.
  const std::string command = std::string(VEMORA_BIN_DIR) + "/setup-rc '" + folder.string() + "' '" + kDemo.string() +
                              "' '" + (dir.path / "out.DLL").string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // The compiler must exit with status 1, print a single line naming the unreadable script, and
  // leave no output file behind.
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
  EXPECT_EQ(output, "setup-rc: " + folder.string() + ": Is a directory\n");
  EXPECT_FALSE(fs::exists(dir.path / "out.DLL"));
}

// ---- component resource head ----

TEST(ComponentResource, ParsesTheHeadAndRefusesEveryTruncation) {
  // The expectations read the bytes as little-endian numbers and length-prefixed, NUL-ended texts.
  // For example, e8 03 00 00 is 1000, and 0x0e precedes the 14 characters of the target folder.
  // That comes to 44 bytes in all.
  const std::string resource(
      "\xe8\x03\x00\x00\x04Help\x00\x06Manual\x00\x10\x27\x00\x00"
      "\x02\x00\x80\x00\x01\x00\x0e[Program]/Help\x00",
      44);
  const ComponentHeader header = ParseComponentHeader(resource);
  EXPECT_EQ(header.RemovalSize, 1000);
  EXPECT_EQ(header.Name, "Help");
  EXPECT_EQ(header.Description, "Manual");
  EXPECT_EQ(header.Size, 10000);
  EXPECT_EQ(header.RootCount, 2);
  EXPECT_EQ(header.RootFlags, 0x10080u);
  EXPECT_EQ(header.TargetDir, "[Program]/Help");
  // The head ends exactly at the resource's end, so any shorter prefix lacks part of a field.
  EXPECT_EQ(header.EntriesOffset, resource.size());
  for (std::size_t length = 0; length < resource.size(); ++length)
    EXPECT_THROW(ParseComponentHeader(resource.substr(0, length)), CompanionFormatError) << length;
}

// ---- the demo library ----

TEST(DemoCompanion, LibraryPathIsTheProgramPathWithTheExtensionDll) {
  const struct {
    const char* program;
    const char* library;
  } cases[] = {
      {"/opt/x/setup", "/opt/x/setup.DLL"},
      {"/opt/x/SETUP.EXE", "/opt/x/SETUP.DLL"},
      {"/opt/x.y/setup", "/opt/x.y/setup.DLL"},
      {"/tmp/ZORPRFD.EXE", "/tmp/ZORPRFD.DLL"},
  };
  // A trailing extension is replaced by .DLL, or .DLL is appended when there is none. A dot in a
  // folder name does not count as an extension.
  for (const auto& c : cases) EXPECT_EQ(CompanionPathFor(c.program), fs::path(c.library)) << c.program;
}

TEST(DemoCompanion, ReturnsStringsDialogBitmapAndTextPage) {
  int argc = 0;
  // Widgets need a QApplication; here it gets argc 0 and no arguments.
  QApplication app(argc, nullptr);
  const CompanionLibrary library = CompanionLibrary::Load(kDemo);
  EXPECT_EQ(library.String(0), "Demo");
  EXPECT_EQ(library.String(7), "\x81\x03");
  EXPECT_EQ(library.String(1032), "Remove|Remove %1 and all of its components?");
  EXPECT_EQ(library.String(16), std::nullopt);

  // With no parent the caller owns the page, hence the delete below.
  QWidget* page = LoadCompanionDialog(library, 200, nullptr);
  ASSERT_NE(page, nullptr);
  auto* label = qobject_cast<QLabel*>(FindDialogItem(page, 720));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Welcome to %1.");
  EXPECT_NE(qobject_cast<BevelWidget*>(FindDialogItem(page, 730)), nullptr);
  // Id 0 finds the page itself, and an unknown id finds nothing.
  EXPECT_EQ(FindDialogItem(page, 0), page);
  EXPECT_EQ(FindDialogItem(page, 999), nullptr);
  delete page;
  EXPECT_EQ(LoadCompanionDialog(library, 201, nullptr), nullptr);

  const QImage logo = LoadCompanionBitmap(library, 2);
  EXPECT_EQ(logo.size(), QSize(96, 64));
  EXPECT_EQ(logo.pixelColor(0, 0), QColor(255, 0, 255));
  EXPECT_TRUE(LoadCompanionBitmap(library, 1).isNull());

  const std::string* text = library.Resource(kTextPageResource, 1);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->starts_with("Demo licence\n"));
  // The stored text keeps its terminating NUL as its last byte.
  EXPECT_EQ(text->back(), '\0');
}

// Counts calls through the context and writes a fixed expansion for the one expected input, or "?"
// otherwise. It returns the full expansion length even if snprintf truncated the text to size.
std::size_t FakeExpand(void* context, char* buffer, std::size_t size) {
  ++*static_cast<int*>(context);
  const std::string expanded = std::string(buffer) == "<ProgramFilesDir>/Demo/Suite/" ? "/opt/Demo/Suite/" : "?";
  std::snprintf(buffer, size, "%s", expanded.c_str());
  return expanded.size();
}

TEST(DemoCompanion, ExportsAreCalledAndMissingOnesAreAbsent) {
  const CompanionLibrary library = CompanionLibrary::Load(kDemo);
  int expansions = 0;
  char buffer[512] = "<ProgramFilesDir>/Demo";
  auto getInstallDir = library.ExportAs<ZorpGetInstallDirProc>("ZORPGetInstallDir");
  ASSERT_NE(getInstallDir, nullptr);
  // The export appends "/Suite/" to the given folder, expands it once through FakeExpand, and
  // returns 1.
  EXPECT_EQ(getInstallDir(nullptr, buffer, sizeof buffer, FakeExpand, &expansions), 1);
  EXPECT_STREQ(buffer, "/opt/Demo/Suite/");
  EXPECT_EQ(expansions, 1);

  auto beforeExit = library.ExportAs<ZorpBeforeExitProc>("ZORPBeforeExit");
  auto calls = library.ExportAs<int (*)()>("DemoBeforeExitCalls");
  ASSERT_NE(beforeExit, nullptr);
  ASSERT_NE(calls, nullptr);
  // The counter is read before and after, so calls made by earlier tests in the same process do
  // not matter.
  const int before = calls();
  beforeExit(nullptr);
  EXPECT_EQ(calls(), before + 1);
  EXPECT_EQ(library.Export("ZORPNoSuchExport"), nullptr);

  // Read as data, the library's code is never reached.
  EXPECT_EQ(CompanionLibrary::LoadAsData(kDemo).Export("ZORPBeforeExit"), nullptr);
  EXPECT_EQ(CompanionLibrary::LoadAsData(kDemo).String(0), "Demo");
}

TEST(DemoCompanion, TruncatedOrCorruptedLibraryIsRefusedBeforeItsCodeRuns) {
  TempDir dir;
  const std::string original = ReadAll(kDemo);
  ASSERT_GT(original.size(), 1000u);
  std::string corrupted = original;
  // The flipped byte lies 400 bytes before the end, which is inside the archive's data.
  corrupted[corrupted.size() - 400] ^= 0x01;  // inside the archive's data
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated.DLL", original.substr(0, original.size() - 10), "no resource archive"},
      {"halved.DLL", original.substr(0, original.size() / 2), "no resource archive"},
      {"corrupted.DLL", corrupted, "checksum mismatch"},
  };
  for (const auto& c : cases) {
    const fs::path path = dir.path / c.name;
    WriteAll(path, c.bytes);
    try {
      CompanionLibrary::Load(path);
      ADD_FAILURE() << c.name << " accepted";
    } catch (const CompanionLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    // With RTLD_NOLOAD, dlopen returns null for a file that is not already mapped, which shows the
    // loader was never given the file.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << c.name << " was loaded";
  }
  // Single flipped bits all over the shared object in front of the resources: each is
  // refused before the loader sees the file.
  const std::size_t code = CodeLength(original);
  for (int i = 0; i < 40; ++i) {
    std::string flipped = original;
    // Spreads 40 positions evenly over the code and flips bit i%8 at each. For example, with 8000
    // code bytes, i=5 flips bit 5 at byte 1007.
    const std::size_t at = code * static_cast<std::size_t>(i) / 40 + 7;
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (i % 8)));
    const fs::path path = dir.path / ("flipped" + std::to_string(i) + ".DLL");
    WriteAll(path, flipped);
    try {
      CompanionLibrary::Load(path);
      ADD_FAILURE() << "a flipped bit at " << at << " accepted";
    } catch (const CompanionLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("code is damaged"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << path;
  }
  try {
    CompanionLibrary::Load(dir.path / "missing.DLL");
    ADD_FAILURE() << "missing library accepted";
  } catch (const CompanionLoadError& e) {
    // A missing file is reported with the system's ENOENT code.
    EXPECT_EQ(e.code(), ENOENT);
  }
}

}  // namespace
}  // namespace setup
