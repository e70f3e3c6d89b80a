#include "installer/engine/removal/removal.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "installer/engine/registration/registration.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/engine/registration/entries_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
using platform::RootKey;
using testing::Node;

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char* kInstallKey = "Software\\Example Works\\Demo\\1.0\\.INSTALL";

Node File(const std::string& name, std::uint32_t flags = 0) { return {flags, name, {}}; }

// Installed-file bits: the count, then one word per 16 files.
std::vector<std::uint16_t> Bits(std::uint16_t count, std::uint16_t word) { return {count, word}; }

class RemovalTest : public testing::EntriesSandbox {
 protected:
  void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    WriteFile(path, "data");
  }
  void SetShared(const fs::path& path, std::uint32_t count) {
    state.Registry.setValue(RootKey::LocalMachine, kSharedDlls, path.string(), platform::dwordValue(count));
  }
  std::optional<std::uint32_t> Shared(const fs::path& path) const {
    const auto value = state.Registry.value(RootKey::LocalMachine, kSharedDlls, path.string());
    return value ? platform::asDword(*value) : std::nullopt;
  }
  void UseRecord(int levels) {
    state.Stages.ReadInstallRecord = [levels](SetupState&, int) { return levels; };
  }
};

TEST_F(RemovalTest, FullRemovalDeletesExactlyTheRecordedFilesAndFolders) {
  // Installed into <root>/opt/Vendor/Demo, of which Vendor and Demo were created; the
  // program component's folder lib/plugins was created below it with two levels.
  state.InstallDir = (root / "opt" / "Vendor" / "Demo").string();
  const fs::path dir = state.InstallDir;
  ResourceMap r;
  r[{kStringResource, 12}] = "Modify";
  r[{kComponentResource, 1}] = testing::Component(0, "<InstallDir>/lib/plugins",
                                                  {File("app.bin"), File("gone.txt"), File("ro.txt", 0x20)}, 100);
  r[{kComponentResource, 2}] = testing::Component(0, "<InstallDir>", {File("readme.txt"), File("blocked.txt")}, 50);
  r[{kComponentResource, 3}] = testing::TreeComponent(7, {
                                                             testing::Value(4, "<InstallDir>/cache", "1"),
                                                             testing::Value(4, (root / "outer" / "cache").string(), "1"),
                                                             testing::Value(4, "<InstallDir>/log.txt", "0"),
                                                             testing::Value(4, "Software\\Demo\\Lists", "FFFFFFFF"),
                                                             testing::Value(4, "<InstallDir>/skipped", "nothex"),
                                                         });
  r[{kShortcutResource, 1}] = testing::ShortcutTableResource(1, {testing::Link{"Demo", "<InstallDir>/app.bin", "", "", "", 1}});
  UseCompanion(r);
  SetNodes({{0, true, 0, 2, 100, Bits(3, 0b111)}, {1, true, 0, 0, 50, Bits(2, 0b01)}, {2, true, 0x80, -1, 0, {}}});
  state.ProgramFolder = "Demo";
  state.DesktopLinks = true;

  Touch(dir / "lib/plugins/app.bin");
  Touch(dir / "lib/plugins/ro.txt");
  platform::setAttributes(dir / "lib/plugins/ro.txt", platform::attribute::kReadOnly);
  Touch(dir / "readme.txt");
  Touch(dir / "SETUP.EXE");
  Touch(dir / "SETUP.DLL");
  Touch(dir / "log.txt");
  fs::create_directories(dir / "cache");
  fs::create_directories(root / "outer" / "cache");
  // A folder the program keeps lists of its own files in.
  const fs::path data = root / "data";
  Touch(data / "FILELIST1.DAT");
  WriteFile(data / "FILELIST1.DAT", "made.txt\r\nsub\r\n../outside.txt\r\n/etc/passwd\r\nmissing.txt\r\nFILELIST1.DAT\r\n");
  Touch(data / "filelist2.dat");
  WriteFile(data / "filelist2.dat", "other.txt\nfilelist2.dat\n");
  Touch(data / "made.txt");
  Touch(data / "other.txt");
  fs::create_directories(data / "sub" / "deeper");
  Touch(root / "outside.txt");
  state.Registry.setValue(RootKey::LocalMachine, "Software\\Demo\\Lists", "Data", platform::stringValue(data.string()));
  RegisterInstallation(state, false, 3);
  ASSERT_TRUE(fs::exists(Programs() + "/Demo/Demo.desktop"));

  UseRecord(2);
  RunRemoval(state, 3);

  EXPECT_FALSE(fs::exists(root / "opt" / "Vendor"));
  EXPECT_TRUE(fs::exists(root / "opt"));
  EXPECT_FALSE(state.RemovalIncomplete);
  EXPECT_TRUE(state.DirsToRemove.empty());
  EXPECT_TRUE(fs::exists(root / "outside.txt"));
  EXPECT_FALSE(fs::exists(root / "outer" / "cache"));  // one level asked for: its parent stays
  EXPECT_TRUE(fs::exists(root / "outer"));
  EXPECT_FALSE(fs::exists(data));
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\Demo\\Lists"));
  EXPECT_FALSE(fs::exists(Programs() + "/Demo"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
  EXPECT_TRUE(state.Registry.subKeys(RootKey::LocalMachine, kAppPathsKey).empty());
}

TEST_F(RemovalTest, FileRulesByKindFlagsAndSharedCounts) {
  struct Case {
    const char* what;
    int kind;
    std::uint32_t flags;
    bool installed;                       // its bit in the record
    std::optional<std::uint32_t> shared;  // SharedDLLs count before
    bool deleted;
    std::optional<std::uint32_t> sharedAfter;
  };
  const Case cases[] = {
      {"recorded file", 3, 0, true, {}, true, {}},
      {"file blocked at install", 3, 0, false, {}, false, {}},
      {"read-only file", 3, 0x20, true, {}, true, {}},
      {"shared, count reaches 0, not ours", 3, 8, false, 1, true, {}},
      {"shared, still used", 3, 8, true, 2, false, 1},
      {"add/remove kind, plain file", 2, 0, true, {}, false, {}},
      {"add/remove kind, modify file", 2, 4, true, {}, true, {}},
  };
  ResourceMap r;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    r[{kComponentResource, static_cast<std::uint32_t>(i + 1)}] =
        testing::Component(0, "<InstallDir>/c" + std::to_string(i), {File("f.bin", c.flags)}, 10);
  }
  UseCompanion(r);
  for (const int kind : {2, 3}) {
    std::vector<NodeSetup> nodes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const fs::path file = fs::path(state.InstallDir) / ("c" + std::to_string(i)) / "f.bin";
      Touch(file);
      if (c.flags & 0x20) platform::setAttributes(file, platform::attribute::kReadOnly);
      if (c.shared) SetShared(file, *c.shared);
      nodes.push_back({static_cast<std::uint16_t>(i), c.kind == kind, 0, 0, 10, Bits(1, c.installed ? 1 : 0)});
    }
    SetNodes(nodes);
    RemoveInstalledFiles(state, kind, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      if (c.kind != kind) continue;
      SCOPED_TRACE(c.what);
      const fs::path file = fs::path(state.InstallDir) / ("c" + std::to_string(i)) / "f.bin";
      EXPECT_EQ(!fs::exists(file), c.deleted);
      EXPECT_EQ(Shared(file), c.sharedAfter);
    }
  }
  // A recorded file that is gone already is no loss.
  state.RemovalIncomplete = false;
  DeleteInstalledFile(state, (root / "never-there").string());
  EXPECT_FALSE(state.RemovalIncomplete);
}

TEST_F(RemovalTest, FolderLevelsAndTheListOfFoldersLeft) {
  fs::create_directories(root / "a" / "b" / "c");
  EXPECT_EQ(RemoveDirectoryLevels(state, (root / "a" / "b" / "c").string(), 2), 2);
  EXPECT_TRUE(fs::exists(root / "a"));
  EXPECT_FALSE(state.RemovalIncomplete);

  Touch(root / "x" / "y" / "keep.txt");
  EXPECT_EQ(RemoveDirectoryLevels(state, (root / "x" / "y").string(), 2), 0);
  EXPECT_TRUE(state.RemovalIncomplete);

  RememberDirectory(state, "/A/Dir");
  RememberDirectory(state, "/a/dir");
  RememberDirectory(state, "/b");
  EXPECT_EQ(state.DirsToRemove, (std::vector<std::string>{"/A/Dir", "/b"}));
  ForgetDirectory(state, "/a/DIR");
  EXPECT_EQ(state.DirsToRemove, (std::vector<std::string>{"/b"}));

  // A tree keeps the folders that still hold files and remembers them.
  state.DirsToRemove.clear();
  Touch(root / "t" / "full" / "f");
  fs::create_directories(root / "t" / "empty" / "inner");
  RemoveDirectoryTree(state, (root / "t").string() + "/");
  EXPECT_FALSE(fs::exists(root / "t" / "empty"));
  EXPECT_EQ(state.DirsToRemove, (std::vector<std::string>{(root / "t" / "full").string(), (root / "t").string()}));
}

TEST_F(RemovalTest, ListedFilesStayInsideTheirFolder) {
  // A list line with a NUL (as in a list written in UTF-16) and a link to a folder outside:
  // neither leads the removal out of the listed folder or round in circles.
  const fs::path data = root / "data";
  fs::create_directories(data / "sub" / "deeper");
  fs::create_directories(root / "outside" / "empty");
  fs::create_directory_symlink(root / "outside", data / "link");
  WriteFile(data / "FILELIST.DAT", std::string("sub\0\n", 5));
  WriteFile(data / "FILELIST2.DAT", std::string("s\0u\0b\0\n\0", 8));
  state.Registry.setValue(RootKey::LocalMachine, "Software\\Demo\\Lists", "Data", platform::stringValue(data.string()));
  RemoveListedFiles(state, "Software\\Demo\\Lists");
  EXPECT_FALSE(fs::exists(data / "sub"));  // the folder's own tree pass takes the empty folders
  EXPECT_TRUE(fs::exists(data / "FILELIST.DAT"));
  EXPECT_TRUE(fs::exists(root / "outside" / "empty"));
}

TEST(RemoverRenames, WininitGetsEachEntryOnceAsTheRestartReadsIt) {
  struct Case {
    std::string before;
    bool withDll;
    std::string after;
  };
  const std::string exePath = "/tmp/ZORPRFD.EXE", dllPath = "/tmp/ZORPRFD.DLL";
  const std::string exe = "NUL=" + exePath, dll = "NUL=" + dllPath;
  const Case cases[] = {
      {"", true, "[Rename]\r\n" + exe + "\r\n" + dll + "\r\n"},
      {"[boot]\r\nshell=x\r\n", true, "[boot]\r\nshell=x\r\n[Rename]\r\n" + exe + "\r\n" + dll + "\r\n"},
      {"[boot]\r\nshell=x", false, "[boot]\r\nshell=x\r\n[Rename]\r\n" + exe + "\r\n"},
      {"[Rename]\r\n" + exe + "\r\n" + dll + "\r\n[boot]\r\n", true, "[Rename]\r\n" + exe + "\r\n" + dll + "\r\n[boot]\r\n"},
      {"[rename]\r\nA=B\r\n[boot]\r\n", true, "[rename]\r\nA=B\r\n" + exe + "\r\n" + dll + "\r\n[boot]\r\n"},
      {"[Rename]\r\n" + exe + "\r\nA=B\r\n", true, "[Rename]\r\n" + exe + "\r\nA=B\r\n" + dll + "\r\n"},
      {"[Rename]\r\n" + exe + "\r\n", false, "[Rename]\r\n" + exe + "\r\n"},
      // Lines that merely begin with an entry name other files.
      {"[Rename]\r\n" + exe + ".old\r\n", false, "[Rename]\r\n" + exe + ".old\r\n" + exe + "\r\n"},
      {"[Rename]\r\n" + exe + "\r\n" + dll + "2\r\n", true, "[Rename]\r\n" + exe + "\r\n" + dll + "2\r\n" + dll + "\r\n"},
      // A header with blanks around it and text behind it opens the section the restart reads.
      {"  [Rename] ; renames\r\nA=B\r\n", true, "  [Rename] ; renames\r\nA=B\r\n" + exe + "\r\n" + dll + "\r\n"},
      // The restart deletes for "NUL" in any letter case, and by the exact file name.
      {"[Rename]\r\nnul=" + exePath + "\r\nNul = " + dllPath + "\r\n", true, "[Rename]\r\nnul=" + exePath + "\r\nNul = " + dllPath + "\r\n"},
      {"[Rename]\r\nNUL=/TMP/zorprfd.exe\r\n", false, "[Rename]\r\nNUL=/TMP/zorprfd.exe\r\n" + exe + "\r\n"},
      // A last line that ends in a lone CR.
      {"[Rename]\r\n" + exe + "\r", true, "[Rename]\r\n" + exe + "\r\n" + dll + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string after = AddRemoverRenames(c.before, exePath, c.withDll ? std::optional<std::string_view>(dllPath) : std::nullopt);
    EXPECT_EQ(after, c.after);
    // The restart carries out each of the remover's deletions exactly once.
    std::vector<std::string> deleted;
    for (const auto& [key, value] : platform::profileSectionEntries(after, "Rename"))
      if (platform::wininitDeletes(key)) deleted.push_back(platform::wininitPathOf(value));
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), exePath), 1);
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), dllPath), c.withDll ? 1 : 0);
  }
}

class StartRemoverTest : public RemovalTest {
 protected:
  void SetUp() override {
    RemovalTest::SetUp();
    UseCompanion({{{kStringResource, 13}, "Remove"}});
    const fs::path installed = root / "inst dir";
    PlaceInstalledInstaller(installed);
    dump = root / "argv";
    setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
    state.Registry.setValue(RootKey::LocalMachine, UninstallKeyPath(state), "DisplayName", platform::stringValue("Demo 1.0"));
  }
  void Register(const char* type) {
    state.Registry.setValue(RootKey::CurrentUser, kInstallKey, "TYPE", platform::stringValue(type));
  }
  // The arguments the started remover saw, after its working folder.
  std::vector<std::string> Started() {
    for (int i = 0; i < 1000 && !fs::exists(dump); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> parts;
    const auto bytes = platform::readWholeFile(dump);
    if (!bytes) return parts;
    std::string part;
    for (std::uint8_t b : *bytes) {
      if (b == 0) parts.push_back(std::exchange(part, std::string()));
      else part += static_cast<char>(b);
    }
    return parts;
  }
  fs::path dump;
};

// The remover's files as the started copy names them: its folder, program and library.
struct RemoverFiles {
  std::string folder, program, library;
};

TEST_F(StartRemoverTest, FullInstallationStartsTheCopyInAFolderOfItsOwnAndSchedulesItsFiles) {
  Register("ADMIN");
  EXPECT_EQ(StartRemover(state, true), 3);
  const std::vector<std::string> started = Started();
  ASSERT_EQ(started.size(), 5u);
  // Started in a new folder of the temporary folder that no one else may enter; its working
  // folder is that folder.
  const RemoverFiles remover{started[0], started[1], (fs::path(started[0]) / "ZORPRFD.DLL").string()};
  EXPECT_EQ(fs::path(remover.folder).parent_path(), fs::canonical(state.TempDir));
  EXPECT_TRUE(fs::path(remover.folder).filename().string().starts_with("ZORPRFD-"));
  EXPECT_EQ(remover.program, (fs::path(remover.folder) / "ZORPRFD.EXE").string());
  EXPECT_EQ(fs::status(remover.folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(remover.library).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::vector<std::string>(started.begin() + 2, started.end()),
            (std::vector<std::string>{"ZORPREMOVE", state.SupportDir, std::to_string(platform::currentProcessId())}));
  EXPECT_EQ(platform::readWholeFile(remover.library), platform::readWholeFile(state.SupportDir + "/SETUP.DLL"));
  EXPECT_TRUE(IsRemoverCopy(state, remover.program));
  EXPECT_FALSE(IsRemoverCopy(state, state.ProgramPath));
  // The uninstall entry stays until the remover has read the record.
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
  // The folder's lock goes with them, before the folder.
  const std::string lock = (fs::path(remover.folder) / platform::kFolderLockName).string();
  const std::vector<std::pair<std::string, std::string>> renames{
      {remover.program, ""}, {remover.library, ""}, {lock, ""}, {remover.folder, ""}};
  EXPECT_EQ(platform::pendingRenames(state.Registry), renames);
  EXPECT_TRUE(dialogs.shown().empty());

  // Started on the 9x family: WININIT.INI deletes each run's files and folder, once each.
  state.Settings.family = platform::Family::Win9x;
  fs::create_directories(state.Settings.folders.windows);
  std::vector<std::pair<std::string, std::string>> listed;
  for (int run = 0; run < 2; ++run) {
    fs::remove(dump);
    EXPECT_EQ(StartRemover(state, true), 3);
    const std::vector<std::string> again = Started();  // and done writing before the sandbox goes
    ASSERT_EQ(again.size(), 5u);
    EXPECT_NE(again[0], remover.folder);
    for (const std::string& path : {again[1], (fs::path(again[0]) / "ZORPRFD.DLL").string(),
                                    (fs::path(again[0]) / platform::kFolderLockName).string(), again[0]})
      listed.emplace_back("NUL", path);
  }
  EXPECT_EQ(platform::readProfileSection(platform::wininitPath(state.Settings), "Rename"), listed);
}

TEST_F(StartRemoverTest, LowerLevelsRemoveInProcess) {
  // No registration and a program without a record: the uninstall entry stays.
  const std::string installed = state.ProgramPath;
  state.ProgramPath = (root / "plain").string();
  WriteFile(state.ProgramPath, "no record");
  EXPECT_EQ(StartRemover(state, true), 1);
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
  state.ProgramPath = installed;
  Register("SYSTEM");
  state.InstallDir.clear();
  EXPECT_EQ(StartRemover(state, true), 2);
  EXPECT_EQ(state.InstallDir, state.SupportDir);
  // The entry goes when the removal has read the record.
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
  EXPECT_EQ(platform::listDirectory(state.TempDir), std::vector<std::string>());
  EXPECT_TRUE(platform::pendingRenames(state.Registry).empty());
}

TEST_F(StartRemoverTest, ARemoverThisRunDidNotPlaceIsNeverStarted) {
  const std::string remover = state.TempDir + "ZORPRFD.EXE";
  EXPECT_EQ(StartRemover(state, false), 0);  // not there: nothing to clean up, nothing said
  EXPECT_TRUE(dialogs.shown().empty());
  // Left by another run, whoever could change it: not started, and nothing is said.
  CopyFile(state.ProgramPath, remover);
  for (const fs::perms mode : {fs::perms::all, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec}) {
    fs::permissions(remover, mode);
    EXPECT_EQ(StartRemover(state, false), 0);
    state.TempDir.clear();  // started before the folders are gathered: the same place
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(dump));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(platform::pendingRenames(state.Registry).empty());
  // Copied by the installer itself, into a folder of its own: that one is started.
  Register("ADMIN");
  EXPECT_EQ(StartRemover(state, true), 3);
  EXPECT_NE(Started().at(1), remover);
  EXPECT_EQ(Started().at(2), "ZORPREMOVE");
}

// Started from the downloaded package (whose program carries no record), the removal goes by
// the installed installer that the uninstall entry starts; with none that carries a record,
// nothing changes and the user is told.
TEST_F(StartRemoverTest, FromThePackageTheInstalledInstallersRecordIsUsedOrNothingChanges) {
  const fs::path package = root / "download";
  fs::create_directories(package);
  CopyFile(std::string(VEMORA_BIN_DIR) + "/setup_platform_argv_dump", package / "setup");
  WriteFile(package / "setup.DLL", "package companion");
  const std::string installed = state.ProgramPath;
  state.ProgramPath = (package / "setup").string();
  state.SupportDir = package.string();
  state.InstallDir = package.string();
  state.Registry.setValue(RootKey::LocalMachine, UninstallKeyPath(state), "UninstallString",
                          platform::stringValue("\"" + installed + "\" ZORPREMOVE"));
  for (const char* type : {"ADMIN", "SYSTEM"}) {
    SCOPED_TRACE(type);
    Register(type);
    fs::remove(dump);
    EXPECT_EQ(StartRemover(state, true), std::string(type) == "ADMIN" ? 3 : 2);
    EXPECT_EQ(state.InstallDir, fs::path(installed).parent_path().string());
    EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
    if (std::string(type) == "ADMIN") {
      const std::vector<std::string> started = Started();
      ASSERT_EQ(started.size(), 5u);
      EXPECT_EQ(started[3], fs::path(installed).parent_path().string());
      EXPECT_EQ(platform::readWholeFile(started[1]), platform::readWholeFile(installed));
      EXPECT_EQ(platform::readWholeFile(fs::path(started[0]) / "ZORPRFD.DLL"),
                platform::readWholeFile(fs::path(installed).parent_path() / "SETUP.DLL"));
    }
  }
  EXPECT_TRUE(dialogs.shown().empty());

  // The installed installer is gone (or carries no record): nothing changes, and it is said.
  fs::remove(installed);
  for (const char* type : {"ADMIN", "SYSTEM"}) {
    Register(type);
    fs::remove(dump);
    const auto renames = platform::pendingRenames(state.Registry);
    const auto temp = platform::listDirectory(state.TempDir);
    EXPECT_EQ(StartRemover(state, true), kRemovalStopped);
    EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
    EXPECT_TRUE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
    EXPECT_EQ(platform::pendingRenames(state.Registry), renames);
    EXPECT_EQ(platform::listDirectory(state.TempDir), temp);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_NE(dialogs.shown().back().text.find("Nothing was removed."), std::string::npos);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(dump));
}

TEST_F(StartRemoverTest, TheRemoverDeletesItsOwnFilesAndFolderWhileItRuns) {
  platform::PrivateFolder folder;
  ASSERT_EQ(folder.create(state.TempDir, kRemoverFolderPrefix), platform::error::kSuccess);
  const std::string remover = (folder.path() / "ZORPRFD.EXE").string();
  const std::string library = (folder.path() / "ZORPRFD.DLL").string();
  ASSERT_EQ(folder.copyIn("/bin/sleep", "ZORPRFD.EXE", 0700), platform::error::kSuccess);
  WriteFile(library, "companion");
  for (const std::string& path : {remover, library, folder.path().string()}) platform::moveFileAtRestart(state.Registry, path, "");
  ASSERT_EQ(platform::startDetached({remover, "3"}, state.TempDir), platform::error::kSuccess);
  for (int i = 0; i < 500 && !platform::isInUse(remover); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(platform::isInUse(remover));
  // An installed installer never deletes itself, nor does a copy outside a folder of its own.
  RemoveOwnCopy(state);
  const std::string loose = state.TempDir + "ZORPRFD.EXE";
  CopyFile("/bin/sleep", loose);
  state.ProgramPath = loose;
  RemoveOwnCopy(state);
  EXPECT_TRUE(fs::exists(remover));
  EXPECT_TRUE(fs::exists(loose));
  state.ProgramPath = remover;
  RemoveOwnCopy(state);
  EXPECT_FALSE(fs::exists(folder.path()));
  EXPECT_TRUE(platform::pendingRenames(state.Registry).empty());
}

TEST_F(RemovalTest, MissingRecordRemovesNothing) {
  UseCompanion({});
  SetNodes({{0, true, 0, 0, 10, Bits(1, 1)}});
  Touch(fs::path(state.InstallDir) / "SETUP.EXE");
  state.Registry.setValue(RootKey::CurrentUser, kInstallKey, "TYPE", platform::stringValue("ADMIN"));
  state.Registry.setValue(RootKey::LocalMachine, UninstallKeyPath(state), "DisplayName", platform::stringValue("Demo 1.0"));
  UseRecord(-1);
  RunRemoval(state, 3);
  EXPECT_TRUE(fs::exists(fs::path(state.InstallDir) / "SETUP.EXE"));
  EXPECT_TRUE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
  // With the record read, the removal takes the uninstall entry away.
  UseRecord(0);
  RunRemoval(state, 3);
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
}
}  // namespace
}  // namespace setup
