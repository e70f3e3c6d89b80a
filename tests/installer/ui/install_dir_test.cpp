// The installation folder: its default, the same-product test and the folder check.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QLabel>

#include <cstdlib>

#include "installer/companion/component_resource.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/install_dir.hpp"
#include "installer/ui/messages.hpp"
#include "installer/ui/pages/page.hpp"
#include "platform/installer/files.hpp"
#include "tests/installer/companion_fixture.hpp"
#include "tests/installer/ui/window_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
namespace box = platform::box;
using testing::MakeCompanion;

// Folder of the built test libraries; demo-setup.DLL and demo-plain.DLL are loaded from it below.
const fs::path kBin = VEMORA_BIN_DIR;

// Adds to the window sandbox a companion library built from resources, and a recorder that stands
// in for the measuring pass so its calls can be counted.
class InstallDirTest : public testing::WindowSandbox {
 protected:
  // emplace leaves a key the caller already set, so a case's own string 0, 1 or 2 wins over these
  // defaults. The map is kept in companionResources so an installed copy of the same library can
  // be written later.
  void UseCompanion(ResourceMap resources) {
    resources.emplace(ResourceKey{kStringResource, 0}, "Demo");
    resources.emplace(ResourceKey{kStringResource, 1}, "1.0");
    resources.emplace(ResourceKey{kStringResource, 2}, "Example Works");
    // Formats the shown texts are compared against: 1026 with the path "/x" gives "The folder /x
    // cannot be used."
    resources.emplace(ResourceKey{kStringResource, 1025}, "%s needs long names.");
    resources.emplace(ResourceKey{kStringResource, 1026}, "The folder %s cannot be used.");
    resources.emplace(ResourceKey{kStringResource, 1027}, "Create the folder?");
    resources.emplace(ResourceKey{kStringResource, 1030}, "No installation here.");
    resources.emplace(ResourceKey{kStringResource, 1031}, "Installed already. Use \"%s\"?");
    companionResources = resources;
    state.CompanionLib = MakeCompanion(resources);
    state.ProductName = "Demo";
  }
  // Records the measuring passes asked for.
  void RecordExtraction(bool answer = true) {
    // Each call appends its flags and the SelectionMask at the moment of the call, so the two
    // vectors stay parallel. It returns `answer`, so a test can make the pass fail.
    state.Stages.ExtractPackage = [this, answer](SetupState& s, unsigned flags) {
      extractions.push_back(flags);
      masks.push_back(s.SelectionMask);
      return answer;
    };
  }
  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : dialogs.shown()) texts.push_back(shown.text);
    return texts;
  }

  // Last map given to UseCompanion; WriteResourceArchive of it makes an installed library with the
  // same resources.
  ResourceMap companionResources;
  std::vector<unsigned> extractions;
  std::vector<std::uint16_t> masks;
};

// String 6 gives the default. One trailing separator is dropped ("/opt/Demo//" keeps one),
// "<TempDir>" expands to TempDir ("/tmp/" + "Demo"), "/" stays whole, and an empty or absent
// string falls back to SrcDir.
TEST_F(InstallDirTest, DefaultFolderFromTheLibraryAndItsExport) {
  const struct {
    std::optional<std::string> folder;  // string 6
    std::string installDir;
  } cases[] = {
      {"/opt/Demo/", "/opt/Demo"},
      {"/opt/Demo//", "/opt/Demo/"},
      {"<TempDir>Demo", "/tmp/Demo"},
      {"/", "/"},
      {"", "/media/cd"},
      {std::nullopt, "/media/cd"},
  };
  // InstallDir is cleared each time because InitInstallDir leaves an already set folder alone.
  for (const auto& c : cases) {
    ResourceMap resources;
    // The nullopt case leaves string 6 out entirely, unlike the empty string.
    if (c.folder) resources[{kStringResource, 6}] = *c.folder;
    UseCompanion(resources);
    state.InstallDir.clear();
    state.SrcDir = "/media/cd";
    state.TempDir = "/tmp/";
    EXPECT_TRUE(InitInstallDir(state));
    EXPECT_EQ(state.InstallDir, c.installDir) << c.folder.value_or("(none)");
  }
  // Already set: left alone.
  state.InstallDir = "/chosen";
  EXPECT_TRUE(InitInstallDir(state));
  EXPECT_EQ(state.InstallDir, "/chosen");

  // The demo library's export adds "/Suite/" and expands; the plain one declines.
  state.CompanionLib = CompanionLibrary::Load(kBin / "demo-setup.DLL");
  state.InstallDir.clear();
  state.ProgramFilesDir = "/home/u/.local/opt";
  EXPECT_TRUE(InitInstallDir(state));
  // The export's result ends without a separator, as in the first case: "/home/u/.local/opt" +
  // "/Demo" + "/Suite".
  EXPECT_EQ(state.InstallDir, "/home/u/.local/opt/Demo/Suite");
  state.CompanionLib = CompanionLibrary::Load(kBin / "demo-plain.DLL");
  state.InstallDir.clear();
  // When the export declines there is no fallback to SrcDir: the call fails and InstallDir stays
  // empty.
  EXPECT_FALSE(InitInstallDir(state));
  EXPECT_EQ(state.InstallDir, "");
}

// Compares strings 0, 1 and 2 with those UseCompanion set ("Demo", "1.0", "Example Works"). The
// match is exact: case counts ("demo"), a longer company differs, and an empty company differs.
TEST_F(InstallDirTest, SameProductNeedsEqualNameVersionAndCompany) {
  UseCompanion({});
  const struct {
    std::string name, version, company;
    bool same;
  } cases[] = {
      {"Demo", "1.0", "Example Works", true},
      {"Demo", "1.1", "Example Works", false},
      {"demo", "1.0", "Example Works", false},
      {"Demo", "1.0", "Example Works Ltd", false},
      {"Demo", "1.0", "", false},
  };
  for (const auto& c : cases) {
    const CompanionLibrary other = MakeCompanion(
        {{{kStringResource, 0}, c.name}, {{kStringResource, 1}, c.version}, {{kStringResource, 2}, c.company}});
    EXPECT_EQ(IsSameProduct(state, other), c.same) << c.name << " " << c.version << " " << c.company;
  }
}

TEST_F(InstallDirTest, PathChecksRefuseWithTheirMessages) {
  UseCompanion({{{kStringResource, 11}, "x"}});
  fs::create_directories(root / "exists");
  fs::create_directories(root / "locked");
  fs::create_directories(root / "home");
  // HOME is pointed into the sandbox so "~" expands to root/home; the old value is put back at the
  // end.
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", (root / "home").c_str(), 1);
  WriteFile(root / "file", "x");
  // Read-only attribute on a folder: neither it nor anything below it may be chosen.
  ASSERT_EQ(platform::setAttributes(root / "locked", platform::attribute::kReadOnly | platform::attribute::kDirectory),
            platform::error::kSuccess);
  const std::string r = root.string();
  // A path of 600 bytes in names the file system holds: more than the installer's texts hold.
  std::string tooLong = r;
  while (tooLong.size() < 600) tooLong += "/" + std::string(99, 'l');
  // changedByUser decides whether a folder that does not exist yet needs a question. answers are
  // queued for those boxes, and an empty installDir means the path is refused.
  const struct {
    std::string path;
    bool changedByUser;
    std::vector<int> answers;
    std::string installDir;  // empty: refused
    std::vector<std::string> shown;
  } cases[] = {
      {r + "/exists", false, {}, r + "/exists", {}},
      {r + "/exists/", false, {}, r + "/exists", {}},
      {r + "/new/deeper", false, {}, r + "/new/deeper", {}},  // proposed folder: no question
      {r + "/new", true, {box::kIdYes}, r + "/new", {"Create the folder?"}},
      {r + "/new", true, {box::kIdNo}, "", {"Create the folder?"}},
      {r + "/new", true, {box::kIdCancel}, "", {"Create the folder?"}},
      {r + "/exists", true, {}, r + "/exists", {}},  // exists: nothing to create
      {r + "/locked", false, {}, "", {"The folder " + r + "/locked cannot be used."}},
      // Nothing can be made inside a read-only folder: refused now, not when installing.
      {r + "/locked/new", false, {}, "", {"The folder " + r + "/locked/new cannot be used."}},
      {r + "/file", false, {}, "", {"The folder " + r + "/file cannot be used."}},
      {r + "/file/sub", false, {}, "", {"The folder " + r + "/file/sub cannot be used."}},
      {"relative/app", false, {}, "", {"The folder relative/app cannot be used."}},
      {"", false, {}, "", {"The folder  cannot be used."}},
      // The folder the installation will name: levels "." and ".." taken out (no empty "x"
      // made on the way), doubled separators joined, "~" the home folder.
      {r + "/x/../name", false, {}, r + "/name", {}},
      {r + "//exists/./sub//", false, {}, r + "/exists/sub", {}},
      {"~/apps/demo", false, {}, r + "/home/apps/demo", {}},
      {"~", false, {}, r + "/home", {}},
      // Never cut to a shorter folder.
      {tooLong, false, {}, "", {"The folder " + tooLong + " cannot be used."}},
  };
  // Every case gets fresh scripted dialogs and resets InstallDir to "/before", so a refusal can be
  // seen to leave the previous folder untouched.
  for (const auto& c : cases) {
    const bool accepted = !c.installDir.empty();
    platform::ScriptedDialogs scripted;
    for (int answer : c.answers) scripted.answer(answer);
    state.Dialogs = &scripted;
    state.InstallDir = "/before";
    state.InstallDirAccepted = false;
    state.DirChangedByUser = c.changedByUser;
    extractions.clear();
    RecordExtraction();
    // Flags 0 run every path check.
    EXPECT_EQ(ValidateInstallDir(state, c.path, 0), accepted) << c.path;
    std::vector<std::string> shown;
    for (const auto& s : scripted.shown()) {
      shown.push_back(s.text);
      EXPECT_EQ(s.caption, "Setup");
    }
    EXPECT_EQ(shown, c.shown) << c.path;
    // An accepted path is stored in its cleaned form ("/x/../name" becomes "/name"); a refused one
    // keeps "/before".
    EXPECT_EQ(state.InstallDir, accepted ? c.installDir : "/before") << c.path;
    EXPECT_EQ(state.InstallDirAccepted, accepted) << c.path;
    // Acceptance runs exactly one measuring pass with flags 1; a refusal runs none.
    EXPECT_EQ(extractions, accepted ? std::vector<unsigned>{1} : std::vector<unsigned>{}) << c.path;
    if (accepted) {
      // The free space is the freeSpaceOverride that the sandbox set up.
      EXPECT_EQ(state.FreeSpace, 123456789);
    }
  }
  // The "x" level was taken out as text, before anything was created.
  EXPECT_FALSE(fs::exists(root / "x"));
  ::setenv("HOME", home.c_str(), 1);
}

// A folder whose owner may write but this user may not (the system's own folders for an
// ordinary user) is refused at once; the installation would end with "access denied".
TEST_F(InstallDirTest, AFolderThisUserCannotWriteToIsRefused) {
  UseCompanion({});
  // Run as root, the test looks through the eyes of an ordinary user at a folder of root's.
  const bool asRoot = ::geteuid() == 0;
  // Without root, /usr serves as the folder this user cannot write to.
  const fs::path foreign = asRoot ? root / "foreign" : fs::path("/usr");
  if (asRoot) fs::create_directories(foreign);
  // The owner's write permission is set, so a refusal can only come from this user's permissions,
  // not the read-only attribute.
  ASSERT_FALSE(platform::isReadOnly(foreign));  // the owner may write: only this user may not
  const std::string target = (foreign / "vemora-never-made" / "app").string();
  RecordExtraction();
  // Refused means false, one box with the path's message, and no measuring pass.
  auto refused = [&] {
    const bool accepted = ValidateInstallDir(state, target, 0);
    return !accepted && dialogs.shown().size() == 1 && dialogs.shown()[0].text == "The folder " + target + " cannot be used." &&
           extractions.empty();
  };
  if (!asRoot) {
    EXPECT_TRUE(refused());
    return;
  }
  // The check runs in a child so the test process keeps root. Group is dropped before user, since
  // after setuid the group could no longer be changed.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool ordinary = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(ordinary && refused() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// "relative" fails the path checks. With kSkipPathChecks the measuring pass runs anyway with the
// flags listed (5, 7, or none with kNoMeasuring). A deferred measuring pass is started with 1
// instead of 7.
TEST_F(InstallDirTest, FlagsSkipChecksStopEarlyOrPassOnToTheMeasuringPass) {
  UseCompanion({});
  const struct {
    unsigned flags;
    bool deferred;
    std::vector<unsigned> extractions;
    std::string installDir;
  } cases[] = {
      {0, false, {1}, "/nonexistent-before"},  // refused path: no pass
      {validate::kSkipPathChecks, false, {5}, "/before"},
      {validate::kSkipPathChecks | validate::kAskCancel, false, {7}, "/before"},
      {validate::kSkipPathChecks | validate::kNoMeasuring, false, {}, "/before"},
      {validate::kSkipPathChecks | validate::kAskCancel, true, {1}, "/before"},
  };
  for (const auto& c : cases) {
    state.InstallDir = "/before";
    state.MeasuringDeferred = c.deferred;
    extractions.clear();
    RecordExtraction(false);
    ValidateInstallDir(state, "relative", c.flags);
    if (c.flags & validate::kSkipPathChecks) {
      EXPECT_EQ(extractions, c.extractions) << c.flags;
      EXPECT_EQ(state.InstallDir, c.installDir);
      // Every skipping call clears MeasuringDeferred. InstallDir stays "/before" because the
      // recorder answers false and "relative" is never stored.
      EXPECT_FALSE(state.MeasuringDeferred);
    } else {
      EXPECT_TRUE(extractions.empty());
    }
  }
  // The measuring pass's answer is the check's answer.
  RecordExtraction(false);
  EXPECT_FALSE(ValidateInstallDir(state, root.string(), 0));
  RecordExtraction(true);
  // Acceptance leaves SelectionMask at 3 and SetupTypeChanged unset.
  EXPECT_TRUE(ValidateInstallDir(state, root.string(), 0));
  EXPECT_EQ(state.SelectionMask, 3);
  EXPECT_FALSE(state.SetupTypeChanged);
}

TEST_F(InstallDirTest, ExistingInstallationIsAskedAboutOrRequired) {
  // Setup type 4 ("Change", the add/remove type) exists.
  UseCompanion({{{kSetupTypeResource, 4}, std::string("\x01\x00\x00\x00\x00\x06"
                                                      "Change\x00\x00\x00",
                                                      13)}});
  const fs::path installed = root / "installed";
  fs::create_directories(installed);
  fs::create_directories(root / "empty");
  // A file with the companion's name, holding "code" and then the archive of the same resources,
  // makes this folder count as an installation of this product; "empty" has none.
  WriteFile(installed / state.CompanionLib->Path().filename(),
            "code" + WriteResourceArchive(companionResources));
  const struct {
    std::string folder;
    std::uint16_t setupType;
    int answer;
    bool accepted;
    std::vector<std::string> shown;
    int recordsRead;
    std::vector<unsigned> extractions;
    std::vector<std::uint16_t> masks;
  } cases[] = {
      {"installed", kSetupTypeFirst, box::kIdNo, true, {"Installed already. Use \"Change\"?"}, 0, {1}, {3}},
      {"installed", kSetupTypeFirst, box::kIdYes, false, {"Installed already. Use \"Change\"?"}, 0, {}, {}},
      {"installed", kSetupTypeFirst, box::kIdCancel, false, {"Installed already. Use \"Change\"?"}, 0, {}, {}},
      {"empty", kSetupTypeFirst, 0, true, {}, 0, {1}, {3}},
      {"installed", kSetupTypeModify, 0, true, {}, 1, {0x21}, {4}},
      {"empty", kSetupTypeModify, 0, false, {"No installation here."}, 0, {}, {}},
  };
  // For the first setup type, an installation asks; No accepts and measures with mask 3, while Yes
  // or Cancel refuse. For the modify type, one record of kind 2 is read and the pass gets flags
  // 0x21 and mask 4; without an installation the folder is refused.
  for (const auto& c : cases) {
    platform::ScriptedDialogs scripted;
    if (c.answer != 0) scripted.answer(c.answer);
    state.Dialogs = &scripted;
    state.SetupType = c.setupType;
    state.PageNo = 6;
    int recordsRead = 0;
    // Counts record reads and checks the kind asked for; the stub returns 0.
    state.Stages.ReadInstallRecord = [&](SetupState&, int kind) {
      EXPECT_EQ(kind, 2);
      ++recordsRead;
      return 0;
    };
    extractions.clear();
    masks.clear();
    RecordExtraction();
    EXPECT_EQ(ValidateInstallDir(state, (root / c.folder).string(), 0), c.accepted) << c.folder << c.setupType;
    std::vector<std::string> shown;
    for (const auto& s : scripted.shown()) shown.push_back(s.text);
    EXPECT_EQ(shown, c.shown) << c.folder << c.setupType;
    EXPECT_EQ(recordsRead, c.recordsRead) << c.folder << c.setupType;
    EXPECT_EQ(extractions, c.extractions) << c.folder << c.setupType;
    EXPECT_EQ(masks, c.masks) << c.folder << c.setupType;
    // SelectionMask is back at 3 after every case, even where the pass ran with 4.
    EXPECT_EQ(state.SelectionMask, 3);
  }
}

TEST_F(InstallDirTest, MessagesFillTheirFieldWithoutUsingTheTextAsAFormat) {
  UseCompanion({{{kStringResource, 1040}, "100%% of %s, not %d %n %s"}, {{kStringResource, 1041}, "plain %s %%"}});
  // Only the first "%s" takes the argument, which goes in verbatim ("a%sb%n"); "%%" becomes "%"
  // and the later "%d %n %s" stay as written.
  MessageFromTable(state, 1040, box::kIconError, "a%sb%n");
  MessageFromTable(state, 1041, box::kYesNo);
  MessageFromTable(state, 9999, box::kOk, "x");
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[0].text, "100% of a%sb%n, not %d %n %s");
  EXPECT_EQ(dialogs.shown()[0].style, box::kIconError);
  // Without an argument the table text is shown as it stands, "%%" included.
  EXPECT_EQ(dialogs.shown()[1].text, "plain %s %%");
  // A string missing from the table shows as an empty text.
  EXPECT_EQ(dialogs.shown()[2].text, "");

  platform::setLastError(platform::error::kAccessDenied);
  // Code 0 means the last error, set just above; a nonzero code is used directly.
  ShowSystemError(state, nullptr, 0);
  ShowSystemError(state, nullptr, platform::error::kFileNotFound);
  ASSERT_EQ(dialogs.shown().size(), 5u);
  EXPECT_EQ(dialogs.shown()[3].text, platform::systemErrorText(platform::error::kAccessDenied));
  EXPECT_EQ(dialogs.shown()[4].text, platform::systemErrorText(platform::error::kFileNotFound));
  EXPECT_EQ(dialogs.shown()[4].style, box::kIconInformation);
  EXPECT_EQ(dialogs.shown()[4].caption, "Setup");
}

TEST_F(InstallDirTest, ItemTextsGetTheProductNameOrTheArgument) {
  state.CompanionLib = CompanionLibrary::LoadAsData(kBin / "demo-setup.DLL");
  state.ProductName = "Demo";
  // Dialog 200 of the demo library, loaded as data, serves as the page whose items are filled.
  std::unique_ptr<QWidget> page(LoadCompanionDialog(*state.CompanionLib, 200, nullptr));
  ASSERT_TRUE(page);
  EXPECT_TRUE(FormatItemText(state, 720, std::nullopt, page.get()));
  EXPECT_EQ(qobject_cast<QLabel*>(FindDialogItem(page.get(), 720))->text(), "Welcome to Demo.");
  // Item 0 is the page's title. The argument is inserted literally, "%1" included, and " Setup"
  // follows it.
  EXPECT_TRUE(FormatItemText(state, 0, "100% %1", page.get()));
  EXPECT_EQ(page->windowTitle(), "100% %1 Setup");
  EXPECT_FALSE(FormatItemText(state, 999, std::nullopt, page.get()));
}

// Another user who can change the chosen folder or one above it could plant links at the
// names the installation writes: the page refuses such a folder, naming it and why, and keeps
// the ordinary ones (own folders, a new folder in /tmp, root's /opt, links of root's).
TEST_F(InstallDirTest, AFolderAnotherUserCanChangeIsRefusedWithItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the folders of another user are made with chown";
  UseCompanion({});
  RecordExtraction();
  // Makes a folder under root with the given mode and owner; chown needs root, hence the skip
  // above.
  auto folder = [&](const std::string& name, mode_t mode, uid_t owner, gid_t group) {
    const fs::path path = root / name;
    fs::create_directories(path);
    EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  };
  const fs::path theirs = folder("theirs", 0755, 65534, 65534);
  const fs::path group = folder("group", 0775, 0, 65534);
  // Writable by everyone, with the sticky bit set. Choosing this folder itself is refused, but a
  // new folder made below it is accepted.
  const fs::path shared = folder("shared", 01777, 0, 0);
  const fs::path ownGroup = folder("own-group", 0775, 0, 0);  // root's group of one
  // A link is followed: the refusal names its target, theirs, not the link.
  fs::create_symlink(theirs, root / "to-theirs");
  fs::create_symlink(root, root / "their-link");
  // lchown gives the link itself, not its target, to another user, so the refusal names the link.
  ASSERT_EQ(::lchown((root / "their-link").c_str(), 65534, 65534), 0);
  fs::create_symlink(root, root / "to-root");
  // The process id keeps these folder names from clashing with an earlier run.
  const std::string unique = "vemora-never-made-" + std::to_string(::getpid());
  const struct {
    fs::path path;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {theirs / "Vemora", theirs.string() + ": belongs to another user"},
      {group / "Vemora", group.string() + ": may be changed by other users"},
      {shared, shared.string() + ": may be changed by other users"},
      {root / "to-theirs" / "Vemora", theirs.string() + ": belongs to another user"},
      {root / "their-link" / "Vemora", (root / "their-link").string() + ": is a link of another user"},
      {root / "own" / "Kälte" / "Vemora", ""},
      {shared / "Vemora", ""},
      {ownGroup / "Vemora", ""},
      {root / "to-root" / "Vemora", ""},
      {fs::temp_directory_path() / unique, ""},
      {fs::path("/opt") / unique / "Vemora", ""},
  };
  for (const auto& c : cases) {
    // The fixture's dialogs keep boxes from earlier cases, so each case checks only the box it
    // added.
    const std::size_t shown = dialogs.shown().size();
    const bool accepted = ValidateInstallDir(state, c.path.string(), 0);
    EXPECT_EQ(accepted, c.refusal.empty()) << c.path;
    if (c.refusal.empty()) {
      EXPECT_EQ(state.InstallDir, c.path.string());
      continue;
    }
    ASSERT_EQ(dialogs.shown().size(), shown + 1) << c.path;
    // The reason follows the path after a newline, inside the field that the path fills in message
    // 1026.
    EXPECT_EQ(dialogs.shown()[shown].text, "The folder " + c.path.string() + "\n" + c.refusal + " cannot be used.");
  }
}

}  // namespace
}  // namespace setup
