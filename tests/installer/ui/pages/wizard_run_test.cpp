// Whole runs of the wizard with the demo companion library: an installation from the first
// page to the finish page, the maintenance run's two choices, and cancelling.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/run_setup.hpp"
#include "tests/installer/ui/pages/page_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
namespace box = platform::box;
using testing::Click;
using testing::PageScript;
using testing::Text;
using testing::Type;

// The build passes in this directory, where the demo companion library is found.
const fs::path kBin = VEMORA_BIN_DIR;

class WizardRunTest : public testing::WindowSandbox {
 protected:
  // The library is copied next to the program path "setup" under the name setup.DLL. Each stage is
  // replaced by a stub that only appends a line to calls, so a test checks the stage order by
  // comparing strings.
  void SetUp() override {
    WindowSandbox::SetUp();
    program = (root / "setup").string();
    CopyFile(kBin / "demo-setup.DLL", root / "setup.DLL");
    InstallPageStages(state);
    // Records the flags and the selection mask in force at that moment, and reports success.
    state.Stages.ExtractPackage = [this](SetupState& s, unsigned flags) {
      calls.push_back("Extract " + std::to_string(flags) + " mask " + std::to_string(s.SelectionMask));
      return true;
    };
    state.Stages.RegisterInstallation = [this](SetupState&, int remove, int level) {
      calls.push_back("Register " + std::to_string(remove) + " " + std::to_string(level));
    };
    state.Stages.ReadInstallRecord = [this](SetupState&, int kind) {
      calls.push_back("ReadInstallRecord " + std::to_string(kind));
      return 0;
    };
    state.Stages.ReadInstallKey = [this](SetupState&, bool) {
      calls.push_back("ReadInstallKey");
      return 1;  // no product key: the run offers the program-folder page again
    };
    state.Stages.StartRemover = [this](SetupState&, bool copy) {
      calls.push_back(copy ? "StartRemover copy" : "StartRemover");
      return 3;
    };
    // Only the lowest two bits of FinishOptions are recorded.
    state.Pages.LaunchSelectedPrograms = [this](SetupUiState& s) {
      calls.push_back("Launch " + std::to_string(s.FinishOptions & 3));
    };
  }

  // Widgets released with deleteLater are destroyed here, before the sandbox they live in is torn
  // down.
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowSandbox::TearDown();
  }

  // Component headers are numbered from 1 while Components is indexed from 0, so header i+1
  // belongs to Components[i]. Only the lowest two bits of its State are returned. An unknown name
  // adds a failure and returns 99, which no masked value (0 to 3) can equal.
  std::uint16_t ChoiceOf(const char* name) {
    for (std::size_t i = 0; i < state.Components.size(); ++i) {
      const auto header = LoadComponentHeader(*state.CompanionLib, static_cast<std::uint32_t>(i + 1));
      if (header && header->Name == name) return state.Components[i].State & 3;
    }
    ADD_FAILURE() << name;
    return 99;
  }

  std::string program;
  std::vector<std::string> calls;
};

TEST_F(WizardRunTest, InstallRunFromTheOpeningToTheFinishPage) {
  const fs::path programs = state.Settings.folders.programs;
  fs::create_directories(programs / "Tools");
  fs::create_directories(programs / ".hidden");
  const fs::path target = root / "apps" / "demo";
  // One answer is queued for the single message box the run is expected to show.
  dialogs.answer(box::kIdYes);  // create the missing folder

  // Each Then pairs a page id with the actions done on it; Shown() later gives the order in which
  // the pages actually appeared.
  PageScript script;
  script
      .Then(199, [](QWidget* page) {
        EXPECT_EQ(ToCompanion(page->windowTitle()), "Demo Setup");
        EXPECT_EQ(Text(page, 720), "Made by Example Works");
        EXPECT_EQ(Text(page, 710), "This program installs Demo on your computer.");
        Click(page, 1);
      })
      .Then(200, [](QWidget* page) { Click(page, 1); })
      .Then(202, [](QWidget* page) {
        // Item 1 stays disabled until item 25 is clicked.
        EXPECT_FALSE(testing::ItemOf(page, 1)->isEnabled());
        EXPECT_NE(Text(page, 301).find("Demo"), std::string::npos);
        Click(page, 25);
        EXPECT_TRUE(testing::ItemOf(page, 1)->isEnabled());
        Click(page, 1);
      })
      .Then(204, [](QWidget* page) {
        // Item 1 is enabled only once both 301 and 302 hold text.
        Type(page, 301, "Ann");
        EXPECT_FALSE(testing::ItemOf(page, 1)->isEnabled());
        Type(page, 302, "Acme");
        EXPECT_TRUE(testing::ItemOf(page, 1)->isEnabled());
        Click(page, 12);  // Back keeps what was typed
      })
      .Then(202, [](QWidget* page) {
        Click(page, 25);
        Click(page, 1);
      })
      .Then(204, [](QWidget* page) {
        EXPECT_EQ(Text(page, 301), "Ann");
        Click(page, 1);
      })
      .Then(205, [&](QWidget* page) {
        EXPECT_EQ(Text(page, 715), state.InstallDir);
        // Typed with a trailing slash; the summary on page 209 and InstallDir at the end both show
        // the folder without it.
        Type(page, 715, QString::fromStdString(target.string() + "/"));
        Click(page, 1);
      })
      .Then(206, [&](QWidget* page) {
        // Three types spread over the rows; the preselected one is chosen.
        EXPECT_EQ(Text(page, 501), "Typical");
        EXPECT_EQ(Text(page, 503), "Custom");
        EXPECT_TRUE(qobject_cast<QRadioButton*>(testing::ItemOf(page, 501))->isChecked());
        // Only three setup types exist, so the fourth row is hidden.
        EXPECT_FALSE(testing::ItemOf(page, 504)->isVisibleTo(page));
        EXPECT_EQ(state.SetupType, kSetupTypeFirst);
        Click(page, 503);
        Click(page, 1);
      })
      .Then(207, [&](QWidget* page) {
        EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Program 1", "Loop 1"}));
        EXPECT_EQ(Text(page, 720), "1 of 1 components chosen");
        EXPECT_EQ(Text(page, 712), "Program files");
        // Each row reads as the name followed by its choice, so "Loop 0" means cleared.
        testing::ClickPicture(page, "Loop");  // cleared
        EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Program 1", "Loop 0"}));
        EXPECT_EQ(Text(page, 720), "");
        EXPECT_FALSE(testing::ItemOf(page, 20)->isEnabled());
        // A sub-level: the change made there is taken back by its Cancel ...
        qobject_cast<QListWidget*>(testing::ItemOf(page, 401))->setCurrentRow(0);
        Click(page, 20);
        EXPECT_EQ(ToCompanion(page->windowTitle()), "Components(Program)");
        EXPECT_FALSE(testing::ItemOf(page, 1)->isVisibleTo(page));
        EXPECT_TRUE(testing::ItemOf(page, 13)->isVisibleTo(page));
        EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Help 1"}));
        // Space toggles the current row on the sub-level; the change is visible in the state at
        // once.
        QTest::keyClick(testing::ItemOf(page, 401), Qt::Key_Space);
        EXPECT_EQ(ChoiceOf("Help"), 0);
        // Item 3 closes the sub-level and restores Help to 1.
        Click(page, 3);
        EXPECT_EQ(ChoiceOf("Help"), 1);
        EXPECT_EQ(ToCompanion(page->windowTitle()), "Components");
        EXPECT_TRUE(testing::ItemOf(page, 1)->isVisibleTo(page));
        // ... and kept by its OK, which gives the parent the children's state.
        Click(page, 20);
        QTest::keyClick(testing::ItemOf(page, 401), Qt::Key_Space);
        Click(page, 13);
        EXPECT_EQ(ChoiceOf("Program"), 0);
        EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Program 0", "Loop 0"}));
        testing::ClickPicture(page, "Program");  // chosen again with everything below it
        EXPECT_EQ(ChoiceOf("Help"), 1);
        EXPECT_EQ(testing::Rows(page), (std::vector<std::string>{"Program 1", "Loop 0"}));
        Click(page, 1);
      })
      .Then(208, [](QWidget* page) {
        EXPECT_EQ(Text(page, 301), "Demo");
        auto* list = qobject_cast<QListWidget*>(testing::ItemOf(page, 401));
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        EXPECT_EQ(Text(page, 301), "Tools");
        Type(page, 301, "Demo Suite");
        // The folder name was typed after picking the existing entry "Tools", so the typed name is
        // what the summary shows.
        Click(page, 302);
        Click(page, 1);
      })
      .Then(209, [&](QWidget* page) {
        EXPECT_EQ(Text(page, 301), "User:\n\tAnn\n\tAcme\n\nSetup type:\n\tCustom\n\nInstallation folder:\n\t" +
                                       target.string() +
                                       "\n\nProgram folder:\n\tDemo Suite\n\nMenu entries:\n\tDemo\n\nDesktop "
                                       "icons:\n\tDemo");
        Click(page, 1);
      })
      .Then(210, [](QWidget*) {})
      .Then(213, [](QWidget* page) {
        // The offered programs do not exist: nothing to start.
        EXPECT_FALSE(testing::ItemOf(page, 521)->isVisibleTo(page));
        Click(page, 1);
      });

  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", (root / "pkg.exe").string()}), 0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.Shown(), (std::vector<int>{199, 200, 202, 204, 202, 204, 205, 206, 207, 208, 209, 210, 213}));
  // The folder was measured once the setup type was known; then the install pass and the
  // registration ran under the preparation page.
  EXPECT_EQ(calls, (std::vector<std::string>{"Extract 1 mask 3", "Extract 0 mask 3", "Register 0 3", "StartRemover"}));
  // Only the create-folder question is shown during the whole run.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "The folder does not exist. Create it?");
  EXPECT_EQ(state.InstallDir, target.string());
  EXPECT_EQ(state.SetupType, kSetupTypeCustom);
  EXPECT_EQ(state.RegisteredUser, "Ann");
  EXPECT_EQ(state.RegisteredCompany, "Acme");
  EXPECT_EQ(state.ProgramFolder, "Demo Suite");
  EXPECT_TRUE(state.MenuLinks);
  EXPECT_EQ(state.PageNo, 13);
  EXPECT_EQ(ChoiceOf("Loop"), 0);
  EXPECT_EQ(ChoiceOf("Program"), 1);
  // The library's after-install export asked for a restart once page 12 was passed over: it
  // changes nothing any more.
  EXPECT_TRUE(state.RestartNeeded);
}

// Each case builds a fresh SetupUiState that copies the settings, registry, stages and pages, so
// nothing set by one case carries into the next; only the dialogs object is shared. No arguments
// are passed, so the run starts on page 214.
TEST_F(WizardRunTest, MaintenanceRunModifiesOrRemoves) {
  struct Case {
    int choice;
    std::vector<int> shown;
    std::vector<std::string> calls;
  } cases[] = {
      // Modify: the program-folder page (no product key was read), the preparation page with
      // the re-registration, the finish page.
      {521, {214, 208, 210, 213}, {"ReadInstallRecord 1", "ReadInstallKey", "Register 0 1"}},
      {522, {214}, {"StartRemover copy"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    SetupUiState run;
    run.Settings = state.Settings;
    run.Registry = state.Registry;
    run.Dialogs = &dialogs;
    run.Stages = state.Stages;
    run.Pages = state.Pages;
    PageScript script;
    script.Then(214, [&](QWidget* page) {
      EXPECT_EQ(Text(page, 522), "&Remove Demo");
      EXPECT_TRUE(qobject_cast<QRadioButton*>(testing::ItemOf(page, 521))->isChecked());
      Click(page, c.choice);
      Click(page, 1);
    });
    // Only the first choice goes on past page 214; the other ends the run there after starting the
    // remover.
    if (c.choice == 521) {
      script.Then(208, [](QWidget* page) {
        EXPECT_FALSE(testing::ItemOf(page, 12)->isEnabled());  // the first page of this run
        Click(page, 1);
      });
      script.Then(210, [](QWidget*) {}).Then(213, [](QWidget* page) { Click(page, 1); });
    }
    EXPECT_EQ(RunSetup(run, program, {}), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Shown(), c.shown);
    EXPECT_EQ(calls, c.calls);
    // The expected finish options differ between the two choices: 4 for the first and 6 for the
    // second.
    EXPECT_EQ(run.FinishOptions, c.choice == 521 ? 4u : 6u);
  }
}

// Item 2 on page 199 brings up dialog 100. Answering with item 2 keeps the page, and Esc on that
// page asks again. Item 1 on the second question ends the run with PageNo set to -1.
TEST_F(WizardRunTest, CancelAsksFirstAndEndsTheRunOnYes) {
  PageScript script;
  script
      .Then(199, [](QWidget* page) { Click(page, 2); })
      .Then(100, [this](QWidget* dialog) {
        EXPECT_EQ(Text(dialog, 710), "Do you want to cancel the installation of Demo?");
        Click(dialog, 2);  // no: the page stays
        // The second question comes from Esc on the page that stayed, once the first is gone.
        testing::OnceNoModal([this] { QTest::keyClick(state.PageDialog, Qt::Key_Escape); });
      })
      .Then(100, [](QWidget* dialog) { Click(dialog, 1); });
  EXPECT_EQ(RunSetup(state, program, {"ZORPFINST", (root / "pkg.exe").string()}), 0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.Shown(), (std::vector<int>{199, 100, 100}));
  EXPECT_EQ(state.PageNo, -1);
  // Either outcome passes: no stage calls at all, or only the remover being started.
  EXPECT_TRUE(calls.empty() || calls == std::vector<std::string>{"StartRemover"});
}

}  // namespace
}  // namespace setup
