/*
 * Runs package extraction inside a sandbox fixture through the install, measuring and modify
 * passes. The tests check the files written, each component's record of installed files, the
 * free-space and overwrite decisions, files in use, shared-library counts and how damaged
 * packages, cabinets and libraries are refused. Each test builds cabinets with
 * tools::PackedCabinet, writes the package through the fixture, registers components with
 * AddComponent and then calls ExtractPackage with pass flags. Messages land in the fixture's
 * dialogs or in a ScriptedDialogs swapped in with AnswerWith, and several tests put dialogs back
 * before they end. Questions to the user go through the callbacks in state.Questions, and
 * ReadPackageTrailer reads the package's table on its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "installer/engine/extraction/extract_package.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/engine/services.hpp"
#include "platform/installer/code_file.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/engine/extraction/extraction_fixture.hpp"

namespace setup::testing {
namespace {

namespace box = platform::box;
using platform::RootKey;

// The registry key under LocalMachine that holds a use count per shared library path. The count
// lambda in SharedLibraryCounts reads its DWORD values from here.
constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
using overwrite::kAlways, overwrite::kByDate, overwrite::kByVersion, overwrite::kNever;

// A file with a version block, as the layer reads versions.
std::string Versioned(std::uint32_t ms, std::uint32_t ls, const std::string& text = "code") {
  // The block is appended after the text, so the layer finds a version in the file. The by-version
  // overwrite cases compare against files built this way.
  const auto block = platform::makeVersionBlock({ms, ls});
  return text + std::string(block.begin(), block.end());
}

// The trailer ends with a 32-bit little-endian N, preceded by one entry per cabinet. With two
// cabinets N is 5 and the entries fill the 24 bytes before it, so the cabinet data ends 28 bytes
// before the end of the file.
TEST(PackageTrailer, TwoCabinetsAndDamagedTables) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("trailer-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each byte variant is written to the same file and reopened, so damaged tables go through the
  // same read as a real package.
  auto read = [&](const std::vector<std::uint8_t>& bytes) {
    const auto path = dir / "p.pkg";
    platform::writeFileAtomically(path, bytes);
    platform::File file;
    file.open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    return ReadPackageTrailer(file);
  };
  tools::PackedCabinet a, b;
  a.Files.push_back({"A.TXT", {'a', 'a'}});
  b.Files.push_back({"B.TXT", std::vector<std::uint8_t>(3000, 'b')});
  auto package = tools::BuildPackage({a, b});
  // N = 5 at the end, the two entries in the 24 bytes before it.
  ASSERT_EQ(package[package.size() - 4], 5);
  const auto entries = read(package);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].Offset, 0u);
  // The cabinets lie back to back from offset 0, the second starting where the first one's size
  // ends.
  EXPECT_EQ((*entries)[1].Offset, (*entries)[0].Size);
  EXPECT_EQ((*entries)[1].Offset + (*entries)[1].Size, package.size() - 28);

  // withN rewrites the last four bytes, N itself. entrySize rewrites the four bytes before N,
  // which are the size field of the last entry, here the second cabinet.
  auto withN = [&](std::uint32_t n) {
    auto bytes = package;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    return bytes;
  };
  auto entrySize = [&](std::uint32_t size) {
    auto bytes = package;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 8 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return bytes;
  };
  // An N of 2 is below the smallest accepted value, and 0xFFFFFFFF claims a table larger than the
  // file. One byte more in the second size makes that cabinet overlap the table. The two-byte and
  // four-byte files have no room for what N says.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> damaged = {
      {"N below 3", withN(2)},
      {"table longer than the file", withN(0xFFFFFFFF)},
      {"cabinet reaching into the table", entrySize((*entries)[1].Size + 1)},
      {"shorter than N", {5, 0}},
      {"only N", {4, 0, 0, 0}},
  };
  // Every damaged variant gives an empty result rather than an exception.
  for (const auto& [what, bytes] : damaged) EXPECT_FALSE(read(bytes)) << what;
  std::filesystem::remove_all(dir);
}

class Extraction : public ExtractionSandbox {};

TEST_F(Extraction, InstallPassWritesFilesTimesBitsAndFolders) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("README.TXT", "read me"), Packed(tools::VersionedName(0x10002, 0x30004, "APP.DLL"), "library"),
                   Packed("DATA.BIN", std::string(70000, 'x'), 0x4A2F, 0x7BBC)};
  WritePackage({cabinet});
  // One component puts all three files into bin/deep below the install folder, with 80000 as its
  // size.
  AddComponent("<InstallDir>/bin/deep", 80000, {{"README.TXT", kAlways}, {"APP.DLL", kByVersion}, {"DATA.BIN", kAlways}});

  // Flags 0 select the install pass. No message may appear.
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_TRUE(dialogs.shown().empty());
  const std::filesystem::path dir = Installed("bin/deep");
  EXPECT_EQ(ReadText(dir / "README.TXT"), "read me");
  // The cabinet stores this file under the name VersionedName built, yet the pass writes it as
  // APP.DLL with only its plain contents.
  EXPECT_EQ(ReadText(dir / "APP.DLL"), "library");  // written without its version prefix
  EXPECT_EQ(ReadText(dir / "DATA.BIN"), std::string(70000, 'x'));
  // The write time comes from the DOS date and time the cabinet carried for the file, compared
  // through the platform's own conversion.
  EXPECT_EQ(platform::lastWriteTime(dir / "DATA.BIN"), platform::dosDateTimeToFileTime(0x4A2F, 0x7BBC));
  const TComponentItem& item = state.Components[0];
  EXPECT_EQ(item.DirsCreated, 2);  // bin and deep; the installation folder itself is counted apart
  // InstalledFiles holds the file count first, then bit words with one bit per installed file.
  // Three files were all written, so the count is 3 and the word is 0b111.
  EXPECT_EQ(item.InstalledFiles[0], 3);
  EXPECT_EQ(item.InstalledFiles[1], 0b111);
  // Besides the component's files, the pass copies the companion library and the installer program
  // into the install folder.
  EXPECT_EQ(ReadText(Installed("SETUP.DLL")), "companion");
  EXPECT_EQ(ReadText(Installed("SETUP.EXE")).substr(0, 17), "installer program");
}

// An installation folder whose levels cannot all be made ends the pass with the reason and
// the folder, before anything is written, and leaves none of the levels it made.
TEST_F(Extraction, AFolderThatCannotBeMadeIsReportedAndLeavesNothing) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("README.TXT", "read me")};
  WritePackage({cabinet});
  AddComponent("<InstallDir>", 100, {{"README.TXT", kAlways}});
  state.InstallDir = (root / "made" / std::string(300, 'n')).string();  // longer than a name may be
  // Listing root before the pass lets the check afterwards show that the "made" level, which could
  // be created, was removed again.
  const auto before = platform::listDirectory(root);

  EXPECT_FALSE(extraction.ExtractPackage(0));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  // The message is a fixed lead, the system's text for a too-long name, a newline and the install
  // folder.
  EXPECT_EQ(dialogs.shown()[0].text, "Setup cannot create the installation folder: " +
                                         platform::systemErrorText(platform::error::kFilenameTooLong) + "\n" +
                                         state.InstallDir);
  EXPECT_EQ(platform::listDirectory(root), before);
}

// The setup-pack tool from the build folder writes the package. Each --cabinet starts a new
// cabinet, and source=name stores a file under another name, here the versioned name of LIB.SO.
TEST_F(Extraction, PackageToolBuildsFromFiles) {
  const std::filesystem::path files = root / "files";
  std::filesystem::create_directories(files);
  WriteFile(files / "one.txt", "first cabinet");
  WriteFile(files / "lib.so", Versioned(0x20000, 0));
  WriteFile(files / "two.txt", "second cabinet");
  const std::string tool = std::string(VEMORA_BIN_DIR) + "/setup-pack";
  const std::string command = tool + " '" + extraction.PackagePath.string() + "' --cabinet '" + (files / "one.txt").string() +
                              "' '" + (files / "lib.so").string() + "=" + tools::VersionedName(0x20000, 0, "LIB.SO") +
                              "' --cabinet '" + (files / "two.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  AddComponent("<InstallDir>", 100, {{"one.txt", kAlways}, {"LIB.SO", kByVersion}});
  AddComponent("<InstallDir>/more", 100, {{"two.txt", kAlways}});
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_EQ(ReadText(Installed("one.txt")), "first cabinet");
  // LIB.SO is installed under its plain name, and the version read back from it is the one its
  // block carries.
  EXPECT_EQ(platform::getFileVersion(Installed("LIB.SO")), (platform::FileVersion{0x20000, 0}));
  EXPECT_EQ(ReadText(Installed("more/two.txt")), "second cabinet");
}

TEST_F(Extraction, MeasuringPassWritesNothingAndCountsTheGrowth) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("A.TXT", std::string(1000, 'a')), Packed("B.TXT", std::string(500, 'b'))};
  tools::PackedCabinet other;
  other.Files = {Packed("C.TXT", "c")};
  WritePackage({cabinet, other});
  std::filesystem::create_directories(state.InstallDir);
  // A 400-byte A.TXT is already in place, so only its growth counts: 1000 - 400 = 600, plus 500
  // for the new B.TXT, gives 1100 for the first component.
  WriteFile(Installed("A.TXT"), std::string(400, 'o'));
  AddComponent("<InstallDir>", 1500, {{"A.TXT", kAlways}, {"B.TXT", kAlways}});
  AddComponent("<InstallDir>/later", 777, {{"C.TXT", kAlways}});
  state.Components[1].State = 0;  // measured although not chosen
  const auto before = platform::listDirectory(root);

  // Exactly what is needed: the files' growth, the installer's own two copies and the room
  // of the install record.
  const std::int64_t own = 17 + 9 + static_cast<std::int64_t>(InstallRecordBound(state));
  // Free space exactly equal to the need (1100 + 777 + own) still passes, so an exact fit is
  // accepted.
  state.FreeSpace = 1100 + 777 + own;
  ASSERT_TRUE(extraction.ExtractPackage(extract::kMeasuringPass));
  // The pass reports its own copies and the install record room as OwnFilesBytes, apart from the
  // components' figures.
  EXPECT_EQ(state.OwnFilesBytes, own);
  EXPECT_EQ(state.Components[0].RequiredBytes, 1000u - 400u + 500u);
  EXPECT_EQ(state.Components[1].RequiredBytes, 777u);  // its folder does not exist yet: all of it
  // Neither root nor the install folder gains anything, since the measuring pass writes nothing.
  EXPECT_EQ(platform::listDirectory(root), before);
  EXPECT_EQ(platform::listDirectory(state.InstallDir), std::vector<std::string>{"A.TXT"});
  EXPECT_TRUE(state.MeasureResult);
}

TEST_F(Extraction, SpaceQuestionAnswers) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("A.TXT", std::string(1000, 'a'))};
  WritePackage({cabinet});
  AddComponent("<InstallDir>", 1000, {{"A.TXT", kAlways}});
  // With 999 bytes free against a 1000-byte file, every case meets the space question.
  state.FreeSpace = 999;
  struct Case {
    const char* what;
    std::vector<int> answers;
    unsigned flags;
    bool confirm;
    std::size_t questions;
  } cases[] = {
      {"ignore", {box::kIdIgnore}, 0, true, 1},
      {"abort", {box::kIdAbort}, 0, true, 1},
      {"retry, then ignore", {box::kIdRetry, box::kIdIgnore}, 0, true, 2},
      {"abort not confirmed goes on asking", {box::kIdAbort, box::kIdAbort}, extract::kAskCancel, false, 2},
  };
  // Each answer sequence ends with the pass returning false after exactly the number of questions
  // listed.
  for (const Case& c : cases) {
    platform::ScriptedDialogs script;
    AnswerWith(state, script);
    for (int answer : c.answers) script.answer(answer);
    int confirmations = 0;
    // ConfirmCancel returns c.confirm, or true from its second call on. In the last case, with
    // kAskCancel, the first Abort is not confirmed so the question comes again, and the second
    // Abort is confirmed: two questions in all.
    state.Questions.ConfirmCancel = [&] { return c.confirm || ++confirmations > 1; };
    EXPECT_FALSE(extraction.ExtractPackage(extract::kMeasuringPass | c.flags)) << c.what;
    ASSERT_EQ(script.shown().size(), c.questions) << c.what;
    EXPECT_EQ(script.shown()[0].text, "There is not enough free space.");
    EXPECT_EQ(script.shown()[0].style, box::kAbortRetryIgnore | box::kIconQuestion);
  }
  // The fixture's dialogs are put back. No case made the install folder.
  AnswerWith(state, dialogs);
  EXPECT_FALSE(std::filesystem::exists(state.InstallDir));
}

TEST_F(Extraction, OverwriteRules) {
  struct Case {
    const char* what;
    std::uint32_t mode;
    std::string existing;                   // empty: no file there
    std::optional<platform::FileTime> age;  // last write time of the existing file
    bool replaced;
  };
  // Every by-date case compares against this cabinet time, with the existing file set 10,000,000
  // units before or after it.
  const auto cabinetTime = *platform::dosDateTimeToFileTime(0x5A21, 0x6000);
  const std::vector<Case> cases = {
      {"always", kAlways, "old", std::nullopt, true},
      {"never, missing", kNever, "", std::nullopt, true},
      {"never, present", kNever, "old", std::nullopt, false},
      {"by date, existing older", kByDate, "old", cabinetTime - 10'000'000, true},
      {"by date, existing newer", kByDate, "old", cabinetTime + 10'000'000, false},
      {"by version, existing 1.2.3.5", kByVersion, Versioned(0x10002, 0x30005), std::nullopt, false},
      {"by version, existing 1.1.9.9", kByVersion, Versioned(0x10001, 0x90009), std::nullopt, true},
      {"by version, existing without version", kByVersion, "old", std::nullopt, true},
  };
  for (const Case& c : cases) {
    ClearComponents();
    std::filesystem::remove_all(state.InstallDir);
    std::filesystem::create_directories(state.InstallDir);
    const std::string stored = c.mode == kByVersion ? tools::VersionedName(0x10002, 0x30004, "APP.DLL") : "APP.DLL";
    tools::PackedCabinet cabinet;
    cabinet.Files = {Packed(stored, "new")};
    WritePackage({cabinet});
    if (!c.existing.empty()) {
      WriteFile(Installed("APP.DLL"), c.existing);
      if (c.age) {
        platform::File file;
        file.open(Installed("APP.DLL"), platform::Access::Write, platform::Disposition::OpenExisting);
        // Gives the existing file the chosen age so the by-date rule has something to compare.
        file.setTimes(std::nullopt, c.age, c.age);
      }
    }
    AddComponent("<InstallDir>", 3, {{"APP.DLL", c.mode}});
    ASSERT_TRUE(extraction.ExtractPackage(0)) << c.what;
    EXPECT_EQ(ReadText(Installed("APP.DLL")) == "new", c.replaced) << c.what;
    // The file's bit follows whether it was written, while the file count stays 1 in every case.
    EXPECT_EQ(IsFileInstalled(0, state.Components[0].InstalledFiles), c.replaced) << c.what;
    EXPECT_EQ(state.Components[0].InstalledFiles[0], 1) << c.what;
  }
}

TEST_F(Extraction, FilesInUseAreReplacedAtTheRestart) {
  // Runs once per platform family, since each keeps its list of work for the restart in a
  // different place.
  for (const platform::Family family : {platform::Family::NT, platform::Family::Win9x}) {
    state.Settings.family = family;
    state.RestartNeeded = false;
    std::filesystem::remove_all(state.InstallDir);
    std::filesystem::create_directories(state.InstallDir);
    tools::PackedCabinet cabinet;
    cabinet.Files = {Packed("APP.DLL", "new app"), Packed("LIB.EX_", "new lib")};
    WritePackage({cabinet});
    WriteFile(Installed("APP.DLL"), "old app");
    WriteFile(Installed("LIB.EX_"), "old lib");
    ClearComponents();
    AddComponent("<InstallDir>", 14, {{"APP.DLL", kAlways}, {"LIB.EX_", kAlways}});
    {
      platform::BusyFile app(Installed("APP.DLL")), lib(Installed("LIB.EX_"));
      ASSERT_TRUE(extraction.ExtractPackage(0));
    }
    EXPECT_TRUE(state.RestartNeeded);
    EXPECT_EQ(ReadText(Installed("APP.DLL")), "old app");
    EXPECT_EQ(ReadText(Installed("APP.DL_")), "new app");
    EXPECT_EQ(ReadText(Installed("LIB.EX~")), "new lib");
    if (family == platform::Family::NT) {
      const auto renames = platform::pendingRenames(state.Registry);
      ASSERT_EQ(renames.size(), 2u);
      EXPECT_EQ(renames[0], std::make_pair(Installed("APP.DL_").string(), Installed("APP.DLL").string()));
      EXPECT_EQ(renames[1], std::make_pair(Installed("LIB.EX~").string(), Installed("LIB.EX_").string()));
    } else {
      const auto section = platform::readProfileSection(platform::wininitPath(state.Settings), "Rename");
      ASSERT_EQ(section.size(), 2u);
      EXPECT_EQ(section[0], std::make_pair(Installed("APP.DLL").string(), Installed("APP.DL_").string()));
    }
  }
  // At the next start the new files take the old ones' places.
  platform::applyRestartWork(state.Registry, state.Settings);
  EXPECT_EQ(ReadText(Installed("APP.DLL")), "new app");

  // In use twice (the file and its stand-in): the system's text once, naming the file, and
  // the pass stops.
  WriteFile(Installed("APP.DL_"), "stand-in");
  {
    platform::BusyFile app(Installed("APP.DLL")), standIn(Installed("APP.DL_"));
    EXPECT_FALSE(extraction.ExtractPackage(0));
  }
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "Setup cannot install this file: " +
                                         platform::systemErrorText(platform::error::kAccessDenied) + "\n" +
                                         Installed("APP.DL_").string());
}

TEST_F(Extraction, RenamesListedInWininitReachExactlyTheirFiles) {
  // Names that cannot occur on Windows: a blank at the end, "=" and "%" inside.
  state.Settings.family = platform::Family::Win9x;
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("a ", "new a"), Packed("x=y", "new x"), Packed("100%25", "new p")};
  WritePackage({cabinet});
  std::filesystem::create_directories(state.InstallDir);
  // Each odd name has a plainer neighbour holding "old". A rename entry that lost the blank, split
  // at "=" or read the percent sequence as something shorter would reach the neighbour instead.
  for (const char* name : {"a ", "a", "x=y", "x", "100%25", "100%"}) WriteFile(Installed(name), "old");
  ClearComponents();
  AddComponent("<InstallDir>", 14, {{"a ", kAlways}, {"x=y", kAlways}, {"100%25", kAlways}});
  {
    platform::BusyFile a(Installed("a ")), x(Installed("x=y")), p(Installed("100%25"));
    ASSERT_TRUE(extraction.ExtractPackage(0));
  }
  // Carries out the Rename list as the next start would.
  platform::applyRestartWork(state.Registry, state.Settings);
  EXPECT_EQ(ReadText(Installed("a ")), "new a");
  EXPECT_EQ(ReadText(Installed("x=y")), "new x");
  EXPECT_EQ(ReadText(Installed("100%25")), "new p");
  for (const char* name : {"a", "x", "100%"}) EXPECT_EQ(ReadText(Installed(name)), "old") << name;
}

TEST_F(Extraction, ModifyPassHandlesOnlyItsFilesAndKeepsNoRecord) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("KEEP.TXT", "new"), Packed("MOD.TXT", "new")};
  WritePackage({cabinet});
  std::filesystem::create_directories(state.InstallDir);
  WriteFile(Installed("KEEP.TXT"), "old");
  // Both files carry a rule, but only MOD.TXT carries file_flag::kModify, the flag this pass looks
  // for.
  AddComponent("<InstallDir>", 6, {{"KEEP.TXT", kAlways}, {"MOD.TXT", file_flag::kModify}});
  state.SetupType = kSetupTypeModify;
  state.InstalledSetupType = kSetupTypeCustom;
  state.SelectionMask = component_state::kInstalled;
  state.Components[0].State = component_state::kInstalled;
  // KEEP.TXT keeps its old text. The record shows two files with only the second bit set, 0b10.
  ASSERT_TRUE(extraction.ExtractPackage(extract::kModifyPass));
  EXPECT_EQ(ReadText(Installed("KEEP.TXT")), "old");
  EXPECT_EQ(ReadText(Installed("MOD.TXT")), "new");
  EXPECT_EQ(state.Components[0].InstalledFiles, (std::vector<std::uint16_t>{2, 0b10}));
  // The modify pass makes no installer copy in the folder.
  EXPECT_FALSE(std::filesystem::exists(Installed("SETUP.EXE")));
}

TEST_F(Extraction, SharedLibraryCounts) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("SHARED.DLL", "new"), Packed("KEPT.DLL", "new")};
  WritePackage({cabinet});
  std::filesystem::create_directories(state.InstallDir);
  WriteFile(Installed("KEPT.DLL"), "old");
  // KEPT.DLL already exists and its never rule blocks the write, yet it is marked shared as well.
  AddComponent("<InstallDir>", 6, {{"SHARED.DLL", file_flag::kShared}, {"KEPT.DLL", file_flag::kShared | kNever}});
  auto count = [&](const char* name) {
    const auto value = state.Registry.value(RootKey::LocalMachine, kSharedDllsKey, Installed(name).string());
    return value ? platform::asDword(*value).value_or(0) : 0u;
  };
  ASSERT_TRUE(extraction.ExtractPackage(extract::kMeasuringPass));  // measuring counts nothing
  EXPECT_EQ(count("SHARED.DLL"), 0u);
  ASSERT_TRUE(extraction.ExtractPackage(0));
  // Each of the two install passes raises every shared count by one, giving 2.
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_EQ(count("SHARED.DLL"), 2u);
  EXPECT_EQ(count("KEPT.DLL"), 2u);  // blocked by its rule, counted all the same
  EXPECT_EQ(ReadText(Installed("KEPT.DLL")), "old");
  // With PreviousInstall set, a further install pass leaves the counts as they are.
  state.PreviousInstall = true;
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_EQ(count("SHARED.DLL"), 2u);
  // Lowering to zero removes the value.
  EXPECT_EQ(AdjustSharedDllCount(state, Installed("SHARED.DLL").string(), -1), 1);
  EXPECT_EQ(AdjustSharedDllCount(state, Installed("SHARED.DLL").string(), -1), 0);
  EXPECT_FALSE(state.Registry.value(RootKey::LocalMachine, kSharedDllsKey, Installed("SHARED.DLL").string()));
}

TEST_F(Extraction, ReadOnlyFilesAskFirst) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("A.TXT", "new"), Packed("B.TXT", "new"), Packed("C.TXT", "new")};
  WritePackage({cabinet});
  std::filesystem::create_directories(state.InstallDir);
  AddComponent("<InstallDir>", 9, {{"A.TXT", kAlways}, {"B.TXT", kAlways}, {"C.TXT", file_flag::kOverwriteReadOnly}});
  std::vector<std::string> asked;
  // The answers come in order: No for the first question, then Yes for the second, which also sets
  // dontAskAgain.
  std::vector<int> answers = {box::kIdNo, box::kIdYes};
  state.Questions.AskReadOnly = [&](const std::string& path, bool& dontAskAgain) {
    asked.push_back(std::filesystem::path(path).filename().string());
    dontAskAgain = asked.size() == 2;
    return answers[asked.size() - 1];
  };
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
    WriteFile(Installed(name), "old");
    // All three existing files are read-only before the pass.
    platform::setAttributes(Installed(name), platform::attribute::kReadOnly);
  }
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_EQ(asked, (std::vector<std::string>{"A.TXT", "B.TXT"}));  // C.TXT is overwritten without asking
  EXPECT_EQ(ReadText(Installed("A.TXT")), "old");
  EXPECT_EQ(ReadText(Installed("B.TXT")), "new");
  EXPECT_EQ(ReadText(Installed("C.TXT")), "new");
  EXPECT_TRUE(IsFileInstalled(0, state.Components[0].InstalledFiles));  // declined, still counted as installed
  // The dontAskAgain answer ends with state.AskReadOnly false.
  EXPECT_FALSE(state.AskReadOnly);
}

TEST_F(Extraction, TextFilesGetTheirPlaceholdersExpanded) {
  tools::PackedCabinet cabinet;
  // The text mixes leading blanks, a bare LF, a CRLF, an empty line and a last line without a
  // newline.
  cabinet.Files = {Packed("APP.INI", "  [Paths]\nX\nHome=<InstallDir>\r\n\nPlain=<InstallDir>"), Packed("PLAIN.TXT", "p")};
  WritePackage({cabinet});
  AddComponent("<InstallDir>", 40, {{"APP.INI", file_flag::kText}, {"PLAIN.TXT", kAlways}});
  const mode_t mask = ::umask(022);  // as an administrator installs into a shared folder
  ASSERT_TRUE(extraction.ExtractPackage(0));
  ::umask(mask);
  // After the rewrite every line ends in CRLF, the last one included. Both placeholders become the
  // install folder, and the leading blanks stay.
  EXPECT_EQ(ReadText(Installed("APP.INI")),
            "  [Paths]\r\nX\r\nHome=" + state.InstallDir + "\r\n\r\nPlain=" + state.InstallDir + "\r\n");
  // The rewritten file keeps the mode every installed file gets: others can read it.
  struct stat expanded, plain;
  ASSERT_EQ(::stat(Installed("APP.INI").c_str(), &expanded), 0);
  ASSERT_EQ(::stat(Installed("PLAIN.TXT").c_str(), &plain), 0);
  EXPECT_EQ(expanded.st_mode & 07777, plain.st_mode & 07777);
  EXPECT_EQ(expanded.st_mode & 07777, 0644u);
}

TEST_F(Extraction, LooseFilesAreCopiedFromTheSourceFolder) {
  // Loose files come from the source folder under the component's path below the install folder,
  // here src/extra.
  std::filesystem::create_directories(root / "src" / "extra");
  WriteFile(root / "src" / "extra" / "BIG.BIN", std::string(200000, 'L'));
  WritePackage({});
  const std::vector<std::pair<std::string, std::uint32_t>> files = {
      {"NOT.COPIED", file_flag::kLoose | file_flag::kCountedOnly}, {"BIG.BIN", file_flag::kLoose}};
  AddComponent("<InstallDir>/extra", 200000, files, component_flag::kLoose);
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_EQ(ReadText(Installed("extra/BIG.BIN")), std::string(200000, 'L'));
  EXPECT_EQ(state.Components[0].InstalledFiles[1], 0b11);

  // A missing source, and no export to look for it again: the system's text and the file.
  ClearComponents();
  auto more = files;
  more.push_back({"GONE.BIN", file_flag::kLoose});
  AddComponent("<InstallDir>/extra", 200000, more, component_flag::kLoose);
  // GONE.BIN is missing and no source prompt is set, so the pass fails with the system's not-found
  // text and the source path.
  EXPECT_FALSE(extraction.ExtractPackage(0));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "Setup cannot install this file: " +
                                         platform::systemErrorText(platform::error::kFileNotFound) + "\n" +
                                         (root / "src" / "extra" / "GONE.BIN").string());
}

// A loose file is missing and the product's prompt asks for its medium: an answer looks again;
// a user who gives the medium up cancels the install (taken back and told, no file error).
TEST_F(Extraction, ThePromptForAMissingSourceLooksAgainOrCancels) {
  const std::filesystem::path source = root / "src" / "extra";
  std::filesystem::create_directories(source);
  WriteFile(source / "HERE.BIN", "here");
  WritePackage({});
  const std::vector<std::pair<std::string, std::uint32_t>> files = {{"HERE.BIN", file_flag::kLoose},
                                                                    {"LATER.BIN", file_flag::kLoose}};
  // Runs once with an answer that looks again and once with one that gives the medium up.
  for (const SourceAnswer answer : {SourceAnswer::LookAgain, SourceAnswer::Declined}) {
    const bool given = answer == SourceAnswer::LookAgain;
    SCOPED_TRACE(given ? "the medium is given" : "the medium is declined");
    ClearComponents();
    std::filesystem::remove_all(state.InstallDir);
    // LATER.BIN is missing at the start of each run. Only the prompt, when it answers LookAgain,
    // writes it.
    std::filesystem::remove(source / "LATER.BIN");
    platform::ScriptedDialogs script;
    AnswerWith(state, script);
    AddComponent("<InstallDir>/extra", 8, files, component_flag::kLoose);
    int asked = 0;
    state.Questions.PromptForSource = [&] {
      ++asked;
      if (given) WriteFile(source / "LATER.BIN", "later");
      return answer;
    };
    // The pass succeeds only when the medium is given, and the prompt is asked exactly once either
    // way.
    EXPECT_EQ(extraction.ExtractPackage(0), given);
    EXPECT_EQ(asked, 1);
    if (given) {
      EXPECT_TRUE(script.shown().empty());
      EXPECT_EQ(ReadText(Installed("extra/LATER.BIN")), "later");
    } else {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text, NotCompletedText(true));
      // When the medium is given up, the pass takes back what it wrote: HERE.BIN and the
      // installer's copy are both gone.
      EXPECT_FALSE(std::filesystem::exists(Installed("extra/HERE.BIN")));
      EXPECT_FALSE(std::filesystem::exists(Installed("SETUP.EXE")));
    }
  }
  // The prompt callback is cleared so later tests start without it.
  state.Questions.PromptForSource = nullptr;
  AnswerWith(state, dialogs);
}

TEST_F(Extraction, FolderInTheWayAndMissingLibrary) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("A.TXT", "a")};
  WritePackage({cabinet});
  std::filesystem::create_directories(state.InstallDir);
  // A plain file named sub sits where the component's folder has to be made.
  WriteFile(Installed("sub"), "a file");
  AddComponent("<InstallDir>/sub", 1, {{"A.TXT", kAlways}});
  EXPECT_FALSE(extraction.ExtractPackage(0));
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text, "A file stands in place of the folder " + Installed("sub").string() + ".");
  EXPECT_EQ(state.Components[0].DirsCreated, 0);
  // The first installation is taken back: the file in the way stays, the installer's copies go.
  EXPECT_EQ(dialogs.shown()[1].text, NotCompletedText(true));
  EXPECT_EQ(ReadText(Installed("sub")), "a file");
  EXPECT_FALSE(std::filesystem::exists(Installed("SETUP.EXE")));

  // A library path that does not exist makes even the measuring pass fail, with a message that
  // names the library file.
  extraction.CabinetLibraryPath = root / "nowhere" / "decomp32.so";
  EXPECT_FALSE(extraction.ExtractPackage(extract::kMeasuringPass));
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_NE(dialogs.shown()[2].text.find("decomp32.so"), std::string::npos);
}

TEST_F(Extraction, DamagedPackagesAndCabinetsAreRefused) {
  tools::PackedCabinet cabinet;
  cabinet.Compressed = true;
  std::string noise(50000, ' ');
  std::uint32_t seed = 1;
  // A linear congruential sequence gives bytes that hardly compress, so a changed byte near the
  // cabinet's end falls in compressed data.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  cabinet.Files = {Packed("A.TXT", noise), Packed("B.TXT", "b")};
  const auto good = tools::BuildPackage({cabinet});
  // A single cabinet's trailer is its 12-byte entry plus the 4-byte N, so the cabinet ends 16
  // bytes before the package does.
  const std::size_t cabSize = good.size() - 16;
  auto truncatedCabinet = [&](std::size_t keep) {
    // The first `keep` bytes of the cabinet, with a table that says so.
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
    // The rebuilt trailer is 0, offset 0, the kept size, then N = 4 for one cabinet.
    for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(keep), 4u})
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return bytes;
  };
  auto flipped = good;
  flipped[cabSize - 100] ^= 0xFF;  // inside the compressed data
  // Builds a cabinet with one file whose stored name would lead the write out of the install
  // folder.
  auto renamed = [&](const std::string& name) {
    tools::PackedCabinet evil;
    evil.Files = {Packed(name, "x")};
    return tools::BuildPackage({evil});
  };
  // This cabinet holds three files where the component lists two.
  tools::PackedCabinet extra;
  extra.Files = {Packed("A.TXT", "a"), Packed("B.TXT", "b"), Packed("C.TXT", "c")};
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"cabinet cut in its data", truncatedCabinet(cabSize - 200)},
      {"cabinet cut in its header", truncatedCabinet(20)},
      {"data changed", flipped},
      {"name leading out of the folder", renamed("../ESCAPE.TXT")},
      {"more files than the component lists", tools::BuildPackage({extra})},
  };
  for (const auto& [what, bytes] : cases) {
    ClearComponents();
    std::filesystem::remove_all(state.InstallDir);
    platform::ScriptedDialogs script;
    AnswerWith(state, script);
    WriteFile(extraction.PackagePath, std::string(bytes.begin(), bytes.end()));
    // The 50001 bytes cover the two listed files: the noise and "b".
    AddComponent("<InstallDir>", 50001, {{"A.TXT", kAlways}, {"B.TXT", kAlways}});
    EXPECT_FALSE(extraction.ExtractPackage(0)) << what;
    ASSERT_GE(script.shown().size(), 1u) << what;
    EXPECT_EQ(script.shown()[0].text, "The cabinet is damaged.") << what;
    // In no case may the escaping name produce a file beside the install folder.
    EXPECT_FALSE(std::filesystem::exists(root / "ESCAPE.TXT"));
    // Damage that shows only once the pass writes: what it wrote goes again, and it says so.
    ASSERT_LE(script.shown().size(), 2u) << what;
    if (script.shown().size() == 2) {
      EXPECT_EQ(script.shown()[1].text, NotCompletedText(true)) << what;
    }
    // The install folder either was not made or was left empty.
    EXPECT_TRUE(!std::filesystem::exists(state.InstallDir) || platform::listDirectory(state.InstallDir).empty())
        << what;
  }
  // A table pointing past the end of the package is refused before any cabinet is opened.
  auto beyond = good;
  // These two bytes are the low bytes of the only entry's size, which raises it past the end of
  // the package.
  beyond[beyond.size() - 8] = 0xFF;
  beyond[beyond.size() - 7] = 0xFF;
  WriteFile(extraction.PackagePath, std::string(beyond.begin(), beyond.end()));
  platform::ScriptedDialogs script;
  AnswerWith(state, script);
  EXPECT_FALSE(extraction.ExtractPackage(extract::kMeasuringPass));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_NE(script.shown()[0].text.find("damaged"), std::string::npos);
  AnswerWith(state, dialogs);
}

// Every file below `dir` with its contents.
std::map<std::string, std::string> Tree(const std::filesystem::path& dir) {
  // Directories map to "/", so a folder left behind, even an empty one, changes the map.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    tree[std::filesystem::relative(entry.path(), dir).string()] =
        entry.is_directory() ? "/" : std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tree;
}

// Bytes that do not compress.
std::string Noise(std::size_t size, std::uint32_t seed) {
  std::string noise(size, ' ');
  // Same linear congruential step as in the damaged-cabinet test, with the seed giving distinct
  // contents per file.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  return noise;
}

// A package whose cabinet `damaged` has one byte of its compressed data changed, over an
// installation of the same components: the measuring pass refuses it, and an install pass
// that no measuring pass preceded refuses it too, before any file of the installation is
// replaced and before the installer's own copies are made.
TEST_F(Extraction, ADamagedCabinetIsFoundBeforeAnyFileIsReplaced) {
  tools::PackedCabinet first, second;
  first.Files = {Packed("A.TXT", Noise(40000, 1)), Packed("B.TXT", Noise(40000, 2))};
  second.Files = {Packed("C.TXT", Noise(40000, 3))};
  const auto good = tools::BuildPackage({first, second});
  const std::vector<std::uint8_t> withoutSecond = tools::BuildPackage({first});
  // The first cabinet's size is found from a package that holds only it, minus its 16-byte
  // trailer.
  const std::size_t firstSize = withoutSecond.size() - 16;
  for (const int damaged : {0, 1}) {
    for (const unsigned flags : {extract::kMeasuringPass, 0u}) {
      SCOPED_TRACE(std::to_string(damaged) + (flags ? " measuring" : " install"));
      ClearComponents();
      std::filesystem::remove_all(state.InstallDir);
      std::filesystem::create_directories(state.InstallDir);
      for (const char* name : {"A.TXT", "B.TXT"}) WriteFile(Installed(name), std::string("earlier ") + name);
      auto bytes = good;
      // Past the middle of the cabinet's data: the files before it unpack whole.
      bytes[damaged == 0 ? firstSize * 3 / 4 : good.size() - 28 - 1000] ^= 0x10;
      WriteFile(extraction.PackagePath, std::string(bytes.begin(), bytes.end()));
      AddComponent("<InstallDir>", 80000, {{"A.TXT", kAlways}, {"B.TXT", kAlways}});
      AddComponent("<InstallDir>/more", 40000, {{"C.TXT", kAlways}});  // its folder is not there yet
      // The whole tree under root, contents included, must be the same after the refused pass:
      // nothing is replaced, no folder is made and no copy is written.
      const auto before = Tree(root);
      platform::ScriptedDialogs script;
      AnswerWith(state, script);
      // A fresh extraction object, so the install pass runs with no measuring pass of the same
      // object before it.
      PackageExtraction fresh(state);
      fresh.PackagePath = extraction.PackagePath;
      EXPECT_FALSE(fresh.ExtractPackage(flags));
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text, "The cabinet is damaged.");
      EXPECT_EQ(Tree(root), before);
    }
  }
  AnswerWith(state, dialogs);

  // The whole package, measured and installed.
  WriteFile(extraction.PackagePath, std::string(good.begin(), good.end()));
  // With the undamaged package, both passes succeed and C.TXT reaches its new folder.
  ASSERT_TRUE(extraction.ExtractPackage(extract::kMeasuringPass));
  ASSERT_TRUE(extraction.ExtractPackage(0));
  EXPECT_EQ(ReadText(Installed("more/C.TXT")), Noise(40000, 3));
  EXPECT_TRUE(dialogs.shown().empty());
}

// The bar of the install pass follows the cabinet's bytes: a first file that compresses to
// little moves it little, the incompressible one after it carries it on to the end, and it
// never goes back.
TEST_F(Extraction, TheInstallPassBarMovesOverTheWholeCabinet) {
  tools::PackedCabinet cabinet;
  std::string text;
  while (text.size() < 2'000'000) text += "evaporating temperature\n";
  cabinet.Files = {Packed("TEXT.TXT", text), Packed("NOISE.BIN", Noise(300'000, 5)), Packed("LAST.TXT", "end")};
  WritePackage({cabinet});
  AddComponent("<InstallDir>", static_cast<std::int32_t>(text.size() + 300'003),
               {{"TEXT.TXT", kAlways}, {"NOISE.BIN", kAlways}, {"LAST.TXT", kAlways}});
  // Measured first, so only the following install pass feeds the bar callbacks below.
  ASSERT_TRUE(extraction.ExtractPackage(extract::kMeasuringPass));

  state.Questions.ProgressShown = [] { return true; };  // a progress page is shown
  std::vector<int> bars;
  std::vector<std::size_t> fileStarts;  // the number of bar settings when each file began
  extraction.Progress.SetBar = [&](int percent) { bars.push_back(percent); };
  // Each file's copy text records how many bar values came before it, marking where that file
  // began.
  extraction.Progress.SetCopyText = [&](const std::string&) { fileStarts.push_back(bars.size()); };
  const bool installed = extraction.ExtractPackage(0);
  state.Questions.ProgressShown = nullptr;
  ASSERT_TRUE(installed);
  ASSERT_EQ(fileStarts.size(), 3u);
  ASSERT_FALSE(bars.empty());
  EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
  EXPECT_GE(bars.front(), 0);
  EXPECT_EQ(bars.back(), 90);  // the registration's part follows
  ASSERT_GT(fileStarts[1], 0u);
  EXPECT_LT(bars[fileStarts[1] - 1], 20);  // the text file is a small part of the cabinet
  // These are the values set while NOISE.BIN was unpacked. Five or more distinct ones show the bar
  // moving within that file.
  const std::set<int> whileNoise(bars.begin() + static_cast<std::ptrdiff_t>(fileStarts[1]),
                                 bars.begin() + static_cast<std::ptrdiff_t>(fileStarts[2]));
  EXPECT_GE(whileNoise.size(), 5u);
}

// A file in use is replaced at the restart only when the replacement could be put on the
// restart's list. A settings folder that is not there yet is made for WININIT.INI; a list
// that cannot be written is the user's to know, and the pass stops without a stand-in left.
TEST_F(Extraction, AReplacementAtTheRestartIsScheduledOrReported) {
  struct Case {
    const char* what;
    platform::Family family;
    bool listWritable;
  } cases[] = {
      {"9x, no settings folder yet", platform::Family::Win9x, true},
      {"9x, a file where the settings folder belongs", platform::Family::Win9x, false},
      {"NT, the registry store cannot be written", platform::Family::NT, false},
  };
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("APP.DLL", "new app")};
  WritePackage({cabinet});
  AddComponent("<InstallDir>", 7, {{"APP.DLL", kAlways}});
  // The registry store is copied so each case starts from it, and a case's unwritable store is
  // replaced by it afterwards.
  const platform::Registry store = state.Registry;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.Settings.family = c.family;
    state.RestartNeeded = false;
    state.Registry = store;
    // The settings folder is removed before each case, so the first 9x case has to make it before
    // it can write WININIT.INI.
    std::filesystem::remove_all(state.Settings.folders.windows);
    std::filesystem::remove_all(state.InstallDir);
    std::filesystem::create_directories(state.InstallDir);
    WriteFile(Installed("APP.DLL"), "old app");
    std::string place;
    // A plain file at the settings folder's path makes WININIT.INI unwritable, and the message
    // must name that file's path.
    if (!c.listWritable && c.family == platform::Family::Win9x) {
      WriteFile(state.Settings.folders.windows, "in the way");
      place = platform::wininitPath(state.Settings).string();
    } else if (!c.listWritable) {
      WriteFile(root / "no-store", "in the way");
      // On NT, a registry whose folder is a plain file cannot take the pending rename.
      state.Registry = platform::Registry(root / "no-store");
      place = state.Registry.folder().string();
    }
    platform::ScriptedDialogs script;
    AnswerWith(state, script);
    bool installed = false;
    {
      platform::BusyFile app(Installed("APP.DLL"));
      installed = extraction.ExtractPackage(0);
    }
    state.Registry = store;
    EXPECT_EQ(installed, c.listWritable);
    EXPECT_EQ(state.RestartNeeded, c.listWritable);
    EXPECT_EQ(ReadText(Installed("APP.DLL")), "old app");
    if (c.listWritable) {
      EXPECT_TRUE(script.shown().empty());
      platform::applyRestartWork(state.Registry, state.Settings);
      EXPECT_EQ(ReadText(Installed("APP.DLL")), "new app");
    } else {
      ASSERT_EQ(script.shown().size(), 2u);
      EXPECT_NE(script.shown()[0].text.find(place), std::string::npos) << script.shown()[0].text;
      EXPECT_EQ(script.shown()[1].text, NotCompletedText(true));
      EXPECT_FALSE(std::filesystem::exists(Installed("APP.DL_")));
    }
    std::filesystem::remove_all(state.Settings.folders.windows);
  }
  AnswerWith(state, dialogs);
  // The settings folder is made again once the cases are done.
  std::filesystem::create_directories(state.Settings.folders.windows);
}

// A cabinet library of another user's, in the package folder where the run looks for it: its
// code never runs (its constructor would write the marker), neither pass unpacks anything, and
// the user is told which file was not used and why.
TEST_F(Extraction, ACabinetLibraryOfAnotherUserIsNeverLoaded) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the library belongs to another user";
  const std::filesystem::path marker = root / "loaded";
  ::setenv("SETUP_CABINET_MARKER", marker.c_str(), 1);
  const std::filesystem::path foreign = root / "src" / "decomp32.so";
  std::filesystem::copy_file(std::filesystem::path(VEMORA_BIN_DIR) / "setup_platform_marker_cabinet.so", foreign);
  // Hands the library to another uid, which is why the test needs root.
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  extraction.CabinetLibraryPath = foreign;
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("A.TXT", "a")};
  WritePackage({cabinet});
  AddComponent("<InstallDir>", 1, {{"A.TXT", kAlways}});

  EXPECT_FALSE(extraction.ExtractPackage(extract::kMeasuringPass));
  EXPECT_FALSE(extraction.ExtractPackage(0));
  ::unsetenv("SETUP_CABINET_MARKER");
  // Neither the marker nor the install folder exists after both passes.
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists(state.InstallDir));
  ASSERT_EQ(dialogs.shown().size(), 2u);
  // Each pass shows one message: the library's path, a colon and the platform's fixed text for
  // such code.
  for (const auto& shown : dialogs.shown())
    EXPECT_EQ(shown.text, foreign.string() + ": " + platform::kUntrustedCodeText);
}

}  // namespace
}  // namespace setup::testing
