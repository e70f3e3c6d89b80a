// The main procedure: companion library, the runs by command line, folders, and the hand-over
// to the page machine and back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "installer/ui/run_setup.hpp"
#include "platform/installer/errors.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/ui/window_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
namespace box = platform::box;

// The folder holding the prebuilt demo libraries, taken from the build-time macro VEMORA_BIN_DIR;
// UseDemo and the damaged-resource test both read from it.
const fs::path kBin = VEMORA_BIN_DIR;

// Each stage and page hook in state is swapped for a lambda that appends a tag to calls, so a test
// checks which stages RunSetup reached and in what order; endPage, endOptions and removerResult
// steer what the stubs hand back.
class RunSetupTest : public testing::WindowSandbox {
 protected:
  void SetUp() override {
    // The base SetUp runs before root is read to build the program path below.
    WindowSandbox::SetUp();
    // Tests pass this path to RunSetup as the running program; their expected messages name
    // root/setup.DLL, the library beside it.
    program = (root / "setup").string();
    // Every stage records its call; the page machine ends the loop on the page the test gives.
    state.Pages.NextDlg = [this](SetupUiState& s, QWidget* owner) {
      // The tag keeps PageNo as it was on entry (the install run expects "NextDlg -2"), before the
      // stub overwrites it.
      calls.push_back("NextDlg " + std::to_string(s.PageNo));
      EXPECT_EQ(owner, s.MainWindow);
      // The test picks the page the run ends on and the finish choice; RunSetup then acts on them
      // once the loop has ended.
      s.PageNo = endPage;
      s.FinishOptions = endOptions;
      EndLoop();
    };
    state.Stages.CheckPreviousInstall = [this](SetupState&) {
      calls.push_back("CheckPreviousInstall");
      // Always true; the install test expects NextDlg to follow this call.
      return true;
    };
    state.Stages.InitProgramFolder = [this](SetupState&) { calls.push_back("InitProgramFolder"); };
    state.Stages.BuildComponentTable = [this](SetupState&) { calls.push_back("BuildComponentTable"); };
    state.Pages.LoadStatePictures = [this](SetupUiState&, bool strip) {
      // The flag is recorded because removal and maintenance runs expect "LoadStatePictures strip"
      // while the install run expects the plain form.
      calls.push_back(strip ? "LoadStatePictures strip" : "LoadStatePictures");
    };
    state.Stages.StartRemover = [this](SetupState&, bool copy) {
      calls.push_back(copy ? "StartRemover copy" : "StartRemover");
      // removerResult decides what RunSetup does next: in the uninstall cases 3 ends the run after
      // this call, while 1 goes on to RunRemoval.
      return removerResult;
    };
    state.Pages.RunRemovalWithProgress = [this](SetupUiState& s, int kind) {
      // Records the removal kind and the InstallDir at that moment, e.g. "RunRemoval 3 /opt/Demo",
      // so a test checks both.
      calls.push_back("RunRemoval " + std::to_string(kind) + " " + s.InstallDir);
    };
    state.Pages.LaunchSelectedPrograms = [this](SetupUiState&) { calls.push_back("LaunchSelectedPrograms"); };
  }

  // The pages end the message loop once it runs (a page is closed from within the loop).
  static void EndLoop() {
    // A zero-delay timer fires only once an event loop handles events; QCoreApplication::exit does
    // nothing while no loop runs, so calling it straight from NextDlg would be lost.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  }

  // Puts a prebuilt library where RunSetup looks for it, as setup.DLL beside program.
  void UseDemo(const char* library) { CopyFile(kBin / library, root / "setup.DLL"); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    // Joining caption and text as "caption: text" lets one comparison check both.
    for (const auto& shown : dialogs.shown()) texts.push_back(shown.caption + ": " + shown.text);
    return texts;
  }

  std::string program;
  std::vector<std::string> calls;
  // Defaults for the NextDlg stub; removerResult is what the StartRemover stub returns.
  int endPage = 13;
  unsigned endOptions = 0;
  int removerResult = 0;
};

TEST_F(RunSetupTest, MissingOrDamagedLibraryIsReportedAndEndsTheRun) {
  // No setup.DLL exists in root yet, so the load fails and the run returns 1.
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", "/media/cd/pkg"}), 1);
  const std::string library = (root / "setup.DLL").string();
  // One box: what could not be done, the library and why; not the system's text or the path
  // alone.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Setup: Setup cannot load its library:\n" + library + "\n\n" +
                                               platform::systemErrorText(platform::error::kFileNotFound)}));
  // Even a failed load ends with the plain StartRemover call, and no main window is left behind.
  EXPECT_EQ(calls, std::vector<std::string>{"StartRemover"});
  EXPECT_EQ(state.MainWindow, nullptr);

  // A file that exists but is no library gives the same opening lines, with a reason that names
  // the missing resource archive.
  WriteFile(root / "setup.DLL", "not a library");
  platform::ScriptedDialogs second;
  // A fresh ScriptedDialogs so the first run's box is not counted again.
  state.Dialogs = &second;
  EXPECT_EQ(RunSetup(state, program, {}), 1);
  ASSERT_EQ(second.shown().size(), 1u);
  EXPECT_TRUE(second.shown()[0].text.starts_with("Setup cannot load its library:\n" + library + "\n\n"));
  EXPECT_NE(second.shown()[0].text.find("no resource archive"), std::string::npos);
}

TEST_F(RunSetupTest, LibraryThatCannotBeReadEndsTheRunWithTheReason) {
  // Reading a folder fails with EISDIR, and its system text is what the box must show.
  fs::create_directories(root / "setup.DLL");  // a folder where the library should be
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", "/media/cd/pkg"}), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Setup: Setup cannot load its library:\n" + (root / "setup.DLL").string() +
                                               "\n\n" + platform::systemErrorText(platform::fromErrno(EISDIR))}));
  EXPECT_EQ(state.MainWindow, nullptr);
}

TEST_F(RunSetupTest, DamagedRegistryStoreIsNamedAtTheStart) {
  // 50 000 nested keys in 100 KB: beyond what a store holds.
  std::string nested = "setup-registry 1\nK :";
  // Each "a\" part is two bytes, so 50000 parts make 100000 bytes in one key path.
  for (int i = 0; i < 50000; ++i) nested += "a\\";
  nested += "\nend 1\n";
  // The store for LocalMachine is written before RunSetup, so the damage is found as the run
  // starts and it returns 1.
  const fs::path store = state.Registry.fileOf(platform::RootKey::LocalMachine);
  fs::create_directories(store.parent_path());
  WriteFile(store, nested);
  EXPECT_EQ(RunSetup(state, program, {}), 1);
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown()[0].text, "The registry store file is damaged and is left as it is:\n" + store.string());
}

TEST_F(RunSetupTest, DamagedResourceFoundDuringTheRunEndsItWithTheReason) {
  // The default folder names a component whose resource is cut short; the code is the demo's.
  std::ifstream in(kBin / "demo-setup.DLL", std::ios::binary);
  const std::string demo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The archive length is three bytes at 16, 15 and 14 from the end, least significant first;
  // bytes 0x10, 0x02, 0x00 would give 0x0210 = 528.
  const std::size_t archiveLength = static_cast<unsigned char>(demo[demo.size() - 16]) |
                                    static_cast<unsigned char>(demo[demo.size() - 15]) << 8 |
                                    static_cast<unsigned char>(demo[demo.size() - 14]) << 16;
  // code is the demo library with its trailing archive cut off.
  const std::string code = demo.substr(0, demo.size() - archiveLength);
  ResourceMap resources{{{kStringResource, 0}, "Demo"},
                        {{kStringResource, 6}, "/[Program]/x"},
                        {{101, 1}, std::string("\x10\x00\x00\x00\x07Prog", 9)}};
  // The checksum covers the very code that is written, so the fault reported is the component
  // resource and not the code.
  AddCodeChecksum(resources, code);
  WriteFile(root / "setup.DLL", code + WriteResourceArchive(resources));
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", "/media/cd/PKG.EXE"}), 1);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "component resource is truncated\n\n" + (root / "setup.DLL").string());
  EXPECT_EQ(state.MainWindow, nullptr);
  // Unlike a missing library, no stage runs here, not even StartRemover.
  EXPECT_TRUE(calls.empty());
}

TEST_F(RunSetupTest, LineOfNoFormIsRefusedWithoutWindowOrStages) {
  UseDemo("demo-setup.DLL");
  // "ZORPFINST" without its source path is refused: the invalid-parameter text, a blank line, then
  // the line as given.
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST"}), 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Setup: " + platform::systemErrorText(platform::error::kInvalidParameter) +
                                              "\n\nZORPFINST"});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(state.MainWindow, nullptr);
}

TEST_F(RunSetupTest, RemovalFromTheUninstallEntryAsksFirst) {
  UseDemo("demo-setup.DLL");
  const struct {
    int answer;
    int removerResult;
    std::vector<std::string> calls;
  } cases[] = {
      {box::kIdCancel, 0, {}},
      {box::kIdNo, 0, {}},
      {box::kIdYes, 3, {"StartRemover copy"}},
      {box::kIdYes, 1, {"StartRemover copy", "LoadStatePictures strip", "RunRemoval 1 " + root.string()}},
  };
  for (const auto& c : cases) {
    platform::ScriptedDialogs scripted;
    scripted.answer(c.answer);
    state.Dialogs = &scripted;
    calls.clear();
    removerResult = c.removerResult;
    // The exit code is 0 in every case, cancelling included.
    EXPECT_EQ(RunSetup(state, program, {"ZORPREMOVE"}), 0);
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].caption, "Remove");
    EXPECT_EQ(scripted.shown()[0].text, "Remove Demo and all of its components?");
    EXPECT_EQ(scripted.shown()[0].style, box::kYesNoCancel | box::kIconQuestion);
    EXPECT_EQ(calls, c.calls) << c.answer;
    EXPECT_EQ(state.MainWindow, nullptr);
  }
}

TEST_F(RunSetupTest, RemoverCopyWaitsForTheProcessThenRemoves) {
  UseDemo("demo-setup.DLL");
  // A process id that no process has: nothing to wait for.
  EXPECT_EQ(RunSetup(state, program, {"ZORPREMOVE", "/opt/Demo", "4194304"}), 0);
  // With a folder and a process id on the line, the Remove question is skipped and removal kind 3
  // runs on the folder given.
  EXPECT_EQ(calls, (std::vector<std::string>{"LoadStatePictures strip", "RunRemoval 3 /opt/Demo"}));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(state.MainWindow, nullptr);
}

TEST_F(RunSetupTest, RemoverKeepsItsOwnFilesThatWaitForTheRestart) {
  // The remover's two files are scheduled for deletion before it starts; the restart work
  // done at its start leaves them (and the rest of the list) for a later start.
  UseDemo("demo-setup.DLL");
  WriteFile(program, "remover");
  WriteFile(root / "stale", "left over");
  for (const std::string& path : {program, (root / "setup.DLL").string(), (root / "stale").string()})
    platform::moveFileAtRestart(state.Registry, path, "");
  EXPECT_EQ(RunSetup(state, program, {"ZORPREMOVE", "/opt/Demo", "4194304"}), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"LoadStatePictures strip", "RunRemoval 3 /opt/Demo"}));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(fs::exists(program));
  EXPECT_TRUE(fs::exists(root / "setup.DLL"));
  // Only the file outside the remover's own pair is deleted by the restart work at the start.
  EXPECT_FALSE(fs::exists(root / "stale"));
  // The remover's two entries stay pending, in the order they were added.
  EXPECT_EQ(platform::pendingRenames(state.Registry),
            (std::vector<std::pair<std::string, std::string>>{{program, ""}, {(root / "setup.DLL").string(), ""}}));
}

TEST_F(RunSetupTest, InstallRunGathersFoldersAndHandsOverToThePages) {
  UseDemo("demo-setup.DLL");
  endOptions = 1;  // the finish page chose a program to start
  // SrcDir becomes the folder of the package path, "/media/cd".
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", "/media/cd/PKG.EXE"}), 0);
  // LaunchSelectedPrograms appears because endOptions is 1; StartRemover comes last.
  EXPECT_EQ(calls, (std::vector<std::string>{"InitProgramFolder", "BuildComponentTable", "LoadStatePictures", "CheckPreviousInstall",
                                             "NextDlg -2", "LaunchSelectedPrograms", "StartRemover"}));
  EXPECT_EQ(state.SrcDir, "/media/cd");
  // SupportDir is the folder of program, which is root.
  EXPECT_EQ(state.SupportDir, root.string());
  EXPECT_EQ(state.ProductName, "Demo");
  // The suffix keeps its leading space.
  EXPECT_EQ(state.VersionSuffix, " 1.0");
  EXPECT_FALSE(state.RestartNeeded);
  EXPECT_EQ(state.WindowOptions, 0);
  const platform::SpecialFolders& folders = state.Settings.folders;
  EXPECT_EQ(state.ProgramFilesDir, folders.programFiles);
  // The install folder joins Program Files with the library's default folder.
  EXPECT_EQ(state.InstallDir, folders.programFiles + "/Demo/Suite");
  EXPECT_EQ(state.CommonFilesDir, folders.commonFiles);
  EXPECT_EQ(state.FontDir, folders.fonts);
  EXPECT_EQ(state.DesktopDir, folders.desktop);
  EXPECT_EQ(state.ProgramsDir, folders.programs);
  EXPECT_EQ(state.WinDir, folders.windows);
  EXPECT_EQ(state.TempDir, folders.temp);
  EXPECT_EQ(state.WinSys16Dir, folders.system);
  // WinSys16Dir is the system folder itself, and WinSysDir is that folder without its trailing
  // "32".
  EXPECT_EQ(state.WinSysDir + "32", folders.system);
  EXPECT_FALSE(state.UserName.empty());
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(RunSetupTest, DeclinedInstallFolderEndsSilently) {
  UseDemo("demo-plain.DLL");
  // The run returns 0 with no stage and no box.
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", "/media/cd/PKG.EXE"}), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(state.RestartNeeded);  // the plain library has string 16
}

TEST_F(RunSetupTest, FinishRunDeletesItsRunValueAndSkipsThePreviousInstallCheck) {
  UseDemo("demo-setup.DLL");
  // Two run entries; only the one for this product must be deleted.
  ASSERT_EQ(platform::setRunEntry(state.Registry, state.Settings, "Demo-Setup", "\"setup\" ZORPFINISH \"/opt/Demo\""),
            platform::error::kSuccess);
  ASSERT_EQ(platform::setRunEntry(state.Registry, state.Settings, "Other-Setup", "other"), platform::error::kSuccess);
  endPage = 12;
  endOptions = 0;  // restart later
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINISH", "/opt/Demo"}), 0);
  // Only NextDlg runs, entered on page 12: no CheckPreviousInstall and no LoadStatePictures.
  EXPECT_EQ(calls, std::vector<std::string>{"NextDlg 12"});
  // InstallDir comes from the folder on the command line.
  EXPECT_EQ(state.InstallDir, "/opt/Demo");
  EXPECT_FALSE(state.Registry.value(platform::RootKey::LocalMachine, platform::kRunKey, "Demo-Setup"));
  EXPECT_TRUE(state.Registry.value(platform::RootKey::LocalMachine, platform::kRunKey, "Other-Setup"));
}

TEST_F(RunSetupTest, MaintenanceRunEndsByTheChoiceOnItsLastPage) {
  UseDemo("demo-setup.DLL");
  const struct {
    int endPage;
    unsigned options;
    int removerResult;
    std::vector<std::string> calls;
  } cases[] = {
      {13, 0, 0, {"LoadStatePictures strip", "NextDlg 13"}},
      {13, 2, 0, {"LoadStatePictures strip", "NextDlg 13", "LaunchSelectedPrograms"}},
      {14, 2, 3, {"LoadStatePictures strip", "NextDlg 13", "StartRemover copy"}},
      {14, 2, 2, {"LoadStatePictures strip", "NextDlg 13", "StartRemover copy", "RunRemoval 2 " + root.string()}},
      // Modify: with a program-folder page, no product key and a Programs folder, the pages
      // start again after page 7.
      {14, 1, 0, {"LoadStatePictures strip", "NextDlg 13", "NextDlg 7", "LaunchSelectedPrograms"}},
  };
  for (const auto& c : cases) {
    calls.clear();
    endPage = c.endPage;
    endOptions = c.options;
    removerResult = c.removerResult;
    // A fresh SetupUiState each case, so nothing such as PageNo or ModifyRun carries over from the
    // previous run; settings, registry and hooks are copied from the fixture.
    SetupUiState run;
    run.Settings = state.Settings;
    run.Registry = state.Registry;
    run.Dialogs = &dialogs;
    run.Stages = state.Stages;
    run.Pages = state.Pages;
    if (c.options == 1) {
      // The modified run ends on the finish page with a program to start.
      run.Pages.NextDlg = [this, &run](SetupUiState& s, QWidget*) {
        calls.push_back("NextDlg " + std::to_string(s.PageNo));
        // ModifyRun must be set only on the second call, which enters on page 7; the first call
        // leaves page 14 and the second ends on 13.
        EXPECT_EQ(s.ModifyRun, s.PageNo == 7);
        s.PageNo = s.ModifyRun ? 13 : 14;
        s.FinishOptions = 1;
        EndLoop();
      };
    }
    // No arguments make this a maintenance run.
    EXPECT_EQ(RunSetup(run, program, {}), 0);
    EXPECT_EQ(calls, c.calls) << c.endPage << " " << c.options;
    // InstallDir is root in each case.
    EXPECT_EQ(run.InstallDir, root.string());
  }
}

}  // namespace
}  // namespace setup
