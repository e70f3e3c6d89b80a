// The selection program's real installation package: installed by the wizard from its first
// page to the finish page into a sandbox, then removed again by the remover from its record.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <map>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/extraction/extract_package.hpp"
#include "installer/engine/extraction/extraction_stages.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/entry_tables.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/engine/services.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/pages/engine_pages.hpp"
#include "installer/ui/pages/page.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/run_setup.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/damaged_package.hpp"
#include "tests/installer/small_disk.hpp"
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

const fs::path kPackageDir = fs::path(VEMORA_BINARY_DIR) / "package";
const fs::path kProgramDir = VEMORA_BIN_DIR;
// The program and its property library as the package holds them: without debug information.
const fs::path kStrippedDir = fs::path(VEMORA_BINARY_DIR) / "installer" / "product" / "stripped";

// The built file that the package holds under `name` (relative to the installation folder).
fs::path PackagedFile(const fs::path& name) {
  return name == "Vemora" || name == "libaserep32.so" ? kStrippedDir / name : kProgramDir / name;
}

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

// The section table of an ELF file as readelf lists it.
std::string ElfSections(const fs::path& path) {
  FILE* pipe = ::popen(("readelf -S --wide '" + path.string() + "'").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string sections;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) sections.append(buffer, n);
  return ::pclose(pipe) == 0 ? sections : std::string();
}

// A program or library without debug information and symbol table, as it is shipped.
void ExpectStripped(const fs::path& path) {
  const std::string sections = ElfSections(path);
  EXPECT_NE(sections.find(" .text "), std::string::npos) << path;
  EXPECT_EQ(sections.find(".debug_"), std::string::npos) << path;
  EXPECT_EQ(sections.find(" .symtab "), std::string::npos) << path;
}

bool Executable(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

class VemoraPackageTest : public testing::WindowSandbox {
 protected:
  void SetUp() override {
    WindowSandbox::SetUp();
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
    WindowSandbox::TearDown();
  }

  // A run of the installer as its program starts it, with the sandbox's services.
  std::shared_ptr<PackageExtraction> Prepare(SetupUiState& run, const std::string& package) {
    run.Settings = state.Settings;
    run.Registry = state.Registry;
    run.Dialogs = &dialogs;
    InstallPageStages(run);
    InstallRegistrationStages(run.Stages);
    ShowEngineOnPages(run);
    auto extraction = InstallExtractionStages(run, package, PageMachineProgress(run));
    run.Pages.LaunchSelectedPrograms = [this](SetupUiState& s) { launched.push_back(s.FinishOptions & 3); };
    return extraction;
  }

  // The wizard's first pages: on, the user's name, then `target` as the installation folder
  // (`afterNext` runs once Next was clicked there).
  static PageScript& ToTheFolder(PageScript& script, const fs::path& target, std::function<void()> afterNext = {}) {
    return script.Then(199, [](QWidget* page) { Click(page, 1); })
        .Then(204, [](QWidget* page) {
          Type(page, 301, "Ann");
          Type(page, 302, "Kälte GmbH");
          Click(page, 1);
        })
        .Then(205, [target, afterNext](QWidget* page) {
          Type(page, 715, QString::fromStdString(target.string()));
          Click(page, 1);
          if (afterNext) afterNext();
        });
  }

  // The wizard as a user goes through it to install `package` into `target` in the run
  // `install`, with the menu and desktop entries. With `completes` the pass succeeds and the
  // finish page follows (the program is not started); else the run ends after the copy page.
  void Install(SetupUiState& install, const fs::path& target, const fs::path& package, bool completes) {
    const auto extraction = Prepare(install, package.string());
    PageScript script;
    ToTheFolder(script, target)
        .Then(208, [](QWidget* page) {
          EXPECT_EQ(Text(page, 301), "Vemora");
          for (int id : {302, 303})
            if (!qobject_cast<QAbstractButton*>(testing::ItemOf(page, id))->isChecked()) Click(page, id);
          Click(page, 1);
        })
        .Then(209, [](QWidget* page) { Click(page, 1); })
        .Then(210, [](QWidget*) {});
    if (completes) {
      script.Then(213, [](QWidget* page) {
        // The program is there to be started; it is not started here.
        auto* start = qobject_cast<QAbstractButton*>(testing::ItemOf(page, 521));
        EXPECT_TRUE(start->isVisibleTo(page));
        EXPECT_EQ(start->text().indexOf('%'), -1) << start->text().toStdString();
        start->setChecked(false);
        Click(page, 1);
      });
    } else {
      // A finish page after a failure fails the test (and is closed, so that the run ends).
      script.Then(213, [](QWidget* page) {
        ADD_FAILURE() << "the finish page follows a failed installation";
        Click(page, 1);
      });
    }
    ASSERT_EQ(RunSetup(install, (media / "setup").string(), {"ZORPFINST", package.string()}), 0);
    EXPECT_EQ(script.Done(), completes);
    std::vector<int> pages{199, 204, 205, 208, 209, 210};
    if (completes) pages.push_back(213);
    EXPECT_EQ(script.Shown(), pages);
  }
  void Install(const fs::path& target, const fs::path& package, bool completes) {
    SetupUiState install;
    Install(install, target, package, completes);
  }

  // The wizard up to the folder page with `target` for `package`: the folder is refused (the
  // page stays), and the user gives up.
  void RefusedAtTheFolder(const fs::path& target, const fs::path& package) {
    SetupUiState install;
    const auto extraction = Prepare(install, package.string());
    PageScript script;
    ToTheFolder(script, target, [&] { testing::OnceNoModal([&] { Click(install.PageDialog, 2); }); })
        .Then(100, [](QWidget* dialog) { Click(dialog, 1); });
    RunSetup(install, (media / "setup").string(), {"ZORPFINST", package.string()});
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Shown(), (std::vector<int>{199, 204, 205, 100}));
  }

  // The package as a damaged download leaves it: one byte in the middle of its first cabinet
  // (the program's) changed.
  fs::path DamagedPackage() {
    std::string bytes = Read(media / "vemora.pkg");
    EXPECT_EQ(testing::FlipBitInFirstCabinet(bytes), 2u);
    const fs::path damaged = root / "download" / "vemora.pkg";
    fs::create_directories(damaged.parent_path());
    WriteFile(damaged, bytes);
    return damaged;
  }

  // A program that writes down its arguments in place of the installed installer, with the
  // install record of the installed file (kept at `kept`) at its end.
  static void PutStandIn(const fs::path& installed, const fs::path& kept) {
    std::string standIn = Read(kProgramDir / "setup_platform_argv_dump");
    if (CarriesInstallRecord(kept)) {
      const std::string real = Read(kept);
      const std::string tail = real.substr(real.size() - 4);
      std::uint32_t length = 0;
      for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(tail[static_cast<std::size_t>(i)]);
      standIn += real.substr(real.size() - length);
    }
    WriteFile(installed, standIn);
    fs::permissions(installed, fs::perms::owner_all, fs::perm_options::add);
  }

  // The removal from the uninstall entry's command, confirmed by the user. That run starts
  // the remover copy: a program that writes down its arguments stands in for the installed
  // installer (with the installed file's record at its end), and the copy then runs here with
  // the installed file's bytes, as that process would. Returns the final text of the removal
  // page once the user can close it (item::kAllRemovedText or item::kSomethingStayedText), 0
  // when no removal page could be closed. With `fromPackage` the removal is chosen instead on the maintenance
  // page of the downloaded package's installer, started without arguments.
  int RemoveFromEntry(const fs::path& target, bool fromPackage = false) {
    const fs::path installed = target / "SETUP.EXE";
    const fs::path kept = media / "SETUP.EXE.kept";
    const fs::path dump = media / "argv";
    CopyFile(installed, kept);
    PutStandIn(installed, kept);

    // The user closes the removal page as soon as it lets them; one that never does fails here.
    int finalText = 0;
    QTimer closeWhenDone;
    QWidget* const* page = nullptr;
    QObject::connect(&closeWhenDone, &QTimer::timeout, [&] {
      QWidget* shown = page != nullptr ? *page : nullptr;
      auto* ok = shown ? qobject_cast<QAbstractButton*>(FindDialogItem(shown, 1)) : nullptr;
      if (ok == nullptr || !ok->isEnabled()) return;
      if (FindDialogItem(shown, item::kAllRemovedText)->isVisible()) finalText = item::kAllRemovedText;
      else if (FindDialogItem(shown, item::kSomethingStayedText)->isVisible()) finalText = item::kSomethingStayedText;
      else finalText = -1;
      ok->click();
    });
    closeWhenDone.start(20);
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the removal page cannot be closed";
      QCoreApplication::exit(1);
    });
    stuck.start(90000);

    ::setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
    SetupUiState confirm;
    Prepare(confirm, {});
    bool started = false;
    if (fromPackage) {
      PageScript script;
      script.Then(214, [](QWidget* choice) {
        Click(choice, 522);
        Click(choice, 1);
      });
      started = RunSetup(confirm, (media / "setup").string(), {}) == 0 && script.Done();
    } else {
      dialogs.answer(box::kIdYes);
      page = &confirm.PageDialog;
      started = RunSetup(confirm, installed.string(), {"ZORPREMOVE"}) == 0;
      page = nullptr;
    }
    ::unsetenv("SETUP_ARGV_DUMP");
    CopyFile(kept, installed);
    fs::remove(kept);
    for (int i = 0; i < 300 && started && !fs::exists(dump); ++i) QTest::qWait(10);
    if (!fs::exists(dump)) return finalText;
    // The copy in its own folder: the program's path is the second text written down.
    const std::string arguments = Read(dump);
    const std::size_t from = arguments.find('\0') + 1;
    const fs::path remover = arguments.substr(from, arguments.find('\0', from) - from);
    fs::remove(dump);
    fs::remove(remover);  // the stand-in may not have ended yet
    CopyFile(installed, remover);

    SetupUiState removal;
    Prepare(removal, {});
    // This process has to stand in for the copy's own file, which holds the install record.
    removal.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
    page = &removal.PageDialog;
    // The process the copy waits for is the uninstall entry's run, which has ended.
    RunSetup(removal, remover.string(), {"ZORPREMOVE", target.string(), "4194304"});
    return finalText;
  }

  fs::path media;
  std::vector<unsigned> launched;
};

TEST(VemoraPackage, ShipsTheInstallerWithoutDebugInformation) {
  for (const char* name : {"setup", "_Setup.exe", "decomp32.so"}) ExpectStripped(kPackageDir / name);
}

// The product's texts as the user reads them: every "%s" of a message is filled (the
// installer fills one), and every button shows its whole text in both languages.
TEST_F(VemoraPackageTest, ProductTextsAreWholeOnTheirButtonsAndLeaveNoPlaceholder) {
  const CompanionLibrary library = CompanionLibrary::LoadAsData(kPackageDir / "setup.DLL");
  for (std::uint32_t id = 0; id < 2000; ++id) {
    const auto text = library.String(id);
    if (!text) continue;
    std::size_t fields = 0;
    for (std::size_t at = text->find("%s"); at != std::string::npos; at = text->find("%s", at + 2)) ++fields;
    EXPECT_LE(fields, 1u) << "string " << id << ": " << *text;
  }
  for (std::uint32_t id = 100; id < 300; ++id) {
    if (!library.HasResource(kDialogResource, id)) continue;
    std::unique_ptr<QWidget> dialog(LoadCompanionDialog(library, id, nullptr));
    ASSERT_NE(dialog, nullptr) << id;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
      EXPECT_LE(button->sizeHint().width(), button->width()) << "dialog " << id << ": " << button->text().toStdString();
  }
}

TEST_F(VemoraPackageTest, InstallsThroughTheWizardAndRemovesEverythingAgain) {
  const fs::path temp = state.Settings.folders.temp;
  const auto before = Snapshot(root, {media});
  const fs::path target = root / "opt" / "Vemora";

  SetupUiState install;
  Install(install, target, media / "vemora.pkg", true);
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
    EXPECT_TRUE(Read(target / name) == Read(PackagedFile(name))) << name;
  }
  // The program and its property library arrive without the build's debug information.
  for (const char* name : {"Vemora", "libaserep32.so"}) ExpectStripped(target / name);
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

  // The removal from the uninstall entry: its run confirms and starts a copy of the installed
  // installer in a folder of its own in the temporary folder. A program that writes down its
  // arguments stands in for the installed file while that run starts the copy; the copy then
  // gets the installed file's bytes back and runs here, as that process would.
  const fs::path installed = target / "SETUP.EXE";
  const fs::path kept = media / "SETUP.EXE";
  const fs::path dump = media / "argv";
  CopyFile(installed, kept);
  PutStandIn(installed, kept);
  ::setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
  dialogs.answer(box::kIdYes);
  SetupUiState confirm;
  Prepare(confirm, {});
  ASSERT_EQ(RunSetup(confirm, installed.string(), {"ZORPREMOVE"}), 0);
  ::unsetenv("SETUP_ARGV_DUMP");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].caption, "Vemora");
  EXPECT_EQ(dialogs.shown()[0].text, "Vemora vollständig entfernen? / Remove Vemora completely?");
  // The uninstall entry stays until the remover has read the record.
  EXPECT_TRUE(confirm.Registry.keyExists(RootKey::LocalMachine, uninstall));
  std::vector<std::string> started;
  for (int i = 0; i < 1000 && !fs::exists(dump); ++i) QTest::qWait(10);
  for (std::string text = Read(dump); !text.empty();) {
    started.push_back(text.substr(0, text.find('\0')));
    text.erase(0, started.back().size() + 1);
  }
  ASSERT_EQ(started.size(), 5u);
  // The copy lies in a folder of its own in the temporary folder, its working folder.
  const fs::path remover = started[1];
  const fs::path removerLibrary = CompanionPathFor(remover);
  EXPECT_EQ(remover.parent_path(), fs::path(started[0]));
  EXPECT_TRUE(IsRemoverCopy(confirm, remover.string()));
  EXPECT_EQ(std::vector<std::string>(started.begin() + 2, started.begin() + 4),
            (std::vector<std::string>{"ZORPREMOVE", target.string()}));
  EXPECT_EQ(Read(removerLibrary), Read(target / "SETUP.DLL"));
  CopyFile(kept, installed);
  fs::remove(remover);  // the stand-in may still be running from it: a new file, not a rewrite
  CopyFile(kept, remover);

  SetupUiState removal;
  Prepare(removal, {});
  // This process has to stand in for the copy's own file, which holds the install record.
  removal.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
  QTimer closeWhenDone;
  QObject::connect(&closeWhenDone, &QTimer::timeout, [&] {
    QWidget* page = removal.PageDialog;
    auto* ok = page ? qobject_cast<QAbstractButton*>(FindDialogItem(page, 1)) : nullptr;
    if (ok != nullptr && ok->isEnabled()) {
      EXPECT_TRUE(FindDialogItem(page, item::kAllRemovedText)->isVisible());  // everything was removed
      ok->click();
    }
  });
  closeWhenDone.start(20);
  // The process the copy waits for is the uninstall entry's run, which has ended.
  ASSERT_EQ(RunSetup(removal, remover.string(), {"ZORPREMOVE", target.string(), "4194304"}), 0);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_FALSE(removal.RemovalIncomplete);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(removal.Registry.keyExists(RootKey::LocalMachine, uninstall));
  EXPECT_FALSE(fs::exists(remover.parent_path()));

  // After the next restart, which deletes the remover's files, the sandbox is as it was,
  // registry store included.
  fs::remove(dump);
  fs::remove(kept);
  platform::applyRestartWork(state.Registry, state.Settings);
  EXPECT_EQ(Snapshot(root, {media}), before);
}

std::uint64_t FileBytes(const fs::path& path) { return fs::file_size(path); }

// The bytes of the files that the package's components list.
std::uint64_t ProductBytes() {
  const CompanionLibrary library = CompanionLibrary::LoadAsData(kPackageDir / "setup.DLL");
  std::uint64_t bytes = 0;
  for (std::uint32_t number = 1; auto tree = LoadComponentTree(library, number); ++number) {
    const std::string folder = tree->Name() == "<InstallDir>" ? "" : tree->Name().substr(std::string("<InstallDir>/").size());
    for (const EntryNode& file : tree->Children) bytes += FileBytes(PackagedFile(fs::path(folder) / file.Name()));
  }
  return bytes;
}

TEST_F(VemoraPackageTest, ADiskTooSmallForTheInstallersOwnCopiesIsReportedBeforeAnythingIsWritten) {
  // Room for the product's files, not for them and the installer's copy besides.
  const std::uint64_t own = FileBytes(media / "_Setup.exe") + FileBytes(media / "_Setup.dll");
  ASSERT_GT(own, 256u * 1024);
  const fs::path disk = root / "disk";
  const std::uint64_t room = ProductBytes() + 128 * 1024 + own / 2;
  testing::SmallDisk small(disk, room);
  const fs::path target = disk / "Vemora";
  fs::create_directories(target);

  SetupUiState install;
  const auto extraction = Prepare(install, (media / "vemora.pkg").string());
  // The disk's own free space; where no file system can be mounted, the free space is told.
  if (small.Mounted()) install.Settings.freeSpaceOverride.reset();
  else install.Settings.freeSpaceOverride = room;
  dialogs.answer(box::kIdIgnore);
  PageScript script;
  // The folder is refused: the page stays, and the user gives up.
  ToTheFolder(script, target, [&] { testing::OnceNoModal([&] { Click(install.PageDialog, 2); }); })
      .Then(100, [](QWidget* dialog) { Click(dialog, 1); });
  RunSetup(install, (media / "setup").string(), {"ZORPFINST", (media / "vemora.pkg").string()});
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.Shown(), (std::vector<int>{199, 204, 205, 100}));
  ASSERT_GE(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "Nicht genug freier Platz. / There is not enough free space.");
  EXPECT_EQ(dialogs.shown()[0].style, box::kAbortRetryIgnore | box::kIconQuestion);
  EXPECT_TRUE(fs::is_empty(target));
}

// The disk fills up after the check (here: the check is told of more space than there is):
// the pass ends with a message and without success; given up at the space question, what it
// wrote goes again and the user is told that the installation was not completed.
TEST_F(VemoraPackageTest, ADiskThatFillsUpDuringTheInstallationEndsItWithAMessageAndTakesItBack) {
  const std::uint64_t own = FileBytes(media / "_Setup.exe") + FileBytes(media / "_Setup.dll");
  struct Case {
    const char* what;
    std::uint64_t size;
    std::string message;  // empty: the space question of a file, answered with Cancel
  };
  const fs::path disk = root / "disk";
  const fs::path target = disk / "Vemora";
  const Case cases[] = {
      {"the installer's copy does not fit", own / 2,
       "Setup cannot install this file: " + platform::systemErrorText(platform::error::kDiskFull) + "\n" +
           (target / "SETUP.EXE").string()},
      {"a file of the product does not fit", own + 64 * 1024 + ProductBytes() - 300 * 1024, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::SmallDisk small(disk, c.size);
    if (!small.Mounted()) GTEST_SKIP() << "a small file system needs root to mount";
    fs::create_directories(target);
    platform::ScriptedDialogs boxes;
    if (c.message.empty()) boxes.answer(box::kIdCancel);  // the space question: give up
    SetupUiState install;
    const auto extraction = Prepare(install, (media / "vemora.pkg").string());
    install.Dialogs = &boxes;
    PageScript script;
    ToTheFolder(script, target)
        .Then(208, [](QWidget* page) { Click(page, 1); })
        .Then(209, [](QWidget* page) { Click(page, 1); })
        .Then(210, [](QWidget*) {});
    RunSetup(install, (media / "setup").string(), {"ZORPFINST", (media / "vemora.pkg").string()});
    EXPECT_EQ(script.Shown(), (std::vector<int>{199, 204, 205, 208, 209, 210}));  // no finish page
    EXPECT_FALSE(install.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(install)));
    ASSERT_FALSE(boxes.shown().empty());
    if (c.message.empty()) {
      EXPECT_EQ(boxes.shown()[0].text, "Nicht genug freier Platz. / There is not enough free space.");
      EXPECT_EQ(boxes.shown()[0].style, box::kRetryCancel | box::kIconError);
      // Nothing of the pass stays in the folder (which was there before it), and the user
      // reads why the wizard ends.
      EXPECT_TRUE(fs::is_empty(target));
      EXPECT_EQ(boxes.shown().back().text, "The installation was not completed.\nWhat it had copied was removed again.");
      EXPECT_EQ(boxes.shown().back().style, box::kIconWarning);
    } else {
      EXPECT_EQ(boxes.shown()[0].text, c.message);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// An earlier full removal leaves its remover in the temporary folder (until the restart):
// an install run has not put it there and never starts it.
TEST_F(VemoraPackageTest, AnInstallNeverStartsACleanUpProgramLeftByAnotherRun) {
  const fs::path temp = state.Settings.folders.temp;
  CopyFile(kProgramDir / "setup_platform_argv_dump", temp / kRemoverName);
  WriteFile(temp / "ZORPRFD.DLL", "companion");
  const fs::path dump = root / "argv";
  ::setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
  const auto mediaBefore = Snapshot(media, {});
  Install(root / "opt" / "Vemora", media / "vemora.pkg", true);
  QTest::qWait(300);
  ::unsetenv("SETUP_ARGV_DUMP");
  EXPECT_FALSE(fs::exists(dump)) << Read(dump);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(Snapshot(media, {}), mediaBefore);
}

constexpr const char* kDamagedText = "Das Installationspaket ist beschädigt. / The installation package is damaged.";

// A first install from a damaged download is refused when its folder is checked, with the
// package's own text for a damaged package, before anything is written.
TEST_F(VemoraPackageTest, ADamagedPackageIsRefusedBeforeAFirstInstallWritesAnything) {
  const fs::path target = root / "opt" / "Vemora";
  const fs::path damaged = DamagedPackage();
  const auto before = Snapshot(root, {media});
  RefusedAtTheFolder(target, damaged);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, kDamagedText);
  EXPECT_EQ(Snapshot(root, {media}), before);
}

// A damaged download over a working installation is refused before any installed file is
// replaced: the installation stays as it was, byte for byte, and removable, all of it.
TEST_F(VemoraPackageTest, ADamagedPackageLeavesTheEarlierInstallationAsItWas) {
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  ASSERT_TRUE(dialogs.shown().empty());
  const fs::path damaged = DamagedPackage();
  const auto before = Snapshot(root, {media});
  dialogs.answer(box::kIdNo);  // installed already: do not stop
  RefusedAtTheFolder(target, damaged);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[1].text, kDamagedText);
  EXPECT_EQ(Snapshot(root, {media}), before);

  EXPECT_EQ(RemoveFromEntry(target), item::kAllRemovedText);
  EXPECT_FALSE(fs::exists(target));
}

// A second installation goes where the first one is, for the same user: the folder page
// proposes the installed folder (not the default one) and the user page the name and company
// given before, so that the uninstall entry goes on naming the one installation there is.
// Every page's texts name the product.
TEST_F(VemoraPackageTest, AReinstallProposesTheInstalledFolderNameAndCompany) {
  const fs::path first = root / "apps" / "Vemora";
  fs::create_directories(first);  // chosen by the user and there: no question
  Install(first, media / "vemora.pkg", true);
  ASSERT_TRUE(dialogs.shown().empty());

  dialogs.answer(box::kIdNo);  // installed already: do not stop
  SetupUiState again;
  const auto extraction = Prepare(again, (media / "vemora.pkg").string());
  auto next = [](QWidget* page) {
    EXPECT_EQ(testing::UnfilledTexts(page), std::vector<std::string>{}) << page->property("pageNo").toInt();
    Click(page, 1);
  };
  PageScript script;
  script
      .Then(199,
            [&](QWidget* page) {
              EXPECT_EQ(ToCompanion(page->windowTitle()), "Installation von Vemora / Vemora Setup");
              next(page);
            })
      .Then(204,
            [&](QWidget* page) {
              EXPECT_EQ(Text(page, 301), "Ann");
              EXPECT_EQ(Text(page, 302), "Kälte GmbH");
              next(page);
            })
      .Then(205,
            [&](QWidget* page) {
              EXPECT_EQ(Text(page, 715), first.string());
              next(page);
            })
      .Then(208, next)
      .Then(209, next)
      .Then(210, [](QWidget*) {})
      .Then(213, [&](QWidget* page) {
        qobject_cast<QAbstractButton*>(testing::ItemOf(page, 521))->setChecked(false);
        next(page);
      });
  ASSERT_EQ(RunSetup(again, (media / "setup").string(), {"ZORPFINST", (media / "vemora.pkg").string()}), 0);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.Shown(), (std::vector<int>{199, 204, 205, 208, 209, 210, 213}));
  EXPECT_EQ(again.InstallDir, first.string());
  EXPECT_FALSE(fs::exists(root / "opt" / "Vemora"));  // the default folder stays unused

  // The one uninstall entry removes the one installation.
  EXPECT_EQ(RemoveFromEntry(first), item::kAllRemovedText);
  EXPECT_FALSE(fs::exists(first / "Vemora"));
  EXPECT_FALSE(fs::exists(first / "SETUP.EXE"));
}

// A reinstall while the program runs replaces it at the restart. The finish after the
// restart is started by the installer's copy in the installation, not by the download it
// was installed from (which may be gone by then), and takes its autostart entry away.
TEST_F(VemoraPackageTest, TheFinishAfterARestartRunsTheInstalledInstaller) {
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  WriteFile(target / "Vemora", "an older program");
  dialogs.answer(box::kIdNo);  // installed already: do not stop
  SetupUiState install;
  const auto extraction = Prepare(install, (media / "vemora.pkg").string());
  PageScript script;
  ToTheFolder(script, target)
      .Then(208, [](QWidget* page) { Click(page, 1); })
      .Then(209, [](QWidget* page) { Click(page, 1); })
      .Then(210, [](QWidget*) {})
      .Then(212, [](QWidget* page) {
        Click(page, 512);  // restart now
        Click(page, 1);
      });
  {
    platform::BusyFile running(target / "Vemora");
    RunSetup(install, (media / "setup").string(), {"ZORPFINST", (media / "vemora.pkg").string()});
  }
  EXPECT_TRUE(script.Done());
  const std::string name = install.ProductName + "-Setup";
  const std::vector<std::string> command{(target / "SETUP.EXE").string(), "ZORPFINISH", target.string()};
  const auto value = state.Registry.value(RootKey::LocalMachine, platform::kRunKey, name);
  ASSERT_TRUE(value);
  EXPECT_EQ(platform::splitCommandLine(platform::asString(*value).value_or("")), command);
  const fs::path autostart = platform::autostartEntryPath(state.Settings, name);
  EXPECT_EQ(platform::testing::execArguments(platform::testing::readDesktopEntry(autostart).at("Exec")), command);
  EXPECT_EQ(Read(target / "Vemora"), "an older program");

  // The next login, with the download gone.
  fs::rename(media, root / "media.gone");
  SetupUiState finish;
  Prepare(finish, {});
  PageScript finishPage;
  finishPage.Then(213, [](QWidget* page) {
    qobject_cast<QAbstractButton*>(testing::ItemOf(page, 521))->setChecked(false);
    Click(page, 1);
  });
  EXPECT_EQ(RunSetup(finish, command[0], {command[1], command[2]}), 0);
  fs::rename(root / "media.gone", media);
  EXPECT_TRUE(finishPage.Done());
  EXPECT_TRUE(Read(target / "Vemora") == Read(PackagedFile("Vemora")));
  EXPECT_FALSE(state.Registry.value(RootKey::LocalMachine, platform::kRunKey, name));
  EXPECT_FALSE(fs::exists(autostart));
}

// A damaged line in a registry store file stops the removal before anything changes, and the
// user learns which file and line.
TEST_F(VemoraPackageTest, ADamagedStoreFileStopsTheRemovalAndIsNamed) {
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  const fs::path store = state.Registry.fileOf(RootKey::CurrentUser);
  std::string text = Read(store);
  const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
  text.insert(third, "K :Software\\%G0\n");
  WriteFile(store, text);
  const auto before = Snapshot(root, {media});

  EXPECT_EQ(RemoveFromEntry(target), 0);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  const std::string message = dialogs.shown()[1].text;
  EXPECT_NE(message.find(store.string()), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
  EXPECT_EQ(Snapshot(root, {media}), before);
}

// In a fresh sandbox the temporary folder does not exist yet: the removal makes it.
TEST_F(VemoraPackageTest, TheRemovalMakesTheTemporaryFolderItNeeds) {
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  fs::remove_all(state.Settings.folders.temp);
  EXPECT_EQ(RemoveFromEntry(target), item::kAllRemovedText);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_FALSE(fs::exists(target));
}

// The remover cannot be copied (its folder is on a full file system): the removal stops with
// the reason before anything is taken away, the uninstall entry included.
TEST_F(VemoraPackageTest, ARemoverThatCannotBeCopiedStopsTheRemoval) {
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  const fs::path temp = state.Settings.folders.temp;
  const bool mounted = ::mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=16k") == 0;
  struct Unmount {
    const fs::path& temp;
    bool mounted;
    ~Unmount() {
      if (mounted) ::umount2(temp.c_str(), MNT_DETACH);
    }
  } unmount{temp, mounted};
  if (!mounted) {
    // Without the right to mount, a file in place of the folder makes the copy fail as well.
    fs::remove_all(temp);
    WriteFile(temp.string().substr(0, temp.string().size() - 1), "in the way");
  }
  const auto before = Snapshot(root, {media, temp});

  EXPECT_EQ(RemoveFromEntry(target), 0);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  const std::string message = dialogs.shown()[1].text;
  EXPECT_NE(message.find(kRemoverName), std::string::npos) << message;
  EXPECT_NE(message.find(platform::systemErrorText(mounted ? platform::fromErrno(ENOSPC) : platform::fromErrno(ENOTDIR))),
            std::string::npos)
      << message;
  EXPECT_EQ(Snapshot(root, {media, temp}), before);
  if (mounted) {
    EXPECT_TRUE(platform::listDirectory(temp).empty());
  }
}

// The registry store lies on a full file system: the installation cannot be registered, and
// the run ends with the reason instead of the finish page. No uninstall entry could name it:
// the first installation is taken back whole, its shortcuts too.
TEST_F(VemoraPackageTest, AnInstallThatCannotBeRegisteredEndsWithoutTheFinishPage) {
  const fs::path store = state.Settings.registryFolder;
  const fs::path saved = root / "store";
  fs::copy(store, saved, fs::copy_options::recursive);
  if (::mount("tmpfs", store.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no right to mount a file system";
  struct Unmount {
    const fs::path& store;
    ~Unmount() { ::umount2(store.c_str(), MNT_DETACH); }
  } unmount{store};
  fs::copy(saved, store, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  {
    std::ofstream filler(store / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", false);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  const std::string message = dialogs.shown()[0].text;
  EXPECT_NE(message.find(platform::systemErrorText(platform::fromErrno(ENOSPC))), std::string::npos) << message;
  EXPECT_NE(message.find(store.string()), std::string::npos) << message;
  EXPECT_NE(message.find(NotCompletedText(true)), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(fs::path(state.Settings.folders.desktop) / "Vemora.desktop"));
}

// The removal chosen in the downloaded package's installer removes the installation as its
// uninstall entry does, by the installed installer's record; when that record is gone, it
// changes nothing at all (the uninstall entry included) and says so.
TEST_F(VemoraPackageTest, RemovalFromTheDownloadedPackageRemovesAllOrNothing) {
  const fs::path target = root / "opt" / "Vemora";
  SetupUiState install;
  Install(install, target, media / "vemora.pkg", true);
  const std::string uninstall = UninstallKeyPath(install);
  EXPECT_EQ(RemoveFromEntry(target, true), item::kAllRemovedText);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(fs::path(state.Settings.folders.desktop) / "Vemora.desktop"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, uninstall));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, BuildProductKey(install, ".INSTALL")));
  EXPECT_TRUE(fs::exists(media / "setup"));

  Install(target, media / "vemora.pkg", true);
  std::string bytes = Read(target / "SETUP.EXE");
  bytes.resize(bytes.size() - 8);  // the record's end, which finds it, is gone
  WriteFile(target / "SETUP.EXE", bytes);
  const auto before = Snapshot(root, {media});
  EXPECT_EQ(RemoveFromEntry(target, true), 0);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_NE(dialogs.shown()[0].text.find("Nothing was removed."), std::string::npos) << dialogs.shown()[0].text;
  EXPECT_EQ(Snapshot(root, {media}), before);
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, uninstall));
}

// An installation whose record was damaged afterwards cannot be removed: the user is told so,
// and the removal page ends with the text that something was left, ready to be closed.
TEST_F(VemoraPackageTest, ARemovalWithoutItsRecordEndsOnAPageTheUserCanClose) {
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  // The record's folder length no longer fits its folder name.
  std::string bytes = Read(target / "SETUP.EXE");
  bytes[bytes.size() - 8 - std::string("Vemora").size() - 2] += 1;
  WriteFile(target / "SETUP.EXE", bytes);

  EXPECT_EQ(RemoveFromEntry(target), item::kSomethingStayedText);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_NE(dialogs.shown()[1].text.find("cannot be read"), std::string::npos) << dialogs.shown()[1].text;
  EXPECT_TRUE(fs::exists(target / "Vemora"));
}

// A clean install and removal on a machine where the installer has never run: after the
// removal the store and the folders are as the installer's first start left them; no remover
// copy stays behind.
TEST_F(VemoraPackageTest, ACleanInstallAndRemovalLeaveNothingBehind) {
  fs::remove_all(state.Settings.registryFolder);
  platform::publishSpecialFolders(state.Registry, state.Settings);
  const auto before = Snapshot(root, {media});
  const fs::path target = root / "opt" / "Vemora";
  Install(target, media / "vemora.pkg", true);
  EXPECT_EQ(RemoveFromEntry(target), item::kAllRemovedText);
  EXPECT_EQ(Snapshot(root, {media}), before);
  // Besides the store's files only its lock file, which lives as long as the store.
  for (const std::string& name : platform::listDirectory(state.Settings.registryFolder))
    EXPECT_TRUE(fs::path(name).extension() == ".keys" || name == ".lock") << name;
}

}  // namespace
}  // namespace setup
