// The selection program's real installation package: installed by the wizard from its first
// page to the finish page into a sandbox, then removed again by the remover from its record.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "installer/companion/component_resource.hpp"
#include "installer/extraction/extraction_stages.hpp"
#include "installer/pages/page_machine.hpp"
#include "installer/record/install_record.hpp"
#include "installer/registration/entry_tables.hpp"
#include "installer/registration/registration.hpp"
#include "installer/removal/removal.hpp"
#include "installer/run_setup.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/pages/page_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
namespace box = platform::box;
using platform::RootKey;
using testing::Click;
using testing::PageScript;
using testing::Text;
using testing::Type;

const fs::path kPackageDir = fs::path(VEMORA_BINARY_DIR) / "package";
const fs::path kProgramDir = VEMORA_BIN_DIR;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every folder and file below `dir` with a digest of its contents ("/" for a folder), leaving
// out `skip`.
std::map<std::string, std::string> Snapshot(const fs::path& dir, const std::vector<fs::path>& skip) {
  std::map<std::string, std::string> tree;
  for (auto entry = fs::recursive_directory_iterator(dir); entry != fs::recursive_directory_iterator(); ++entry) {
    if (std::find(skip.begin(), skip.end(), entry->path()) != skip.end()) {
      entry.disable_recursion_pending();
      continue;
    }
    // The registry store's files are text and small enough to compare as they are.
    const std::string text = entry->is_directory() ? "/" : Read(entry->path());
    tree[fs::relative(entry->path(), dir).string()] =
        entry->path().extension() == ".keys" || text == "/" ? text : std::to_string(std::hash<std::string>{}(text));
  }
  return tree;
}

bool Executable(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

class VemoraPackageTest : public testing::SetupSandbox {
 protected:
  void SetUp() override {
    SetupSandbox::SetUp();
    // The installation media: the package folder as the build leaves it.
    media = root / "media";
    fs::create_directories(media);
    for (const auto& entry : fs::directory_iterator(kPackageDir)) CopyFile(entry.path(), media / entry.path().filename());
    for (const std::string& folder : {state.Settings.folders.programs, state.Settings.folders.desktop,
                                      state.Settings.folders.temp, state.Settings.folders.windows})
      fs::create_directories(folder);
    platform::publishSpecialFolders(state.Registry, state.Settings);
    // Keys every system holds: the installation adds below them, the removal leaves them.
    for (const std::string& key : {std::string(kAppPathsKey), std::string(kUninstallKey),
                                   std::string(platform::kSessionManagerKey)})
      state.Registry.createKey(RootKey::LocalMachine, key);
  }

  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetupSandbox::TearDown();
  }

  // A run of the installer as its program starts it, with the sandbox's services.
  std::shared_ptr<PackageExtraction> Prepare(SetupState& run, const std::string& package) {
    run.Settings = state.Settings;
    run.Registry = state.Registry;
    run.Dialogs = &dialogs;
    InstallPageStages(run.Stages);
    InstallRegistrationStages(run.Stages);
    auto extraction = InstallExtractionStages(run, package);
    run.Stages.LaunchSelectedPrograms = [this](SetupState& s) { launched.push_back(s.FinishOptions & 3); };
    return extraction;
  }

  fs::path media;
  std::vector<unsigned> launched;
};

TEST_F(VemoraPackageTest, InstallsThroughTheWizardAndRemovesEverythingAgain) {
  const fs::path temp = state.Settings.folders.temp;
  const fs::path remover = fs::path(temp) / kRemoverName;
  const fs::path removerLibrary = CompanionPathFor(remover);
  const auto before = Snapshot(root, {media});
  const fs::path target = root / "opt" / "Vemora";

  SetupState install;
  const auto extraction = Prepare(install, (media / "vemora.pkg").string());
  PageScript script;
  script.Then(199, [](QWidget* page) { Click(page, 1); })
      .Then(204, [](QWidget* page) {
        Type(page, 301, "Ann");
        Type(page, 302, "Kälte GmbH");
        Click(page, 1);
      })
      .Then(205, [&](QWidget* page) {
        Type(page, 715, QString::fromStdString(target.string()));
        Click(page, 1);
      })
      .Then(208, [](QWidget* page) {
        EXPECT_EQ(Text(page, 301), "Vemora");
        for (int id : {302, 303})
          if (!qobject_cast<QAbstractButton*>(testing::ItemOf(page, id))->isChecked()) Click(page, id);
        Click(page, 1);
      })
      .Then(209, [](QWidget* page) { Click(page, 1); })
      .Then(210, [](QWidget*) {})
      .Then(213, [](QWidget* page) {
        // The program is there to be started; it is not started here.
        auto* start = qobject_cast<QAbstractButton*>(testing::ItemOf(page, 521));
        EXPECT_TRUE(start->isVisibleTo(page));
        start->setChecked(false);
        Click(page, 1);
      });
  ASSERT_EQ(RunSetup(install, (media / "setup").string(), {"ZORPFINST", (media / "vemora.pkg").string()}), 0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.Shown(), (std::vector<int>{199, 204, 205, 208, 209, 210, 213}));
  // No message at all: these media put no clean-up program into the temporary folder, and a
  // successful install does not end with an error about one.
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(install.InstallDir, target.string());

  // Every file the components list is installed, identical to the built one; the program and
  // its library can be run.
  std::vector<std::string> listed;
  for (std::uint32_t number = 1; auto tree = LoadComponentTree(*install.CompanionLib, number); ++number) {
    const std::string folder = tree->Name() == "<InstallDir>" ? "" : tree->Name().substr(std::string("<InstallDir>/").size());
    for (const EntryNode& file : tree->Children) listed.push_back((fs::path(folder) / file.Name()).string());
  }
  for (const char* name : {"Vemora", "libaserep32.so", "256.bmp", "logo2.bmp", "logopr.png", "Vemora.pdf", "DY610.fdf",
                           "DVK653.fdf", "DVKT696.fdf", "REFLIBS/R407C.fld"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  for (const std::string& name : listed) {
    ASSERT_TRUE(fs::is_regular_file(target / name)) << name;
    EXPECT_TRUE(Read(target / name) == Read(kProgramDir / name)) << name;
  }
  EXPECT_TRUE(Executable(target / "Vemora"));
  EXPECT_TRUE(Executable(target / "SETUP.EXE"));
  EXPECT_EQ(Read(target / "SETUP.DLL"), Read(media / "setup.DLL"));

  // The shortcuts: in the program folder, in the menu and on the desktop, each a valid entry
  // that starts the installed program in its folder.
  const fs::path programs = state.Settings.folders.programs;
  const std::vector<fs::path> links = {programs / "Vemora" / "Vemora.desktop", programs / "Vemora.desktop",
                                       fs::path(state.Settings.folders.desktop) / "Vemora.desktop"};
  for (const fs::path& link : links) {
    ASSERT_TRUE(fs::is_regular_file(link)) << link;
    const std::string text = Read(link);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=" + (target / "Vemora").string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Path=" + target.string() + "\n"), std::string::npos) << text;
    EXPECT_EQ(std::system(("desktop-file-validate '" + link.string() + "'").c_str()), 0) << text;
  }

  // The uninstall entry names the installed installer; the program is registered by name.
  const std::string uninstall = UninstallKeyPath(install);
  const auto command = install.Registry.value(RootKey::LocalMachine, uninstall, "UninstallString");
  ASSERT_TRUE(command);
  EXPECT_EQ(platform::asString(*command), UninstallCommand(install));
  EXPECT_NE(UninstallCommand(install).find(target.string() + "/SETUP.EXE"), std::string::npos);
  EXPECT_TRUE(install.Registry.keyExists(RootKey::LocalMachine, std::string(kAppPathsKey) + "\\Vemora"));
  EXPECT_EQ(ReadInstallKey(install, false) & 3, kLevelAdmin);

  // The removal from the uninstall entry: its run confirms, takes the entry away and starts a
  // copy of the installed installer in the temporary folder. A program that writes down its
  // arguments stands in for the installed file while that run starts the copy; the copy then
  // gets the installed file's bytes back and runs here, as that process would.
  const fs::path installed = target / "SETUP.EXE";
  const fs::path kept = media / "SETUP.EXE";
  const fs::path dump = media / "argv";
  CopyFile(installed, kept);
  CopyFile(kProgramDir / "setup_platform_argv_dump", installed);
  ::setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
  dialogs.answer(box::kIdYes);
  SetupState confirm;
  Prepare(confirm, {});
  ASSERT_EQ(RunSetup(confirm, installed.string(), {"ZORPREMOVE"}), 0);
  ::unsetenv("SETUP_ARGV_DUMP");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].caption, "Vemora");
  EXPECT_EQ(dialogs.shown()[0].text, "Vemora vollständig entfernen? / Remove Vemora completely?");
  EXPECT_FALSE(confirm.Registry.keyExists(RootKey::LocalMachine, uninstall));
  std::vector<std::string> started;
  for (int i = 0; i < 1000 && !fs::exists(dump); ++i) QTest::qWait(10);
  for (std::string text = Read(dump); !text.empty();) {
    started.push_back(text.substr(0, text.find('\0')));
    text.erase(0, started.back().size() + 1);
  }
  ASSERT_EQ(started.size(), 5u);
  EXPECT_EQ(fs::path(started[1]), remover);
  EXPECT_EQ(std::vector<std::string>(started.begin() + 2, started.begin() + 4),
            (std::vector<std::string>{"ZORPREMOVE", target.string()}));
  EXPECT_EQ(Read(removerLibrary), Read(target / "SETUP.DLL"));
  CopyFile(kept, installed);
  CopyFile(kept, remover);

  SetupState removal;
  Prepare(removal, {});
  // This process has to stand in for the copy's own file, which holds the install record.
  removal.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
  QTimer closeWhenDone;
  QObject::connect(&closeWhenDone, &QTimer::timeout, [&] {
    QWidget* page = removal.PageDialog;
    auto* ok = page ? qobject_cast<QAbstractButton*>(FindDialogItem(page, 1)) : nullptr;
    if (ok != nullptr && ok->isEnabled()) {
      EXPECT_TRUE(FindDialogItem(page, 701)->isVisible());  // everything was removed
      ok->click();
    }
  });
  closeWhenDone.start(20);
  // The process the copy waits for is the uninstall entry's run, which has ended.
  ASSERT_EQ(RunSetup(removal, remover.string(), {"ZORPREMOVE", target.string(), "4194304"}), 0);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_FALSE(removal.RemovalIncomplete);
  EXPECT_FALSE(fs::exists(target));

  // After the next restart, which deletes the remover's files, the sandbox is as it was,
  // registry store included.
  fs::remove(dump);
  fs::remove(kept);
  platform::applyRestartWork(state.Registry, state.Settings);
  EXPECT_EQ(Snapshot(root, {media}), before);
}

}  // namespace
}  // namespace setup
