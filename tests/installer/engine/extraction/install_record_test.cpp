#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "installer/engine/components/component_model.hpp"
#include "installer/engine/extraction/extraction_stages.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/removal/removal.hpp"
#include "tests/installer/engine/extraction/extraction_fixture.hpp"
#include "tests/installer/small_disk.hpp"

namespace setup::testing {
namespace {

// Sets or clears the flag that keeps even root from deleting or changing a file.
bool SetImmutable(const std::filesystem::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

class InstallRecord : public ExtractionSandbox {
 protected:
  // Setup type 503: the first component chosen with three files into a new folder, the
  // second not chosen; the installation folder exists already.
  void InstallTwoComponents() {
    tools::PackedCabinet first, second;
    first.Files = {Packed("A.TXT", "a"), Packed("B.TXT", "b"), Packed("C.TXT", "c")};
    second.Files = {Packed("H.TXT", "h")};
    WritePackage({first, second});
    std::filesystem::create_directories(state.InstallDir);
    AddComponent("<InstallDir>/bin", 3, {{"A.TXT", 0}, {"B.TXT", 0}, {"C.TXT", 0}});
    AddComponent("<InstallDir>/help", 1000, {{"H.TXT", 0}});
    state.Components[1].State = 0;
    state.ProgramFolder = "Demo";
    ASSERT_TRUE(extraction.ExtractPackage(0));
  }
  std::vector<std::uint8_t> Record() {
    const std::string exe = ReadText(Installed("SETUP.EXE"));
    return {exe.begin() + 17, exe.end()};  // behind "installer program"
  }
  void WriteExe(const std::vector<std::uint8_t>& record) {
    WriteFile(Installed("SETUP.EXE"), "installer program" + std::string(record.begin(), record.end()));
  }
  // Reads the record as a removal run does: without a component table.
  int ReadBack(int kind = 2) {
    state.Components.clear();
    state.SetupType = kSetupTypeFirst;
    return ReadInstallRecord(state, kind);
  }
};

TEST_F(InstallRecord, WrittenByTheInstallPassAndReadBack) {
  InstallTwoComponents();
  EXPECT_EQ(Record(), Bytes({0, 0,              // no level made for the installation folder
                             1, 0, 3, 0, 7, 0,  // one level, three files, bits 0-2
                             0xFE, 0xFF,        // -2: not chosen
                             0, 0,              // link word
                             4, 0, 'D', 'e', 'm', 'o', 0xF7, 0x01, 2, 0, 26, 0, 0, 0}));

  state.ProgramFolder.clear();
  ASSERT_EQ(ReadBack(), 0);
  EXPECT_EQ(state.SetupType, kSetupTypeCustom);
  ASSERT_EQ(state.Components.size(), 2u);
  EXPECT_EQ(state.Components[0].State, 1);
  EXPECT_EQ(state.Components[0].DirsCreated, 1);
  EXPECT_EQ(state.Components[0].Size, 3);  // from the component resource
  EXPECT_EQ(state.Components[0].InstalledFiles, (std::vector<std::uint16_t>{3, 7}));
  EXPECT_EQ(state.Components[1].State, 0);
  EXPECT_TRUE(state.Components[1].InstalledFiles.empty());
  EXPECT_EQ(state.ProgramFolder, "Demo");
  EXPECT_FALSE(state.MenuLinks);

  // An add/remove run only marks the installed components.
  state.Components.assign(2, TComponentItem{});
  state.SetupType = kSetupTypeModify;
  ASSERT_EQ(ReadInstallRecord(state, 2), 0);
  EXPECT_EQ(state.InstalledSetupType, kSetupTypeCustom);
  EXPECT_EQ(state.Components[0].State, component_state::kInstalled);
  EXPECT_EQ(state.Components[1].State, 0);
}

// The disk fills up at each file of the pass in turn: the pass ends with the space message and
// without success, and its record counts exactly the files that are whole on the disk, so
// that the removal takes away what was written.
// Cancelled at the space question, the pass takes back what it wrote; done, its record holds
// every file whole.
TEST_F(InstallRecord, ADiskFullAtEachFileInTurnIsTakenBackOnCancel) {
  constexpr std::size_t kFiles = 5, kPage = 4096;
  tools::PackedCabinet cabinet;
  std::vector<std::pair<std::string, std::uint32_t>> list;
  std::vector<std::string> contents;
  for (std::size_t i = 0; i < kFiles; ++i) {
    list.push_back({"F" + std::to_string(i) + ".BIN", 0});
    contents.push_back(std::string((i + 2) * kPage, static_cast<char>('a' + i)));
    cabinet.Files.push_back(Packed(list.back().first, contents.back()));
  }
  WritePackage({cabinet});
  const std::filesystem::path disk = root / "disk";
  state.InstallDir = (disk / "App").string();
  std::size_t before = 0;  // the bytes of the files in front of the one that does not fit
  for (std::size_t full = 0; full <= kFiles; ++full) {
    SCOPED_TRACE("disk full at file " + std::to_string(full));
    // Room for the installer's two copies with the record, and the files in front.
    testing::SmallDisk small(disk, 3 * kPage + before);
    if (!small.Mounted()) GTEST_SKIP() << "a small file system needs root to mount";
    ClearComponents();
    AddComponent("<InstallDir>", 100000, list);
    platform::ScriptedDialogs boxes;
    if (full < kFiles) boxes.answer(platform::box::kIdCancel);
    AnswerWith(state, boxes);
    EXPECT_EQ(extraction.ExtractPackage(0), full == kFiles);
    if (full < kFiles) {
      ASSERT_EQ(boxes.shown().size(), 2u);
      EXPECT_EQ(boxes.shown()[0].text, "There is not enough free space.");
      EXPECT_EQ(boxes.shown()[0].style, platform::box::kRetryCancel | platform::box::kIconError);
      EXPECT_EQ(boxes.shown()[1].text, "The installation was not completed.\nWhat it had copied was removed again.");
      // The folder the pass made went with the files.
      EXPECT_FALSE(std::filesystem::exists(state.InstallDir));
      AnswerWith(state, dialogs);
      before += contents[full].size();
      continue;
    }
    ASSERT_EQ(ReadBack(), 1);  // the installation folder was made
    const auto& bits = state.Components[0].InstalledFiles;
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(bits[0], full);
    for (std::size_t i = 0; i < full; ++i) {
      EXPECT_TRUE(IsFileInstalled(i, bits)) << i;
      EXPECT_TRUE(ReadText(Installed(list[i].first)) == contents[i]) << i;
    }
    // Nothing else is left in the folder: the file that did not fit is not there.
    EXPECT_EQ(platform::listDirectory(state.InstallDir).size(), full + 2);  // and SETUP.EXE, SETUP.DLL
    AnswerWith(state, dialogs);
    if (full < kFiles) before += contents[full].size();
  }
}

TEST_F(InstallRecord, BitSetsAndLinkWord) {
  // 17 files: count and two words; kind 1 loads no sizes; any link word means shortcuts made.
  AddComponent("<InstallDir>", 5, {{"A", 0}});
  AddComponent("<InstallDir>", 5, {{"B", 0}});
  std::vector<std::uint8_t> record = Bytes({2, 0, 0, 0, 17, 0, 0xFF, 0xFF, 0x01, 0, 0xFD, 0xFF, 2, 0, 0, 0, 0xF7, 0x01, 2, 0});
  const auto length = static_cast<std::uint32_t>(record.size() + 4);
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  std::filesystem::create_directories(state.InstallDir);
  WriteExe(record);
  ASSERT_EQ(ReadBack(), 2);
  EXPECT_EQ(state.Components[0].InstalledFiles, (std::vector<std::uint16_t>{17, 0xFFFF, 1}));
  EXPECT_EQ(state.Components[0].Size, 5);
  EXPECT_EQ(state.Components[1].Flags, component_flag::kNoFiles);
  EXPECT_TRUE(state.MenuLinks);
  state.Components.clear();
  EXPECT_EQ(ReadInstallRecord(state, 1, Installed("SETUP.EXE")), 2);
  EXPECT_EQ(state.Components[0].Size, 0);
}

TEST_F(InstallRecord, DamagedRecordsAreRefused) {
  InstallTwoComponents();
  std::vector<std::uint8_t> good = Record();
  good[0] = 3;  // three levels made for the installation folder
  // The levels a following pass carries over: a removal deletes that many empty folders.
  auto carried = [&] { return ReadCreatedLevels(state, Installed("SETUP.EXE"), Installed("SETUP.EXE.new"), Installed("none")); };
  WriteExe(good);
  ASSERT_EQ(carried().InstallDir, 3);
  ASSERT_EQ(carried().Component(0), 1);
  auto changed = [&](std::size_t fromEnd, std::initializer_list<int> values) {
    auto bytes = good;
    std::size_t at = bytes.size() - fromEnd;
    for (int v : values) bytes[at++] = static_cast<std::uint8_t>(v);
    return bytes;
  };
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"no record at all", {}},
      {"setup type 500", changed(8, {0xF4, 0x01})},
      {"setup type 504", changed(8, {0xF8, 0x01})},
      {"length beyond the file", changed(4, {0xFF, 0xFF, 0, 0})},
      {"length too short for the fields", changed(4, {9, 0, 0, 0})},
      {"file count running past the record", changed(good.size() - 4, {0xFF, 0x7F})},
      {"folder longer than the record", changed(14, {9, 0})},
      {"entry below -3", changed(good.size() - 2, {0xF0, 0xFF})},
      {"component count below the nodes", changed(6, {1, 0})},
  };
  for (const auto& [what, record] : cases) {
    WriteExe(record);
    EXPECT_EQ(ReadBack(), -1) << what;
    const CreatedLevels levels = carried();
    EXPECT_EQ(levels.InstallDir, 0) << what;
    EXPECT_EQ(levels.Component(0), 0) << what;
  }
  std::filesystem::remove(Installed("SETUP.EXE"));
  EXPECT_EQ(ReadBack(), -1);
}

// A failed first pass is taken back; when a file it wrote cannot be deleted, the record stays
// and reads, so that a removal can take the rest later.
TEST_F(InstallRecord, FailedPassLeavesAReadableRecord) {
  tools::PackedCabinet first, second;
  first.Files = {Packed("A.TXT", "a")};
  second.Files = {Packed("H.TXT", "h")};
  WritePackage({first, second});
  std::filesystem::create_directories(state.InstallDir);
  WriteFile(Installed("help"), "a file in the way");
  AddComponent("<InstallDir>", 1, {{"A.TXT", 0}});
  AddComponent("<InstallDir>/help", 1, {{"H.TXT", 0}});
  // Once the first cabinet is written (the bar moves), A.TXT can no longer be deleted.
  ASSERT_TRUE(extraction.ExtractPackage(extract::kMeasuringPass));  // the bar's total
  bool immutable = false;
  state.Questions.ProgressShown = [] { return true; };
  extraction.Progress.SetBar = [&](int) {
    if (!immutable && std::filesystem::exists(Installed("A.TXT"))) immutable = SetImmutable(Installed("A.TXT"), true);
  };
  EXPECT_FALSE(extraction.ExtractPackage(0));
  state.Questions.ProgressShown = nullptr;
  extraction.Progress.SetBar = nullptr;
  if (!immutable) GTEST_SKIP() << "the file system keeps no immutable flag here";
  SetImmutable(Installed("A.TXT"), false);
  ASSERT_EQ(ReadBack(), 0);
  EXPECT_EQ(state.Components[0].State, 1);
  EXPECT_EQ(state.Components[0].InstalledFiles, (std::vector<std::uint16_t>{1, 1}));
  EXPECT_EQ(state.Components[1].State, 0);
}

}  // namespace
}  // namespace setup::testing

namespace setup::testing {
namespace {

TEST_F(InstallRecord, RemovalTakesAwayWhatTheStagesInstalled) {
  tools::PackedCabinet cabinet;
  cabinet.Files = {Packed("APP.BIN", "app"), Packed("SHARED.DLL", "lib")};
  WritePackage({cabinet});
  AddComponent("<InstallDir>/bin/x", 6, {{"APP.BIN", 0}, {"SHARED.DLL", file_flag::kShared}});
  const auto stages = InstallExtractionStages(state, extraction.PackagePath.string());
  ASSERT_TRUE(state.Stages.ExtractPackage(state, extract::kMeasuringPass));
  ASSERT_TRUE(state.Stages.ExtractPackage(state, 0));
  EXPECT_EQ(ReadText(Installed("bin/x/APP.BIN")), "app");

  state.Components.clear();
  const int levels = state.Stages.ReadInstallRecord(state, 2);
  ASSERT_EQ(levels, 2);  // opt and Demo were made for the installation folder
  RemoveInstalledFiles(state, 3, levels);
  EXPECT_FALSE(std::filesystem::exists(Installed("bin")));
  EXPECT_FALSE(state.Registry.value(platform::RootKey::LocalMachine,
                                    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                    Installed("bin/x/SHARED.DLL").string()));
}

}  // namespace
}  // namespace setup::testing
