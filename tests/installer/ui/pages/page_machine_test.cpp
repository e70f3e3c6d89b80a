// The page machine driven page by page: which pages a library's templates give, where pages
// are placed, the folder check on the folder page, the setup-type rows, the restart and
// finish pages, the summary text and a page that cannot be made.
#include <gtest/gtest.h>

#include <QDialog>
#include <QRadioButton>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/ui/pages/engine_pages.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/run_setup.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"
#include "platform/installer/shell.hpp"
#include "tests/installer/engine/components/model_fixture.hpp"
#include "tests/installer/ui/pages/page_fixture.hpp"
#include "tests/platform/installer/desktop_entry.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
namespace box = platform::box;
using platform::RootKey;
using testing::Click;
using testing::PageScript;
using testing::Text;
using testing::Type;

class PageMachineTest : public testing::WindowSandbox {
 protected:
  void Use(const ResourceMap& resources) {
    SetupUiState fresh;
    fresh.Settings = state.Settings;
    fresh.Registry = state.Registry;
    fresh.Dialogs = &dialogs;
    state = std::move(fresh);
    state.CompanionLib = testing::MakeCompanion(resources);
    state.ProductName = "Demo";
    state.InstallDir = (root / "apps").string();
    fs::create_directories(state.InstallDir);
    platform::publishSpecialFolders(state.Registry, state.Settings);
    GatherFolders(state);
    InstallPageStages(state);
    state.Stages.ExtractPackage = [this](SetupState&, unsigned flags) {
      calls.push_back("Extract " + std::to_string(flags));
      return true;
    };
    state.Stages.RegisterInstallation = [this](SetupState&, int remove, int level) {
      calls.push_back("Register " + std::to_string(remove) + " " + std::to_string(level));
    };
    BuildComponentTable(state);
    InitProgramFolder(state);
  }
  void TearDown() override {
    // Pages left over are deleted while this test's state still lives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowSandbox::TearDown();
  }
  void ClosePage() {
    delete state.PageDialog;
    state.PageDialog = nullptr;
  }
  int ShownPage() const { return state.PageDialog ? state.PageDialog->property("pageNo").toInt() : -99; }
  // The program-folder page, reached from the component page of the second setup type.
  QWidget* OpenProgramFolderPage() {
    state.PageNo = state.FirstPage = 7;
    state.SetupType = kSetupTypeSecond;
    NextDlg(state, 1, nullptr);
    return state.PageDialog;
  }

  std::vector<std::string> calls;
};

TEST_F(PageMachineTest, PagesAreTheTemplatesThatExist) {
  struct Case {
    std::set<std::uint32_t> dialogs;
    std::vector<int> shown;
    std::vector<std::string> calls;
  } cases[] = {
      // The folder page comes first (its Back disabled); extraction under the preparation page.
      {{205, 209, 210, 213}, {205, 209, 210, 213}, {"Extract 1", "Extract 0", "Register 0 3"}},
      // Without pages 10 to 13 the extraction runs on leaving page 9 and the run ends.
      {{205, 209}, {205, 209}, {"Extract 1", "Extract 0", "Register 0 3"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    Use(testing::DemoWithDialogs(c.dialogs));
    state.PageNo = state.FirstPage = -2;
    PageScript script;
    NextDlg(state, 1, nullptr);
    EXPECT_EQ(ShownPage(), 5);
    EXPECT_FALSE(testing::ItemOf(state.PageDialog, 12)->isEnabled());
    Click(state.PageDialog, 1);
    EXPECT_EQ(ShownPage(), 9) << (dialogs.shown().empty() ? "" : dialogs.shown().back().text);
    Click(state.PageDialog, 1);
    if (ShownPage() == 13) Click(state.PageDialog, 1);
    EXPECT_EQ(PageScript::RunLoop(), 0);
    EXPECT_EQ(script.Shown(), c.shown);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(PageMachineTest, ComponentPageOnlyForTypesThatLetTheUserChoose) {
  struct Case {
    bool type3;
    std::uint16_t type;
    int page;
  } cases[] = {{true, kSetupTypeSecond, 8}, {true, kSetupTypeFirst, 8}, {true, kSetupTypeCustom, 7}, {false, kSetupTypeFirst, 7}};
  for (const Case& c : cases) {
    ResourceMap resources = testing::DemoResources();
    if (!c.type3) resources.erase(ResourceKey{kSetupTypeResource, 3});
    Use(resources);
    state.SetupType = c.type;
    state.PageNo = state.FirstPage = 6;
    NextDlg(state, 1, nullptr);
    EXPECT_EQ(ShownPage(), c.page) << c.type << " " << c.type3;
    ClosePage();
  }
}

TEST_F(PageMachineTest, SetupTypeRowsAreSpreadBetweenTheFirstAndLastRow) {
  EXPECT_EQ(SetupTypeRowOffsets(1, 100), std::vector<int>{50});
  EXPECT_EQ(SetupTypeRowOffsets(2, 100), (std::vector<int>{20, 80}));
  EXPECT_EQ(SetupTypeRowOffsets(3, 105), (std::vector<int>{10, 50, 90}));
  EXPECT_TRUE(SetupTypeRowOffsets(4, 100).empty());

  // The demo rows stand 150 pixels apart (radio 501 at 50): two types move to 80 and 170.
  ResourceMap resources = testing::DemoResources();
  resources.erase(ResourceKey{kSetupTypeResource, 1});
  Use(resources);
  state.PageNo = state.FirstPage = 5;
  state.InstallDirAccepted = true;
  NextDlg(state, 1, nullptr);
  ASSERT_EQ(ShownPage(), 6);
  QWidget* page = state.PageDialog;
  EXPECT_EQ(testing::ItemOf(page, 502)->y(), 80);
  EXPECT_EQ(testing::ItemOf(page, 702)->y(), 84);  // the description keeps its offset from the radio
  EXPECT_EQ(testing::ItemOf(page, 503)->y(), 170);
  EXPECT_EQ(Text(page, 503), "Custom");
  EXPECT_FALSE(testing::ItemOf(page, 501)->isVisibleTo(page));
  EXPECT_EQ(Text(page, 715), state.InstallDir);
  // No type is preselected: the choice is the user's.
  EXPECT_EQ(state.SetupType, kSetupTypeFirst);
  Click(page, 503);
  EXPECT_EQ(state.SetupType, kSetupTypeCustom);
  EXPECT_TRUE(state.SetupTypeChanged);
}

TEST_F(PageMachineTest, NextPageAppearsWhereTheUserMovedTheLastOne) {
  Use(testing::DemoResources());
  state.PageCentreX = 400;
  state.PageCentreY = 300;
  state.PageNo = state.FirstPage = -2;
  NextDlg(state, 1, nullptr);
  QWidget* first = state.PageDialog;
  EXPECT_EQ(first->x() + first->width() / 2, 400);
  first->move(100, 120);
  const int centreX = 100 + first->width() / 2;
  const int centreY = 120 + first->height() / 2;
  Click(first, 1);
  QWidget* second = state.PageDialog;
  ASSERT_NE(second, first);
  EXPECT_EQ(second->x() + second->width() / 2, centreX);
  EXPECT_EQ(second->y() + second->height() / 2, centreY);
}

TEST_F(PageMachineTest, FolderPageRefusesAFolderAndKeepsTheAcceptedOne) {
  ResourceMap resources = testing::DemoWithDialogs({205, 209});
  Use(resources);
  const fs::path locked = root / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  state.PageNo = state.FirstPage = 4;
  NextDlg(state, 1, nullptr);
  QWidget* page = state.PageDialog;
  Type(page, 715, QString::fromStdString(locked.string()));
  Click(page, 1);
  EXPECT_EQ(ShownPage(), 5);
  EXPECT_EQ(Text(page, 715), (root / "apps").string());
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "The folder " + locked.string() + " cannot be used. Choose another folder.");

  // A browsed folder is offered in the field; it is taken once the check accepts it.
  const fs::path other = root / "other";
  fs::create_directories(other);
  dialogs.chooseFolder(other.string());
  Click(page, 196);
  EXPECT_EQ(Text(page, 715), other.string());
  EXPECT_EQ(state.InstallDir, (root / "apps").string());
  ASSERT_EQ(dialogs.browsed().size(), 1u);
  EXPECT_EQ(dialogs.browsed()[0].title, "Choose the installation folder");
  Click(page, 1);
  EXPECT_EQ(ShownPage(), 9);
  EXPECT_EQ(state.InstallDir, other.string());
  EXPECT_EQ(calls, std::vector<std::string>{"Extract 1"});
  fs::permissions(locked, fs::perms::owner_all);
}

// Every Next checks the folder again: a refused measuring pass (too little space) holds until
// the pass agrees, a folder that became read-only after it was accepted is refused, and a
// typed folder longer than the installer holds is refused, not cut to another one.
TEST_F(PageMachineTest, FolderPageChecksOnEveryNext) {
  for (const bool typePage : {false, true}) {
    Use(typePage ? testing::DemoWithDialogs({205, 206, 209}) : testing::DemoWithDialogs({205, 209}));
    calls.clear();
    bool space = false;
    state.Stages.ExtractPackage = [&](SetupState&, unsigned flags) {
      calls.push_back("Extract " + std::to_string(flags));
      return space;
    };
    const fs::path chosen = root / (typePage ? "chosen6" : "chosen5");
    fs::create_directories(chosen);
    state.PageNo = state.FirstPage = 4;
    NextDlg(state, 1, nullptr);
    ASSERT_EQ(ShownPage(), 5);
    Type(state.PageDialog, 715, QString::fromStdString(chosen.string()));
    Click(state.PageDialog, 1);
    const int measuringPage = typePage ? 6 : 5;
    ASSERT_EQ(ShownPage(), measuringPage);
    if (typePage) Click(state.PageDialog, 1);
    EXPECT_EQ(ShownPage(), measuringPage);  // too little space
    Click(state.PageDialog, 1);
    EXPECT_EQ(ShownPage(), measuringPage) << "Next again after the refusal";
    EXPECT_EQ(calls, (std::vector<std::string>{"Extract 1", "Extract 1"}));
    space = true;
    Click(state.PageDialog, 1);
    ASSERT_EQ(ShownPage(), 9);
    EXPECT_EQ(state.InstallDir, chosen.string());

    // Back on the folder page, the folder accepted before has become read-only meanwhile.
    ASSERT_EQ(platform::setAttributes(chosen, platform::attribute::kReadOnly | platform::attribute::kDirectory),
              platform::error::kSuccess);
    Click(state.PageDialog, 12);
    if (typePage) Click(state.PageDialog, 12);
    ASSERT_EQ(ShownPage(), 5);
    Click(state.PageDialog, 1);
    EXPECT_EQ(ShownPage(), 5) << "a read-only folder accepted before";
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "The folder " + chosen.string() + " cannot be used. Choose another folder.");
    platform::setAttributes(chosen, platform::attribute::kDirectory);

    // A typed path is never cut: one longer than the installer holds stays refused.
    std::string tooLong = chosen.string();
    while (tooLong.size() < 600) tooLong += "/" + std::string(99, 'l');
    Type(state.PageDialog, 715, QString::fromStdString(tooLong));
    Click(state.PageDialog, 1);
    EXPECT_EQ(ShownPage(), 5);
    EXPECT_EQ(dialogs.shown().back().text, "The folder " + tooLong + " cannot be used. Choose another folder.");
    EXPECT_EQ(state.InstallDir, chosen.string());
    ClosePage();
  }
}

TEST_F(PageMachineTest, EnterGoesOnWithTheNextButtonOnEveryPage) {
  Use(testing::DemoWithDialogs({204, 205, 209}));
  state.RegisteredUser = "Ann";
  state.RegisteredCompany = "Firm";
  state.PageNo = state.FirstPage = 3;
  NextDlg(state, 1, nullptr);
  // The user page, the folder page (with Browse beside the field) and the ready page, each
  // answered by Enter where the focus stands when the page opens.
  for (const int page : {4, 5, 9}) {
    ASSERT_EQ(ShownPage(), page);
    QWidget* dialog = state.PageDialog;
    dialog->activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Return);
    EXPECT_NE(ShownPage(), page) << "Enter on page " << page;
  }
  EXPECT_TRUE(dialogs.browsed().empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"Extract 1", "Extract 0", "Register 0 3"}));
  QCoreApplication::processEvents();  // the end the run posted, outside any event loop
}

TEST_F(PageMachineTest, FolderPageRefusesNamesTheFileSystemCannotHoldAndBrowsesFromAnExistingParent) {
  Use(testing::DemoWithDialogs({205, 209}));
  state.InstallDir = (root / "apps" / "Vendor" / "Product").string();  // not made yet
  state.PageNo = state.FirstPage = 4;
  NextDlg(state, 1, nullptr);
  QWidget* page = state.PageDialog;

  dialogs.chooseFolder(std::nullopt);
  Click(page, 196);
  ASSERT_EQ(dialogs.browsed().size(), 1u);
  EXPECT_EQ(dialogs.browsed()[0].start, (root / "apps").string());

  // A name longer than the file system holds (255 bytes) is refused at once, not after the
  // question whether to make it.
  const std::string tooLong = (root / std::string(300, 'n') / "Product").string();
  Type(page, 715, QString::fromStdString(tooLong));
  Click(page, 1);
  EXPECT_EQ(ShownPage(), 5);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "The folder " + tooLong + " cannot be used. Choose another folder.");
  EXPECT_TRUE(calls.empty());
}

TEST_F(PageMachineTest, RestartPageWritesTheRunValueOnlyForARestartNow) {
  struct Case {
    int choice;
    int button;
    int loopCode;
    unsigned options;
    bool runValue;
  } cases[] = {
      {513, 1, 0, 0, false},  // later: no value, no restart
      {512, 2, 1, 4, true},   // now, then Cancel confirmed: the value is written all the same
  };
  for (const Case& c : cases) {
    Use(testing::DemoResources());
    platform::deleteRunEntry(state.Registry, state.Settings, "Demo-Setup");
    state.ProgramPath = "/media/my disk/setup";
    state.RestartNeeded = true;
    state.FinishOptions = 4;
    state.PageNo = state.FirstPage = 11;
    PageScript script;
    script.Then(212, [&](QWidget* page) {
      EXPECT_TRUE(qobject_cast<QRadioButton*>(testing::ItemOf(page, 512))->isChecked());
      Click(page, c.choice);
      Click(page, c.button);
    });
    if (c.button == 2) script.Then(100, [](QWidget* dialog) { Click(dialog, 1); });
    NextDlg(state, 1, nullptr);
    EXPECT_EQ(PageScript::RunLoop(), c.loopCode);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(state.FinishOptions, c.options);
    const auto value = state.Registry.value(RootKey::LocalMachine, platform::kRunKey, "Demo-Setup");
    ASSERT_EQ(value.has_value(), c.runValue);
    if (value) {
      // The installer's copy in the installation, not the program on the medium it ran from.
      EXPECT_EQ(platform::asString(*value), platform::quoteExecArgument(state.InstallDir + "/SETUP.EXE") +
                                                " \"ZORPFINISH\" \"" + state.InstallDir + "\"");
    }
  }
}

TEST_F(PageMachineTest, FinishCommandNamesExactlyTheFoldersItWasGiven) {
  Use(testing::DemoResources());
  for (const std::string folder : {"/opt/My \"Demo\"", "/opt/a`b $HOME\\c", "/opt/end\\", "/opt/x\"y z\"", "/opt/it's 100%",
                                   "/opt/Demo"}) {
    state.InstallDir = folder;
    state.ProgramPath = "/media/setup";
    const std::string line = FinishCommandLine(state);
    const std::vector<std::string> expected{folder + "/SETUP.EXE", "ZORPFINISH", folder};
    EXPECT_EQ(platform::splitCommandLine(line), expected) << line;
    // And as the login starts it: the autostart entry made from the Run value.
    ASSERT_EQ(platform::setRunEntry(state.Registry, state.Settings, "Demo-Setup", line), 0u);
    const auto entry = platform::testing::readDesktopEntry(platform::autostartEntryPath(state.Settings, "Demo-Setup"));
    EXPECT_EQ(platform::testing::execArguments(entry.at("Exec")), expected) << line;
  }
}

TEST_F(PageMachineTest, RestartChosenAgainAfterACancelledCancelStillRestarts) {
  Use(testing::DemoResources());
  state.RestartNeeded = true;
  state.PageNo = state.FirstPage = 11;
  PageScript script;
  script.Then(212, [](QWidget* page) {
    Click(page, 513);
    Click(page, 2);  // asks; answered No below
  });
  script.Then(100, [this](QWidget* dialog) {
    Click(dialog, 2);
    testing::OnceNoModal([this] {
      Click(state.PageDialog, 512);
      Click(state.PageDialog, 1);
    });
  });
  NextDlg(state, 1, nullptr);
  EXPECT_EQ(PageScript::RunLoop(), 0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(state.FinishOptions & 4, 4u);
  EXPECT_TRUE(state.Registry.value(RootKey::LocalMachine, platform::kRunKey, "Demo-Setup").has_value());
}

TEST_F(PageMachineTest, CancelWithoutAConfirmationTemplateEndsTheRun) {
  Use(testing::DemoWithDialogs({205}));
  state.PageNo = state.FirstPage = -2;
  NextDlg(state, 1, nullptr);
  ASSERT_EQ(ShownPage(), 5);
  Click(state.PageDialog, 2);
  EXPECT_EQ(PageScript::RunLoop(), 1);
}

TEST_F(PageMachineTest, FinishPageOffersTheProgramsThatCanBeOpened) {
  Use(testing::DemoResources());
  const fs::path program = fs::path(state.InstallDir) / "demo";
  WriteFile(program, "#!/bin/sh\n");
  fs::permissions(program, fs::perms::owner_all);
  state.PageNo = 12;  // the finish run after a restart
  NextDlg(state, 1, nullptr);
  ASSERT_EQ(ShownPage(), 13);
  QWidget* page = state.PageDialog;
  EXPECT_TRUE(testing::ItemOf(page, 521)->isVisibleTo(page));
  EXPECT_FALSE(testing::ItemOf(page, 522)->isVisibleTo(page));  // the notes are not there
  EXPECT_EQ(Text(page, 711), "The program can be started now.");
  EXPECT_EQ(Text(page, 710), "Demo has been installed.");
  Click(page, 1);
  EXPECT_EQ(PageScript::RunLoop(), 0);
  EXPECT_EQ(state.FinishOptions & 3, 1u);
}

// After a completed installation there is nothing left to cancel: Esc, closing the page and
// closing the main window (which rejects the page) end the run at once, starting nothing.
TEST_F(PageMachineTest, FinishPageEndsWithoutACancelQuestion) {
  const std::function<void(QWidget*)> ways[] = {
      [](QWidget* page) { QTest::keyClick(page, Qt::Key_Escape); },
      [](QWidget* page) { page->close(); },
      [](QWidget* page) { qobject_cast<QDialog*>(page)->reject(); },
  };
  for (const auto& leave : ways) {
    Use(testing::DemoResources());
    const fs::path program = fs::path(state.InstallDir) / "demo";
    WriteFile(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    state.PageNo = 12;
    PageScript script;
    script.Then(213, leave).Then(100, [](QWidget* dialog) { Click(dialog, 2); });
    NextDlg(state, 1, nullptr);
    EXPECT_EQ(PageScript::RunLoop(5), 0);
    EXPECT_EQ(script.Shown(), std::vector<int>{213});
    EXPECT_EQ(state.FinishOptions & 3, 0u);  // the program offered is not started
  }
}

TEST_F(PageMachineTest, UserPageTakesTheSystemsDefaults) {
  Use(testing::DemoResources());
  const char* key = "Software\\Microsoft\\MS Setup (ACME)\\User Info";
  state.Registry.setValue(RootKey::CurrentUser, key, "DefName", platform::stringValue("Bea"));
  state.Registry.setValue(RootKey::CurrentUser, key, "DefCompany", platform::stringValue(""));
  state.RegisteredCompany = "Works";
  state.PageNo = state.FirstPage = 3;
  NextDlg(state, 1, nullptr);
  QWidget* page = state.PageDialog;
  EXPECT_EQ(Text(page, 301), "Bea");
  EXPECT_EQ(Text(page, 302), "Works");  // an empty default leaves the value alone
  EXPECT_TRUE(testing::ItemOf(page, 1)->isEnabled());
  Type(page, 302, "");
  EXPECT_FALSE(testing::ItemOf(page, 1)->isEnabled());
}

TEST_F(PageMachineTest, MaintenancePageOffersTheChoicesTheLibraryNames) {
  struct Case {
    bool modify, remove;
    bool modifyShown, removeShown;
    int checked;
    unsigned options;
  } cases[] = {
      {true, true, true, true, 521, 5},
      {false, true, false, true, 522, 6},
      {true, false, true, false, 521, 5},
      {false, false, true, false, 521, 5},  // without string 13 only modifying is offered
  };
  for (const Case& c : cases) {
    ResourceMap resources = testing::DemoResources();
    if (!c.modify) resources.erase(ResourceKey{kStringResource, 12});
    if (!c.remove) resources.erase(ResourceKey{kStringResource, 13});
    Use(resources);
    state.PageNo = 13;
    NextDlg(state, 1, nullptr);
    QWidget* page = state.PageDialog;
    ASSERT_EQ(ShownPage(), 14);
    EXPECT_EQ(testing::ItemOf(page, 521)->isVisibleTo(page), c.modifyShown);
    EXPECT_EQ(testing::ItemOf(page, 522)->isVisibleTo(page), c.removeShown);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(testing::ItemOf(page, c.checked))->isChecked());
    EXPECT_EQ(Text(page, 710), "Change or remove Demo.");
    Click(page, 1);
    EXPECT_EQ(PageScript::RunLoop(), 0);
    EXPECT_EQ(state.FinishOptions, c.options);
  }
  // Cancel ends at once, without a question.
  Use(testing::DemoResources());
  state.PageNo = 13;
  NextDlg(state, 1, nullptr);
  Click(state.PageDialog, 2);
  EXPECT_EQ(PageScript::RunLoop(), 1);
  EXPECT_EQ(state.FinishOptions, 4u);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PageMachineTest, RemovalPageCannotBeCancelledWhileTheRemovalRuns) {
  Use(testing::DemoResources());
  state.PageNo = 14;
  NextDlg(state, 1, nullptr);
  QWidget* page = state.PageDialog;
  ASSERT_EQ(ShownPage(), 15);
  EXPECT_EQ(page->parentWidget(), nullptr);
  EXPECT_EQ(ToCompanion(page->windowTitle()), "Removing Demo");
  EXPECT_EQ(Text(page, 700), "Demo is being removed.");
  Click(page, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(state.PageDialog, page);
  // The removal ends by enabling OK, which ends the run.
  testing::ItemOf(page, 1)->setEnabled(true);
  Click(page, 1);
  EXPECT_EQ(PageScript::RunLoop(), 0);
}

TEST_F(PageMachineTest, ProgramFolderPageWithoutALinkChoice) {
  // A shortcut table without string 5: the shortcuts go straight into the menu, under the
  // name of the first entry, which the user cannot change.
  ResourceMap resources = testing::DemoResources();
  resources.erase(ResourceKey{kStringResource, 5});
  Use(resources);
  ASSERT_TRUE(state.LinkChoiceHidden);
  QWidget* page = OpenProgramFolderPage();
  ASSERT_EQ(ShownPage(), 8);
  EXPECT_FALSE(testing::ItemOf(page, 302)->isVisibleTo(page));
  EXPECT_FALSE(testing::ItemOf(page, 303)->isVisibleTo(page));
  EXPECT_FALSE(testing::ItemOf(page, 30)->isVisibleTo(page));
  EXPECT_TRUE(testing::ItemOf(page, 31)->isVisibleTo(page));
  EXPECT_FALSE(testing::ItemOf(page, 401)->isEnabled());
  EXPECT_TRUE(qobject_cast<QLineEdit*>(testing::ItemOf(page, 301))->isReadOnly());
  EXPECT_EQ(Text(page, 301), "Demo");
  // The group list takes the place of the hidden boxes.
  EXPECT_EQ(testing::ItemOf(page, 400)->y(), 96);
  EXPECT_EQ(testing::ItemOf(page, 401)->geometry(), QRect(20, 118, 460, 150));
  Click(page, 1);
  EXPECT_TRUE(state.MenuLinks);
  EXPECT_EQ(state.ProgramFolder, "");
}

TEST_F(PageMachineTest, ComponentPageExclusiveGroupInASubLevel) {
  // Custom: Viewers (an exclusive pair, A chosen) and Other.
  ResourceMap resources = testing::DemoResources();
  for (std::uint32_t n = 1; n <= 3; ++n) resources.erase(ResourceKey{kComponentResource, n});
  resources[{kComponentResource, 1}] = testing::ComponentWithFlags("Viewers", "Pick one", 0, 0);
  resources[{kComponentResource, 2}] = testing::ComponentWithFlags("Viewer A", "First", 2048, component_flag::kExclusive, 1);
  resources[{kComponentResource, 3}] =
      testing::ComponentWithFlags("Viewer B", "Second", 3072, component_flag::kExclusive | component_flag::kNotChosen, 1);
  resources[{kComponentResource, 4}] = testing::ComponentWithFlags("Other", "More", 100, 0, 1);
  resources[{kSetupTypeResource, 3}] =
      testing::SetupTypeResource("Custom", "Choose", false, {{2, 0}, {2, 0}, {0, 1}, {0, 2}, {0, 3}});
  Use(resources);
  state.SetupType = kSetupTypeCustom;
  state.PageNo = state.FirstPage = 6;
  NextDlg(state, 1, nullptr);
  QWidget* page = state.PageDialog;
  ASSERT_EQ(ShownPage(), 7);
  EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Viewers 2", "Other 1"}));
  EXPECT_EQ(Text(page, 720), "1 of 2 components chosen");
  Click(page, 20);
  EXPECT_EQ(ToCompanion(page->windowTitle()), "Components(Viewers)");
  EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Viewer A 2", "Viewer B 0"}));
  testing::ClickPicture(page, "Viewer A");  // the chosen member stays chosen
  EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Viewer A 2", "Viewer B 0"}));
  testing::ClickPicture(page, "Viewer B");  // choosing the other clears the first
  EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Viewer A 0", "Viewer B 3"}));
  EXPECT_EQ(state.Components[1].State & 3, 0);
  // Esc leaves the level and takes its changes back.
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_EQ(state.LevelDepth, 0);
  EXPECT_EQ(ToCompanion(page->windowTitle()), "Components");
  EXPECT_EQ(state.Components[1].State & 3, 1);
  EXPECT_EQ(state.Components[2].State & 3, 0);
  EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Viewers 2", "Other 1"}));
  EXPECT_TRUE(dialogs.shown().empty());
  ClosePage();  // its list must not be painted after this test's state is gone
}

TEST_F(PageMachineTest, SummaryListsTheSectionsThatHaveValues) {
  Use(testing::DemoResources());
  state.SetupType = kSetupTypeSecond;
  state.ProgramFolder.clear();
  state.LinkChoiceHidden = true;
  EXPECT_EQ(BuildSummaryText(state), "Setup type:\n\tCompact\n\nInstallation folder:\n\t" + state.InstallDir);
  state.LinkChoiceHidden = false;
  state.MenuLinks = false;
  state.DesktopLinks = true;
  state.InstallDir = std::string(600, 'x');
  const std::string text = BuildSummaryText(state);
  EXPECT_EQ(text.size(), 511u);  // cut to its buffer
}

TEST_F(PageMachineTest, APageThatCannotBeMadeEndsTheRun) {
  ResourceMap resources = testing::DemoWithDialogs({205});
  resources[{kDialogResource, 205}] = "not a dialog";
  Use(resources);
  state.PageNo = state.FirstPage = -2;
  NextDlg(state, 1, nullptr);
  EXPECT_EQ(state.PageDialog, nullptr);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "Window creation error in NextDlg");
  EXPECT_EQ(dialogs.shown()[0].caption, "Setup");
  EXPECT_EQ(PageScript::RunLoop(), 1);
}

// The preparation dialog of the space check and the preparation page hold the preparing text
// (1425) and the copy lines (1400, 1450) in one place: only the text of the moment shows, and
// no two items that show cover each other.
TEST_F(PageMachineTest, ThePreparationShowsOnlyTheTextOfTheMoment) {
  Use(testing::DemoWithDialogs({205, 209, 210, 213}));
  const ExtractionProgress progress = PageMachineProgress(state);
  std::vector<std::vector<int>> seen;
  auto look = [&] {
    QWidget* page = state.ProgressPage;
    ASSERT_NE(page, nullptr);
    std::vector<int> texts;
    for (int id : {1400, 1425, 1450})
      if (testing::ItemOf(page, id)->isVisibleTo(page)) texts.push_back(id);
    seen.push_back(texts);
    std::vector<QWidget*> shown;
    for (QWidget* item : page->findChildren<QWidget*>())
      if (item->property(kControlIdProperty).isValid() && item->isVisibleTo(page)) shown.push_back(item);
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
            << shown[i]->property(kControlIdProperty).toInt() << " covers " << shown[j]->property(kControlIdProperty).toInt();
  };
  state.Stages.ExtractPackage = [&](SetupState&, unsigned flags) {
    if ((flags & extract::kMeasuringPass) != 0) {
      EXPECT_TRUE(progress.OpenPreparation());
      look();
      progress.ClosePreparation();
    } else {
      look();
      progress.PrepareCopyProgress();
      look();
    }
    return true;
  };
  state.PageNo = state.FirstPage = -2;
  PageScript script;
  NextDlg(state, 1, nullptr);
  Click(state.PageDialog, 1);  // the folder's space check, under the preparation dialog
  Click(state.PageDialog, 1);  // the install pass, under the preparation page
  if (ShownPage() == 13) Click(state.PageDialog, 1);
  EXPECT_EQ(PageScript::RunLoop(), 0);
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1425}, {1425}, {1400, 1450}}));
}

// A typed program folder that would leave the menu folder keeps the user on the page with a
// message naming it; a nested one is taken.
TEST_F(PageMachineTest, ProgramFolderPageTakesOnlyFoldersBelowTheMenuFolder) {
  Use(testing::DemoResources());
  ASSERT_FALSE(state.LinkChoiceHidden);
  QWidget* page = OpenProgramFolderPage();
  ASSERT_EQ(ShownPage(), 8);
  for (const char* folder : {"../x", "/x", "a/../../b", ".", "", "a//b"}) {
    SCOPED_TRACE(folder);
    const std::size_t shown = dialogs.shown().size();
    const std::string before = state.ProgramFolder;
    Type(page, 301, QString::fromUtf8(folder));
    Click(page, 1);
    if (*folder == '\0') {
      // No program folder at all: the shortcuts go straight into the menu.
      EXPECT_EQ(dialogs.shown().size(), shown);
      NextDlg(state, -1, nullptr);
      page = state.PageDialog;
      ASSERT_EQ(ShownPage(), 8);
      continue;
    }
    ASSERT_EQ(ShownPage(), 8);
    EXPECT_EQ(state.ProgramFolder, before);
    ASSERT_EQ(dialogs.shown().size(), shown + 1);
    EXPECT_NE(dialogs.shown().back().text.find(std::string("\"") + folder + "\""), std::string::npos);
  }
  Type(page, 301, QString::fromUtf8("Kälte/Vemora"));
  Click(page, 1);
  EXPECT_NE(ShownPage(), 8);
  EXPECT_EQ(state.ProgramFolder, "Kälte/Vemora");
}

}  // namespace
}  // namespace setup
