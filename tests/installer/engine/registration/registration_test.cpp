#include "installer/engine/registration/registration.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/shell.hpp"
#include "tests/installer/engine/registration/entries_fixture.hpp"
#include "tests/platform/installer/desktop_entry.hpp"

namespace setup {
namespace {

using platform::RegistryValue;
using platform::RootKey;
using testing::Key;
using testing::Link;
using testing::Value;

RegistryValue Bytes(std::uint32_t type, const std::string& data) {
  return {type, std::vector<std::uint8_t>(data.begin(), data.end())};
}
RegistryValue Sz(const std::string& text) { return Bytes(platform::value_type::kString, text + '\0'); }
RegistryValue SzNoZero(const std::string& text) { return Bytes(platform::value_type::kString, text); }

constexpr const char* kInstallKey = "Software\\Example Works\\Demo\\1.0\\.INSTALL";
constexpr const char* kProductKey = "Software\\Example Works\\Demo\\1.0";

class RegistrationTest : public testing::EntriesSandbox {
 protected:
  // A product that can be removed (string 13), with user information (dialog 204), a file
  // component, registry trees in HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, one that is not
  // chosen, and three shortcuts.
  void UseFullCompanion() {
    using testing::TreeComponent;
    ResourceMap r;
    r[{kStringResource, 13}] = "Remove";
    r[{kDialogResource, 204}] = "user information page";
    r[{kComponentResource, 1}] = testing::Component(0, "<InstallDir>", {});
    // The root node's mode asks to delete the whole tree: a root key is never deleted.
    r[{kComponentResource, 2}] = testing::Component((3u << 16) | 0x80 | 1, "", {Key("Software", 0, {
                                                                                                       Key("DemoTree", 1, {
                                                                                                                              Value(0, "ignored", "C:\\App"),
                                                                                                                              Value(1, "Folder", "<InstallDir>"),
                                                                                                                              Value(2, "Expand", "%HOME%/x"),
                                                                                                                              Value(3, "Blob", std::string("\x01\x00\xff", 3)),
                                                                                                                              Value(4, "Count", "1A"),
                                                                                                                              Value(4, "Bad", "xyz"),
                                                                                                                              Value(5, "Invalid", "1"),
                                                                                                                              Key("Sub", 0, {Key("Deeper", 0, {Value(1, "v", "1")})}),
                                                                                                                          }),
                                                                                                       Key("EmptyWhenDone", 2, {Value(1, "Mine", "1")}),
                                                                                                   })});
    r[{kComponentResource, 3}] = TreeComponent(2, {Key("Software", 0, {Key("DemoUser", 1, {Value(1, "Name", "x")})})});
    r[{kComponentResource, 4}] = TreeComponent(3, {Key("NotChosen", 0, {})});
    r[{kShortcutResource, 1}] = testing::ShortcutTableResource(
        5, {Link{"Help/Manual", "<InstallDir>/manual.pdf", "", "", "", 0},
            Link{"Demo", "<InstallDir>/demo", "--open \"My File\" 100%", "<InstallDir>", "\x01", 3},
            Link{"Readme", "<InstallDir>/readme.txt", "", "", "", 1},
            Link{"Folder", "<InstallDir>/", "", "", "", 3}});
    UseCompanion(r);
    SetNodes({{0, true, 0, 0, 0, {}}, {1, true, 0x80, -1, 0, {}}, {2, true, 0x80, -1, 0, {}}, {3, false, 0x80, -1, 0, {}}});
    state.ProgramFolder = "Tools/Demo";
    state.MenuLinks = true;
    state.DesktopLinks = true;
    state.RegisteredUser = "Ann";
    state.RegisteredCompany = "Cold Ltd";
  }

  std::optional<RegistryValue> Get(RootKey rootKey, const std::string& key, const std::string& name) const {
    return state.Registry.value(rootKey, key, name);
  }
};

TEST_F(RegistrationTest, InstallKeyRecordsTheHighestLevelAndTheLinkChoice) {
  struct Case {
    bool menu;
    bool desktop, hidden;
    int level;
    const char* before;  // TYPE of an earlier registration, or none
    const char* type;
    std::uint32_t links;
  };
  const Case cases[] = {
      {true, true, false, 3, nullptr, "ADMIN", 3},
      {false, true, false, 2, nullptr, "SYSTEM", 2},
      {true, false, false, 1, nullptr, "REGISTRY", 1},
      {false, true, true, 1, nullptr, "REGISTRY", 0},
      {false, false, false, 2, "ADMIN", "ADMIN", 0},
      {false, false, false, 3, "SYSTEM", "ADMIN", 0},
      {false, false, false, 1, "SYSTEM", "SYSTEM", 0},
  };
  UseCompanion({{{kStringResource, 12}, "Modify"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + std::string(" from level ") + std::to_string(c.level));
    state.Registry.deleteKey(RootKey::CurrentUser, kInstallKey);
    if (c.before) state.Registry.setValue(RootKey::CurrentUser, kInstallKey, "TYPE", Sz(c.before));
    state.ProgramFolder = "Tools/Demo";
    state.MenuLinks = c.menu;
    state.DesktopLinks = c.desktop;
    state.LinkChoiceHidden = c.hidden;
    RegisterInstallation(state, false, c.level);
    EXPECT_EQ(Get(RootKey::CurrentUser, kInstallKey, "TYPE"), Sz(c.type));
    EXPECT_EQ(Get(RootKey::CurrentUser, kInstallKey, "SMFOLDER"), Sz("Tools/Demo"));
    EXPECT_EQ(Get(RootKey::CurrentUser, kInstallKey, "SMFILELINK"), platform::dwordValue(c.links));
    EXPECT_EQ(ReadInstallKey(state, false), (c.type == std::string("ADMIN") ? 3 : c.type == std::string("SYSTEM") ? 2
                                                                                                                  : 1) |
                                                4);
  }
  // Without a way to remove or maintain the product later there is no ".INSTALL" key, no
  // uninstall entry and no user information.
  UseCompanion({});
  state.Registry.deleteKey(RootKey::CurrentUser, kInstallKey);
  RegisterInstallation(state, false, 3);
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
  EXPECT_TRUE(state.Registry.subKeys(RootKey::LocalMachine, kUninstallKey).empty());
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, kProductKey));
}

TEST_F(RegistrationTest, FullInstallWritesExactlyTheEntriesOfTheProduct) {
  UseFullCompanion();
  state.InstallDir = (root / "Program Files" / "Demo \"9\" $HOME").string();
  RegisterInstallation(state, false, 3);
  const std::string dir = state.InstallDir;

  // Product key, user information, uninstall entry: texts with their terminating zero.
  EXPECT_EQ(Get(RootKey::CurrentUser, kInstallKey, "TYPE"), Sz("ADMIN"));
  EXPECT_EQ(Get(RootKey::LocalMachine, kProductKey, "User"), Sz("Ann"));
  EXPECT_EQ(Get(RootKey::LocalMachine, kProductKey, "Company"), Sz("Cold Ltd"));
  const std::string uninstall = std::string(kUninstallKey) + "\\Demo 1.0";
  EXPECT_EQ(Get(RootKey::LocalMachine, uninstall, "DisplayName"), Sz("Demo 1.0"));
  const auto command = platform::asString(*Get(RootKey::LocalMachine, uninstall, "UninstallString"));
  ASSERT_TRUE(command);
  // The folder holds blanks, quotes and a "$": the command still names exactly the installer
  // and ZORPREMOVE.
  EXPECT_EQ(platform::testing::execArguments(*command), (std::vector<std::string>{dir + "/SETUP.EXE", "ZORPREMOVE"}));

  // App Paths: the default value with its zero, "Path" without it.
  const std::string appPaths = std::string(kAppPathsKey);
  EXPECT_EQ(Get(RootKey::LocalMachine, appPaths + "\\demo", ""), Sz(dir + "/demo"));
  EXPECT_EQ(Get(RootKey::LocalMachine, appPaths + "\\demo", "Path"), SzNoZero(dir + "/"));
  EXPECT_EQ(Get(RootKey::LocalMachine, appPaths + "\\readme.txt", ""), Sz(dir + "/readme.txt"));
  EXPECT_FALSE(Get(RootKey::LocalMachine, appPaths + "\\readme.txt", "Path"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, appPaths + "\\manual.pdf"));

  // The registry tree: every value type with its exact bytes, string values without zero.
  const std::string tree = "Software\\DemoTree";
  EXPECT_EQ(Get(RootKey::LocalMachine, tree, ""), SzNoZero("C:\\App"));
  EXPECT_FALSE(Get(RootKey::LocalMachine, tree, "ignored"));
  EXPECT_EQ(Get(RootKey::LocalMachine, tree, "Folder"), SzNoZero(dir));
  EXPECT_EQ(Get(RootKey::LocalMachine, tree, "Expand"), Bytes(platform::value_type::kExpandString, "%HOME%/x"));
  EXPECT_EQ(Get(RootKey::LocalMachine, tree, "Blob"), Bytes(platform::value_type::kBinary, std::string("\x01\x00\xff", 3)));
  EXPECT_EQ(Get(RootKey::LocalMachine, tree, "Count"), platform::dwordValue(0x1A));
  EXPECT_EQ(Get(RootKey::LocalMachine, tree, "Bad"), Bytes(platform::value_type::kDword, ""));
  EXPECT_FALSE(Get(RootKey::LocalMachine, tree, "Invalid"));
  EXPECT_EQ(Get(RootKey::LocalMachine, tree + "\\Sub\\Deeper", "v"), SzNoZero("1"));
  EXPECT_EQ(Get(RootKey::CurrentUser, "Software\\DemoUser", "Name"), SzNoZero("x"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, "NotChosen"));

  // Shortcuts: all entries in the program folder with their sub-folders, the marked ones
  // (mask 5: entries 0 and 2) flat in the Programs folder and on the desktop.
  const std::string folder = Programs() + "/Tools/Demo";
  const std::vector<std::string> links = {folder + "/Help/Manual.desktop", folder + "/Demo.desktop",
                                          folder + "/Readme.desktop", Programs() + "/Manual.desktop",
                                          Programs() + "/Readme.desktop", Desktop() + "/Manual.desktop",
                                          Desktop() + "/Readme.desktop"};
  for (const std::string& link : links) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(std::filesystem::exists(link));
    EXPECT_EQ(platform::testing::validationProblems(link), "");
  }
  EXPECT_FALSE(std::filesystem::exists(Programs() + "/Demo.desktop"));
  EXPECT_FALSE(std::filesystem::exists(Desktop() + "/Demo.desktop"));
  auto entry = platform::testing::readDesktopEntry(folder + "/Demo.desktop");
  EXPECT_EQ(entry["Name"], "Demo");
  EXPECT_EQ(entry["Path"], dir);
  EXPECT_EQ(platform::testing::execArguments(entry["Exec"]),
            (std::vector<std::string>{dir + "/demo", "--open", "My File", "100%"}));
  EXPECT_EQ(platform::testing::readDesktopEntry(Desktop() + "/Manual.desktop")["Name"], "Manual");
}

TEST_F(RegistrationTest, ShortcutsShowOnceInTheMenuMakeTheDesktopAndFollowAReinstall) {
  UseFullCompanion();
  std::filesystem::remove_all(Desktop());  // a fresh account has no desktop folder yet
  state.InstallDir = (root / "apps").string();
  RegisterInstallation(state, false, 3);
  EXPECT_TRUE(std::filesystem::exists(Desktop() + "/Manual.desktop"));
  EXPECT_TRUE(std::filesystem::exists(Desktop() + "/Readme.desktop"));

  // The menu merges the program folder and the flat entries: each name shows once.
  auto shownInTheMenu = [this] {
    std::multiset<std::string> names;
    for (const auto& file : std::filesystem::recursive_directory_iterator(Programs()))
      if (file.is_regular_file()) {
        auto entry = platform::testing::readDesktopEntry(file.path());
        if (entry["NoDisplay"] != "true") names.insert(entry["Name"]);
      }
    return names;
  };
  EXPECT_EQ(shownInTheMenu(), (std::multiset<std::string>{"Demo", "Folder", "Manual", "Readme"}));
  EXPECT_EQ(platform::testing::validationProblems(Programs() + "/Tools/Demo/Readme.desktop"), "");

  // Installed again with another program folder and without menu entries: the old entries go.
  state.PreviousInstall = true;
  state.ProgramFolder = "Cold";
  state.MenuLinks = false;
  RegisterInstallation(state, false, 3);
  EXPECT_FALSE(std::filesystem::exists(Programs() + "/Tools/Demo"));
  EXPECT_FALSE(std::filesystem::exists(Programs() + "/Manual.desktop"));
  EXPECT_EQ(shownInTheMenu(), (std::multiset<std::string>{"Demo", "Folder", "Manual", "Readme"}));
  EXPECT_TRUE(std::filesystem::exists(Programs() + "/Cold/Help/Manual.desktop"));
  EXPECT_TRUE(std::filesystem::exists(Desktop() + "/Manual.desktop"));
}

TEST_F(RegistrationTest, FullRemovalTakesBackWhatWasRegisteredAndKeepsTheRest) {
  UseFullCompanion();
  // Things that are not the product's: another product of the company, an older key.
  state.Registry.setValue(RootKey::LocalMachine, "Software\\Example Works\\Other", "User", Sz("Bob"));
  state.Registry.setValue(RootKey::LocalMachine, "Software\\Keep", "x", Sz("1"));
  state.Registry.setValue(RootKey::LocalMachine, std::string(kAppPathsKey) + "\\other", "", Sz("/usr/bin/other"));
  std::filesystem::create_directories(Programs() + "/Tools/Other");
  RegisterInstallation(state, false, 3);
  const RegistryValue uninstall = *Get(RootKey::LocalMachine, std::string(kUninstallKey) + "\\Demo 1.0", "DisplayName");
  state.ProgramFolder.clear();
  state.MenuLinks = false;  // read back from the ".INSTALL" key

  RegisterInstallation(state, true, 3);

  EXPECT_EQ(state.ProgramFolder, "Tools/Demo");
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, "Software\\Example Works"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, kProductKey));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\Example Works\\Demo"));
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\Example Works\\Other"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\DemoTree"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\EmptyWhenDone"));
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\Keep"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, "Software\\DemoUser"));
  EXPECT_EQ(state.Registry.subKeys(RootKey::LocalMachine, kAppPathsKey), std::vector<std::string>{"other"});
  // The uninstall entry goes with the start of the removal, not here.
  EXPECT_EQ(Get(RootKey::LocalMachine, std::string(kUninstallKey) + "\\Demo 1.0", "DisplayName"), uninstall);

  EXPECT_FALSE(std::filesystem::exists(Programs() + "/Tools/Demo"));
  EXPECT_TRUE(std::filesystem::exists(Programs() + "/Tools/Other"));
  EXPECT_TRUE(platform::listDirectory(Desktop()).empty());
  for (const std::string& name : platform::listDirectory(Programs())) EXPECT_EQ(name, "Tools");
}

TEST_F(RegistrationTest, PerUserRemovalLeavesTheMachineEntriesAlone) {
  UseFullCompanion();
  RegisterInstallation(state, false, 3);
  RegisterInstallation(state, true, 1);
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, "Software\\DemoUser"));
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\DemoTree\\Sub\\Deeper"));
  EXPECT_EQ(Get(RootKey::LocalMachine, kProductKey, "User"), Sz("Ann"));
  EXPECT_EQ(state.Registry.subKeys(RootKey::LocalMachine, kAppPathsKey).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(Desktop() + "/Manual.desktop"));
}

TEST_F(RegistrationTest, PreviousInstallationIsFoundAndConfirmed) {
  UseFullCompanion();
  EXPECT_TRUE(CheckPreviousInstall(state));
  EXPECT_FALSE(state.PreviousInstall);
  EXPECT_EQ(ReadInstallKey(state, true), 1);

  RegisterInstallation(state, false, 2);
  state.ProgramFolder = "changed";
  state.MenuLinks = false;
  state.DesktopLinks = false;
  EXPECT_EQ(ReadInstallKey(state, true), 2 | 4);
  EXPECT_EQ(state.ProgramFolder, "Tools/Demo");
  EXPECT_TRUE(state.MenuLinks);
  EXPECT_TRUE(state.DesktopLinks);

  dialogs.answer(platform::box::kIdYes);
  EXPECT_FALSE(CheckPreviousInstall(state));
  EXPECT_TRUE(state.PreviousInstall);
  dialogs.answer(platform::box::kIdNo);
  EXPECT_TRUE(CheckPreviousInstall(state));
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].style, platform::box::kYesNo | platform::box::kIconInformation);
}

TEST_F(RegistrationTest, ReRegistrationWithoutPerUserFoldersOnlyRenewsExistingLinks) {
  UseFullCompanion();
  for (const char* name : {"Programs", "Desktop"}) state.Registry.deleteValue(RootKey::CurrentUser, kShellFolderLists[0], name);
  const std::string folder = Programs() + "/Tools/Demo";
  std::filesystem::create_directories(folder);
  // The entry an earlier registration of this installation wrote: it carries the mark.
  WriteFile(folder + "/Demo.desktop",
            "[Desktop Entry]\nName=Old\nX-Setup-Product=Software\\\\Example Works\\\\Demo\\\\1.0\n"
            "X-Setup-Installation=" +
                state.InstallDir + "\n");
  RegisterInstallation(state, false, 1);
  EXPECT_EQ(platform::testing::readDesktopEntry(folder + "/Demo.desktop")["Name"], "Demo");
  EXPECT_EQ(platform::listDirectory(folder), std::vector<std::string>{"Demo.desktop"});
  EXPECT_TRUE(platform::listDirectory(Desktop()).empty());
  EXPECT_EQ(Get(RootKey::CurrentUser, kInstallKey, "TYPE"), Sz("REGISTRY"));
}

// The engine shows its progress through the state's event callbacks alone; the front end
// only says that a page shows it.
TEST_F(RegistrationTest, ProgressIsReportedThroughThePageCallbacks) {
  for (const int level : {kLevelRegistry, kLevelAdmin}) {
    SCOPED_TRACE(level);
    UseFullCompanion();
    state.Questions.ProgressShown = [] { return true; };  // a progress page is shown
    std::vector<int> bars;
    std::vector<std::string> texts;
    int copyLines = 0, waits = 0;
    state.Events.SetBar = [&](int percent) { bars.push_back(percent); };
    state.Events.SetCopyText = [&](const std::string& text) { texts.push_back(text); };
    state.Events.PrepareCopyProgress = [&] { ++copyLines; };
    state.Events.Wait = [&](int) { ++waits; };
    RegisterInstallation(state, false, level);
    state.Questions.ProgressShown = nullptr;
    EXPECT_EQ(texts, std::vector<std::string>{state.CompanionLib->StringOrEmpty(525)});
    // Only the re-registration shows the file line, and it lets the full bar be seen.
    EXPECT_EQ(copyLines, level == kLevelRegistry ? 1 : 0);
    EXPECT_EQ(waits, level == kLevelRegistry ? 2 : 0);
    ASSERT_FALSE(bars.empty());
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_GE(bars.front(), level == kLevelRegistry ? 10 : 90);
    EXPECT_EQ(bars.back(), 100);
  }
}

TEST(EntryTables, DamagedResourcesAreRefused) {
  const std::string good = testing::ShortcutTableResource(1, {Link{"A", "t", "", "", "", 2}});
  const ShortcutTable table = ParseShortcutTable(good);
  ASSERT_EQ(table.Entries.size(), 1u);
  EXPECT_EQ(table.Entries[0].AppPaths, 2);
  for (std::size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_THROW(ParseShortcutTable(good.substr(0, cut)), CompanionFormatError) << cut;
  std::string huge = good;
  huge[0] = '\x7f';  // 127 entries in a few bytes
  EXPECT_THROW(ParseShortcutTable(huge), CompanionFormatError);
  std::string noZero = good;
  noZero[good.size() - 4] = 'y';  // the icon text loses its terminator
  EXPECT_THROW(ParseShortcutTable(noZero), CompanionFormatError);

  const std::string tree = testing::TreeComponent(3, {Key("K", 1, {Value(1, "v", "d")})});
  EXPECT_EQ(ParseComponentTree(tree).Children.at(0).Children.at(0).Data(), "d");
  for (std::size_t cut = 0; cut < tree.size(); ++cut)
    EXPECT_THROW(ParseComponentTree(tree.substr(0, cut)), CompanionFormatError) << cut;
  testing::Node deep{0, "k", {}};
  for (int i = 0; i < 300; ++i) deep = testing::Node{0, "k", {deep}};
  EXPECT_THROW(ParseComponentTree(testing::TreeComponent(3, {deep})), CompanionFormatError);
}

// The program folder, typed or read back from the store, names one or more folders below the
// Programs folder: anything else gets no shortcut and loses no folder outside it, and says
// so. A nested folder is made and taken away again, and a folder beside it whose name begins
// alike stays.
TEST_F(RegistrationTest, ProgramFoldersStayBelowTheMenuFolder) {
  UseFullCompanion();
  namespace fs = std::filesystem;
  // Empty folders where the refused names lead, and one beside the nested folder.
  for (const char* folder : {"share/x", "share/b", "x", "share/applications/Kältetechnik"})
    fs::create_directories(root / folder);
  auto paths = [this] {
    std::set<std::string> found;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
      if (entry->path() == state.Settings.registryFolder) entry.disable_recursion_pending();
      else found.insert(fs::relative(entry->path(), root).string());
    }
    return found;
  };
  const std::set<std::string> before = paths();
  // The flat shortcuts in the menu and on the desktop do not depend on the program folder.
  const std::set<std::string> flat{"share/applications/Manual.desktop", "share/applications/Readme.desktop",
                                   "Desktop/Manual.desktop", "Desktop/Readme.desktop"};
  for (const std::string folder : {"../x", "/x", "a/../../b", ".", "a//b", "Tools/"}) {
    SCOPED_TRACE(folder);
    const std::size_t shown = dialogs.shown().size();
    state.ProgramFolder = folder;
    RegisterInstallation(state, false, 3);
    std::set<std::string> made;
    std::ranges::set_difference(paths(), before, std::inserter(made, made.end()));
    EXPECT_EQ(made, flat);
    ASSERT_EQ(dialogs.shown().size(), shown + 1);
    EXPECT_NE(dialogs.shown().back().text.find("\"" + folder + "\""), std::string::npos) << dialogs.shown().back().text;
    // The removal goes by the folder the store holds.
    state.ProgramFolder.clear();
    RegisterInstallation(state, true, 3);
    EXPECT_EQ(paths(), before);
  }

  state.ProgramFolder = "Kälte/Vemora";
  RegisterInstallation(state, false, 3);
  EXPECT_TRUE(fs::exists(Programs() + "/Kälte/Vemora/Help/Manual.desktop"));
  RegisterInstallation(state, true, 3);
  EXPECT_EQ(paths(), before);
}

// A file at a shortcut's name is written over, and deleted by the removal, only when the
// installer wrote it for this product: marked, or unmarked from before the mark but starting
// this very target in this installation folder. Anything else stays and the install says so.
TEST_F(RegistrationTest, OnlyTheInstallersOwnEntriesAtShortcutNamesAreWrittenOverOrRemoved) {
  const std::string product = "X-Setup-Product=Software\\\\Example Works\\\\Demo\\\\1.0\n";
  auto earlierEntry = [this] {  // what the installer wrote before its entries carried the mark
    platform::Shortcut shortcut;
    shortcut.target = state.InstallDir + "/readme.txt";
    shortcut.description = "Readme";
    return platform::desktopEntryText(shortcut);
  };
  struct Case {
    const char* what;
    std::function<std::string()> text;
    bool writtenOver;  // by the install
    bool removed;      // by the removal, found there in place of the installer's own entry
  };
  const Case cases[] = {
      {"the user's own entry", [] { return std::string("[Desktop Entry]\nType=Application\nName=Readme\nExec=gedit\n"); },
       false, false},
      {"the user's entry of another program in this folder",
       [this] { return "[Desktop Entry]\nType=Application\nName=Readme\nExec=" + state.InstallDir + "/other\n"; }, false,
       false},
      {"another product's entry",
       [this] { return "[Desktop Entry]\nX-Setup-Product=Software\\\\Other\nX-Setup-Installation=" + state.InstallDir + "\n"; },
       false, false},
      {"this product's entry for another installation folder",
       [&] { return "[Desktop Entry]\n" + product + "X-Setup-Installation=/opt/Elsewhere\n"; }, true, false},
      {"an entry from before the mark", earlierEntry, true, true},
      {"this installation's entry", [&] { return "[Desktop Entry]\n" + product + "X-Setup-Installation=" + state.InstallDir + "\n"; },
       true, true},
  };
  const std::string link = Desktop() + "/Readme.desktop";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseFullCompanion();
    state.Registry.deleteKey(RootKey::CurrentUser, kInstallKey);
    std::filesystem::remove(link);
    const std::size_t shownBefore = dialogs.shown().size();
    const std::string text = c.text();
    WriteFile(link, text);
    RegisterInstallation(state, false, 3);
    const auto told = std::any_of(dialogs.shown().begin() + static_cast<std::ptrdiff_t>(shownBefore), dialogs.shown().end(), [&](const auto& box) {
      return box.text.find(link) != std::string::npos;
    });
    EXPECT_EQ(told, !c.writtenOver);
    if (c.writtenOver) {
      EXPECT_EQ(platform::testing::readDesktopEntry(link)["X-Setup-Installation"], state.InstallDir);
      EXPECT_EQ(platform::testing::validationProblems(link), "");
    } else {
      const auto bytes = platform::readWholeFile(link);
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
    }

    WriteFile(link, text);
    RegisterInstallation(state, true, 3);
    EXPECT_EQ(std::filesystem::exists(link), !c.removed);
    EXPECT_FALSE(std::filesystem::exists(Desktop() + "/Manual.desktop"));  // the installer's own goes
  }
  // An earlier entry that opens the installation folder itself is the installer's too.
  RegisterInstallation(state, false, 3);
  const std::string folderLink = Programs() + "/Tools/Demo/Folder.desktop";
  platform::Shortcut folderShortcut;
  folderShortcut.target = state.InstallDir + "/";
  folderShortcut.description = "Folder";
  WriteFile(folderLink, platform::desktopEntryText(folderShortcut));
  RegisterInstallation(state, true, 3);
  EXPECT_FALSE(std::filesystem::exists(folderLink));
  // A link at the name is the user's, even when it leads to an entry of this installation.
  RegisterInstallation(state, false, 3);
  std::filesystem::rename(link, root / "Readme.desktop");
  std::filesystem::create_symlink(root / "Readme.desktop", link);
  RegisterInstallation(state, true, 3);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::exists(root / "Readme.desktop"));
}

// The removal deletes the menu folders that the registrations made, not one that was there
// before: not the folder the program folder lies in, nor a shortcut's sub-folder. A reinstall
// into another program folder takes the folders it made along; a registration made before the
// folders were kept is removed as it always was, every empty level of its program folder.
TEST_F(RegistrationTest, TheRemovalDeletesOnlyTheMenuFoldersTheRegistrationsMade) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // empty folders of the user's below the Programs folder
    std::vector<std::string> after;   // what is left of them and the registration's folders
    bool reinstallElsewhere = false;
    bool earlierRegistration = false;  // the ".INSTALL" key keeps no folders
  };
  const Case cases[] = {
      {"nothing there before", {}, {}},
      {"the user's folder the program folder lies in", {"Tools"}, {"Tools"}},
      {"the user's program folder with a shortcut's sub-folder", {"Tools/Demo/Help"}, {"Tools", "Tools/Demo", "Tools/Demo/Help"}},
      {"a reinstall into another program folder", {"Tools"}, {"Tools"}, true},
      {"a registration made before the folders were kept", {"Tools"}, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Programs());
    std::filesystem::create_directories(Programs());
    for (const std::string& folder : c.before) std::filesystem::create_directories(Programs() + "/" + folder);
    UseFullCompanion();
    state.PreviousInstall = false;
    state.Registry.deleteKey(RootKey::CurrentUser, kInstallKey);
    RegisterInstallation(state, false, 3);
    ASSERT_TRUE(std::filesystem::exists(Programs() + "/Tools/Demo/Help/Manual.desktop"));
    if (c.reinstallElsewhere) {
      state.PreviousInstall = true;
      state.ProgramFolder = "Cold/Demo";
      RegisterInstallation(state, false, 3);
      EXPECT_FALSE(std::filesystem::exists(Programs() + "/Tools/Demo"));
      EXPECT_TRUE(std::filesystem::exists(Programs() + "/Cold/Demo/Help/Manual.desktop"));
    }
    if (c.earlierRegistration) state.Registry.deleteValue(RootKey::CurrentUser, kInstallKey, "SMDIRS");
    RegisterInstallation(state, true, 3);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Programs()))
      left.push_back(std::filesystem::relative(entry.path(), Programs()).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.after);
  }
}

}  // namespace
}  // namespace setup
