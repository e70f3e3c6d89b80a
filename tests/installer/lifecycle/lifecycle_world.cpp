#include "tests/installer/lifecycle/lifecycle_world.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "installer/companion/string_ids.hpp"
#include "installer/engine/extraction/extraction_stages.hpp"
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
#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/damaged_package.hpp"

extern char** environ;

namespace setup::lifecycle {
namespace {

namespace fs = std::filesystem;
namespace box = platform::box;
using platform::RootKey;

const fs::path kPackageDir = fs::path(VEMORA_BINARY_DIR) / "package";
const fs::path kProgramDir = VEMORA_BIN_DIR;
// The program and its property library as the package holds them: without debug information.
const fs::path kStrippedDir = fs::path(VEMORA_BINARY_DIR) / "installer" / "product" / "stripped";
constexpr const char* kRunValue = "Vemora-Setup";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Digest(const fs::path& path) { return std::to_string(std::hash<std::string>{}(Read(path))); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The built file that the package holds under `name` (relative to the installation folder).
fs::path PackagedFile(const fs::path& name) {
  return name == "Vemora" || name == "libaserep32.so" ? kStrippedDir / name : kProgramDir / name;
}

// The files the package's components list, relative to the installation folder, with the
// digest of the file the package holds for each.
const std::vector<std::pair<std::string, std::string>>& ProductFiles() {
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    std::vector<std::pair<std::string, std::string>> list;
    const CompanionLibrary library = CompanionLibrary::LoadAsData(kPackageDir / "setup.DLL");
    for (std::uint32_t number = 1; auto tree = LoadComponentTree(library, number); ++number) {
      const std::string folder =
          tree->Name() == "<InstallDir>" ? "" : tree->Name().substr(std::string("<InstallDir>/").size());
      for (const EntryNode& file : tree->Children) {
        const std::string name = (fs::path(folder) / file.Name()).string();
        list.emplace_back(name, Digest(PackagedFile(name)));
      }
    }
    return list;
  }();
  return files;
}

std::uint64_t ProductBytes() {
  std::uint64_t bytes = 0;
  for (const auto& [name, digest] : ProductFiles()) bytes += fs::file_size(PackagedFile(name));
  return bytes;
}

// Message boxes as a user answers them: by what they ask. Every box is recorded.
class AnsweringDialogs : public platform::Dialogs {
 public:
  int messageBox(platform::Window, std::string_view text, std::string_view caption, unsigned style) override {
    const std::string shown(text);
    int answer = platform::defaultAnswer(style);
    if (Contains(shown, "Installation abbrechen?")) answer = box::kIdNo;      // installed already: go on
    else if (Contains(shown, "Anderen Ordner wählen?")) answer = box::kIdNo;  // installed in this folder: keep it
    else if (Contains(shown, "Anlegen?")) answer = box::kIdYes;               // the folder is made
    else if (Contains(shown, "entfernen?")) answer = box::kIdYes;             // the removal is confirmed
    else if ((style & 0xF) == box::kRetryCancel) answer = box::kIdCancel;     // no more room: give up
    else if ((style & 0xF) == box::kAbortRetryIgnore) answer = box::kIdAbort;
    shown_.push_back({shown, std::string(caption), style, answer});
    return answer;
  }
  std::optional<std::string> browseForFolder(platform::Window, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::vector<platform::ScriptedDialogs::Shown> shown_;
};

QWidget* Item(QWidget* page, int id) { return FindDialogItem(page, id); }

void Click(QWidget* page, int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(Item(page, id))) button->click();
}

void SetChecked(QWidget* page, int id, bool on) {
  if (auto* button = qobject_cast<QAbstractButton*>(Item(page, id)); button && button->isChecked() != on) button->click();
}

// Every text a page shows: its title, labels, buttons and fields.
std::vector<std::string> ShownTexts(QWidget* page) {
  std::vector<std::string> texts{page->windowTitle().toStdString()};
  for (const QLabel* label : page->findChildren<QLabel*>())
    if (label->isVisibleTo(page)) texts.push_back(label->text().toStdString());
  for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
    if (button->isVisibleTo(page)) texts.push_back(button->text().toStdString());
  return texts;
}

// The user in front of the wizard: acts on each page and dialog as it is shown, by its
// template (200 + page number, or the dialog's number). Records every template shown.
class WizardUser : public QObject {
 public:
  using Action = std::function<void(QWidget*)>;
  explicit WizardUser(std::map<int, Action> actions) : actions_(std::move(actions)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~WizardUser() override { QCoreApplication::instance()->removeEventFilter(this); }
  const std::vector<int>& Shown() const { return shown_; }
  std::vector<std::string> unfilled;  // texts shown with "%1" in them

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Show || widget == nullptr || !widget->isWindow() || seen_.contains(widget))
      return QObject::eventFilter(watched, event);
    const QVariant page = widget->property("pageNo");
    const QVariant dialog = widget->property("dialogId");
    if (!page.isValid() && !dialog.isValid()) return QObject::eventFilter(watched, event);
    seen_.insert(widget);
    connect(widget, &QObject::destroyed, this, [this, widget] { seen_.erase(widget); });
    const int id = page.isValid() ? 200 + page.toInt() : dialog.toInt();
    shown_.push_back(id);
    QPointer<QWidget> target(widget);
    QTimer::singleShot(0, widget, [this, id, target] {
      if (!target) return;
      for (const std::string& text : ShownTexts(target))
        if (Contains(text, "%1")) unfilled.push_back(std::to_string(id) + ": " + text);
      if (const auto action = actions_.find(id); action != actions_.end()) action->second(target);
    });
    return QObject::eventFilter(watched, event);
  }

 private:
  std::map<int, Action> actions_;
  std::vector<int> shown_;
  std::set<QObject*> seen_;
};

// Runs `action` from the event loop once no modal dialog is open.
void OnceNoModal(std::function<void()> action) {
  QTimer::singleShot(10, [action = std::move(action)] {
    if (QApplication::activeModalWidget() != nullptr) OnceNoModal(action);
    else action();
  });
}

std::vector<std::string> SplitZeros(std::string text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    parts.push_back(text.substr(0, text.find('\0')));
    text.erase(0, parts.back().size() + 1);
  }
  return parts;
}

// The install record at the end of an installed SETUP.EXE, as bytes (empty: none).
std::string RecordOf(const fs::path& installed) {
  if (!CarriesInstallRecord(installed)) return {};
  const std::string bytes = Read(installed);
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i)
    length = length << 8 | static_cast<unsigned char>(bytes[bytes.size() - 4 + static_cast<std::size_t>(i)]);
  return bytes.substr(bytes.size() - length);
}

// Starts a program as a child that ends with this process (a test that fails part-way leaves
// no program running), with `environment` instead of this process's when given; its output
// goes to /dev/null. -1 when it cannot be started.
pid_t StartChild(std::vector<std::string> args, std::vector<std::string>* environment) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (environment != nullptr)
    for (std::string& entry : *environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::execve(argv[0], argv.data(), environment != nullptr ? envp.data() : environ);
  ::_exit(127);
}

bool IsUnder(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

}  // namespace

const char* OpName(Op op) {
  switch (op) {
    case Op::Install: return "Install";
    case Op::ReinstallSameFolder: return "ReinstallSameFolder";
    case Op::ReinstallOtherFolder: return "ReinstallOtherFolder";
    case Op::ReinstallAsProposed: return "ReinstallAsProposed";
    case Op::StartProgram: return "StartProgram";
    case Op::EndProgram: return "EndProgram";
    case Op::Restart: return "Restart";
    case Op::RemoveFromEntry: return "RemoveFromEntry";
    case Op::RemoveWhileInUse: return "RemoveWhileInUse";
    case Op::RemoveFromDownload: return "RemoveFromDownload";
    case Op::InstallDamaged: return "InstallDamaged";
    case Op::InstallOnFullDisk: return "InstallOnFullDisk";
    case Op::KillMidInstall: return "KillMidInstall";
    case Op::NewDownload: return "NewDownload";
    case Op::UserMakesFiles: return "UserMakesFiles";
    case Op::RemoveDuringAnotherSetup: return "RemoveDuringAnotherSetup";
    case Op::InstallPastAFileInTheWay: return "InstallPastAFileInTheWay";
    case Op::InstallWhileTheStoreIsFull: return "InstallWhileTheStoreIsFull";
  }
  return "?";
}

Options AllOptions() {
  Options options;
  for (Op op : {Op::Install, Op::ReinstallSameFolder, Op::ReinstallOtherFolder, Op::ReinstallAsProposed,
                Op::StartProgram, Op::EndProgram, Op::Restart, Op::RemoveFromEntry, Op::RemoveWhileInUse, Op::RemoveFromDownload,
                Op::InstallDamaged, Op::InstallOnFullDisk, Op::KillMidInstall, Op::NewDownload, Op::UserMakesFiles,
                Op::RemoveDuringAnotherSetup, Op::InstallPastAFileInTheWay, Op::InstallWhileTheStoreIsFull})
    options.ops.insert(op);
  return options;
}

World::World(const Options& options, std::uint32_t seed) : options_(options), random_(seed) {
  std::string pattern = (fs::temp_directory_path() / "lifecycle-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  top_ = pattern;
  root_ = top_ / "sandbox";
  settings_ = platform::Settings::sandbox(root_, options_.win9x ? platform::Family::Win9x : platform::Family::NT);
  settings_.freeSpaceOverride = 1'000'000'000;
  download_ = top_ / "download-0";
  fs::create_directories(download_);
  for (const auto& entry : fs::directory_iterator(kPackageDir))
    fs::copy_file(entry.path(), download_ / entry.path().filename());
  // A fresh machine: no settings folder yet.
  for (const std::string& folder : {settings_.folders.programs, settings_.folders.desktop, settings_.folders.temp})
    fs::create_directories(folder);
  platform::Registry registry(settings_.registryFolder);
  platform::publishSpecialFolders(registry, settings_);
  // Keys every system holds: the installation adds below them, the removal leaves them.
  for (const std::string& key :
       {std::string(kAppPathsKey), std::string(kUninstallKey), std::string(platform::kSessionManagerKey)})
    registry.createKey(RootKey::LocalMachine, key);
  uninstallKey_ = std::string(kUninstallKey) + "\\Vemora 1.0";
  folderA_ = fs::path(settings_.folders.programFiles) / "Vemora";  // the folder the wizard proposes
  folderB_ = root_ / "apps" / "cooling" / "Vemora";                // two levels the install makes
  // A disk with room for half of the product, where a file system can be mounted.
  const fs::path disk = root_ / "disk";
  fs::create_directories(disk);
  const std::string size = "size=" + std::to_string(ProductBytes() / 2 / 4096 * 4) + "k";
  diskMounted_ = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, size.c_str()) == 0;
  diskFolder_ = disk / "Vemora";
  freshFolder_ = std::uniform_int_distribution<int>(0, 1)(random_) ? folderA_ : folderB_;
  storeAtStart_ = StoreEntries();
}

World::World(const fs::path& root, const Options& options, bool) : options_(options), root_(root), owner_(false) {
  settings_ = platform::Settings::sandbox(root_, options_.win9x ? platform::Family::Win9x : platform::Family::NT);
  settings_.freeSpaceOverride = 1'000'000'000;
  uninstallKey_ = std::string(kUninstallKey) + "\\Vemora 1.0";
}

World::~World() {
  if (!owner_) return;
  EndPrograms();
  if (diskMounted_) ::umount2((root_ / "disk").c_str(), MNT_DETACH);
  std::error_code ignored;
  fs::remove_all(top_, ignored);
}

void World::Violation(const std::string& text) {
  violations_.push_back("after " + std::to_string(done_.size()) + " (" + (done_.empty() ? "start" : done_.back()) +
                        "): " + text);
}

std::string World::Report() const {
  std::string text = "sequence:";
  for (const std::string& step : done_) text += " " + step;
  for (const std::string& violation : violations_) text += "\n  " + violation;
  return text;
}

bool World::Applies(Op op) const {
  const bool installed = registered_.has_value();
  switch (op) {
    case Op::Install: return !installed;
    case Op::ReinstallSameFolder:
    case Op::ReinstallOtherFolder:
    case Op::ReinstallAsProposed:
    case Op::RemoveFromDownload: return installed;
    case Op::RemoveFromEntry:
    case Op::RemoveDuringAnotherSetup: return installed && !programsRunning_;
    case Op::RemoveWhileInUse: return installed && programsRunning_;
    case Op::StartProgram: return installed && !programsRunning_ && fs::exists(*registered_ / "Vemora");
    case Op::EndProgram: return programsRunning_;
    // The user makes the folder, with the file in it, where no install has been.
    case Op::InstallPastAFileInTheWay: return !installed && !fs::exists(fs::symlink_status(freshFolder_));
    // The store's file system is mounted where one can be (root only).
    case Op::InstallWhileTheStoreIsFull: return !installed && diskMounted_;
    default: return true;
  }
}

bool World::Do(Op op) {
  if (!Applies(op)) return false;
  done_.push_back(OpName(op));
  Perform(op);
  CheckInvariants();
  return true;
}

void World::RunRandom(int steps) {
  for (int done = 0; done < steps; ++done) {
    // One of the operations that apply to the machine as it is now.
    std::vector<Op> ops;
    for (Op op : options_.ops)
      if (Applies(op)) ops.push_back(op);
    if (ops.empty()) return;
    Do(ops[std::uniform_int_distribution<std::size_t>(0, ops.size() - 1)(random_)]);
  }
}

void World::Perform(Op op) {
  switch (op) {
    case Op::Install:
      InstallStep(freshFolder_, download_ / "vemora.pkg");
      break;
    case Op::ReinstallSameFolder: InstallStep(*registered_, download_ / "vemora.pkg"); break;
    case Op::ReinstallOtherFolder:
      InstallStep(*registered_ == folderA_ ? folderB_ : folderA_, download_ / "vemora.pkg");
      break;
    case Op::ReinstallAsProposed: InstallStep(std::nullopt, download_ / "vemora.pkg"); break;
    case Op::StartProgram: StartProgram(); break;
    case Op::EndProgram: EndPrograms(); break;
    case Op::Restart: Restart(); break;
    case Op::RemoveFromEntry:
    case Op::RemoveWhileInUse:
    case Op::RemoveDuringAnotherSetup: {
      const auto command = UninstallCommand();
      if (!command) {
        Violation("there is no uninstall entry to remove the installation with");
        break;
      }
      const std::vector<std::string> words = platform::splitCommandLine(*command);
      const bool second = op == Op::RemoveDuringAnotherSetup;
      const RunOutcome outcome = RunRemoverFrom(words.at(0), {words.begin() + 1, words.end()}, second);
      // Nothing of the installation runs: the removal takes all of it, whatever ran meanwhile.
      // (A note of the user's in the folder keeps the folder itself, and the page says so.)
      if (second && ProductFilesIn(*registered_))
        Violation("the removal did not remove everything while another setup was started");
      RemovalStep(outcome, *registered_);
      break;
    }
    case Op::RemoveFromDownload: RemovalStep(RunRemoverFrom(download_ / "setup", {}), *registered_); break;
    case Op::InstallDamaged: InstallStep(registered_.value_or(folderA_), DamagedPackage(), std::nullopt, true); break;
    case Op::InstallOnFullDisk:
      if (registered_) InstallStep(*registered_, download_ / "vemora.pkg", 64 * 1024);
      else if (diskMounted_) InstallStep(diskFolder_, download_ / "vemora.pkg");
      else InstallStep(folderA_, download_ / "vemora.pkg", 64 * 1024);
      break;
    case Op::KillMidInstall: KillMidInstall(); break;
    case Op::InstallPastAFileInTheWay: InstallPastAFileInTheWay(); break;
    case Op::InstallWhileTheStoreIsFull: InstallWhileTheStoreIsFull(); break;
    case Op::UserMakesFiles: UserMakesFiles(); break;
    case Op::NewDownload: {
      const fs::path fresh = top_ / ("download-" + std::to_string(++downloads_));
      fs::create_directories(fresh);
      for (const auto& entry : fs::directory_iterator(download_)) fs::copy_file(entry.path(), fresh / entry.path().filename());
      fs::remove_all(download_);
      download_ = fresh;
      break;
    }
  }
}

// ----------------------------------------------------------------------------------------
// Runs of the installer.

void World::PrepareRun(SetupUiState& run) {
  run.Settings = settings_;
  run.Registry = platform::Registry(settings_.registryFolder);
  InstallPageStages(run);
  InstallRegistrationStages(run.Stages);
  ShowEngineOnPages(run);
  run.Pages.LaunchSelectedPrograms = [](SetupUiState&) {};
}

World::RunOutcome World::Install(const InstallPlan& plan) {
  RunOutcome outcome;
  AnsweringDialogs dialogs;
  SetupUiState run;
  PrepareRun(run);
  run.Dialogs = &dialogs;
  if (plan.freeSpace) run.Settings.freeSpaceOverride = plan.freeSpace;
  ExtractionProgress pages = PageMachineProgress(run);
  const auto setBar = pages.SetBar;
  pages.SetBar = [&outcome, setBar](int percent) {
    if (outcome.filesCopied > 0) outcome.bar.emplace_back(outcome.filesCopied, percent);
    if (setBar) setBar(percent);
  };
  const auto setText = pages.SetCopyText;
  pages.SetCopyText = [&outcome, setText, &plan](const std::string& text) {
    if (setText) setText(text);
    if (++outcome.filesCopied == plan.stopAtFile) {
      Write(plan.stopMarker, "copying");
      for (;;) ::pause();  // here the parent ends this process
    }
  };
  const auto extraction = InstallExtractionStages(run, plan.package.string(), pages);

  WizardUser user({
      {199, [](QWidget* page) { Click(page, 1); }},
      {204,
       [](QWidget* page) {
         if (auto* name = qobject_cast<QLineEdit*>(Item(page, 301)); name && name->text().isEmpty()) name->setText("Ann");
         if (auto* firm = qobject_cast<QLineEdit*>(Item(page, 302)); firm && firm->text().isEmpty())
           firm->setText("Kälte GmbH");
         Click(page, 1);
       }},
      {205,
       [&](QWidget* page) {
         auto* field = qobject_cast<QLineEdit*>(Item(page, 715));
         outcome.proposedFolder = field->text().toStdString();
         if (plan.folder) field->setText(QString::fromStdString(plan.folder->string()));
         QPointer<QWidget> shown(page);
         Click(page, 1);
         // A folder the page refuses: the user gives up.
         OnceNoModal([shown, &run] {
           if (shown && run.PageDialog == shown) Click(shown, 2);
         });
       }},
      {208,
       [this](QWidget* page) {
         if (!options_.programFolder.empty())
           if (auto* field = qobject_cast<QLineEdit*>(Item(page, 301)))
             field->setText(QString::fromStdString(options_.programFolder));
         SetChecked(page, 302, true);
         SetChecked(page, 303, true);
         Click(page, 1);
       }},
      {209, [](QWidget* page) { Click(page, 1); }},
      {212,
       [this](QWidget* page) {
         // Restart now or later, as the options or the seed have it.
         const bool now = options_.restartNow.value_or(std::uniform_int_distribution<int>(0, 1)(random_) != 0);
         SetChecked(page, now ? 512 : 513, true);
         Click(page, 1);
       }},
      {213,
       [](QWidget* page) {
         SetChecked(page, 521, false);
         SetChecked(page, 522, false);
         Click(page, 1);
       }},
      {100, [](QWidget* dialog) { Click(dialog, 1); }},  // end the installation: yes
      {101, [](QWidget* dialog) { Click(dialog, 1); }},
  });
  RunSetup(run, (download_ / "setup").string(), {"ZORPFINST", plan.package.string()});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  outcome.pages = user.Shown();
  outcome.boxes = dialogs.shown_;
  outcome.finished = std::find(outcome.pages.begin(), outcome.pages.end(), 213) != outcome.pages.end() ||
                     std::find(outcome.pages.begin(), outcome.pages.end(), 212) != outcome.pages.end();
  if (options_.checkPlaceholders)
    for (const std::string& text : user.unfilled) Violation("a page shows an unfilled placeholder: " + text);
  return outcome;
}

World::RunOutcome World::InstallStep(const std::optional<fs::path>& folder, const fs::path& package,
                                     std::optional<std::uint64_t> freeSpace, bool damaged) {
  const auto before = Tree();
  const std::optional<fs::path> earlier = registered_;
  const auto earlierTree = earlier ? TreeUnder(*earlier) : std::map<std::string, std::string>{};
  const RunOutcome outcome = Install({folder, package, freeSpace, 0, {}});

  // Where it went: the folder typed, else the one the record of the run names.
  fs::path target = folder.value_or(fs::path(outcome.proposedFolder));
  if (!folder && earlier && outcome.proposedFolder != earlier->string())
    Violation("the wizard proposes " + outcome.proposedFolder + " for a product installed in " + earlier->string());
  for (const auto& [path, digest] : Tree())
    if (!before.contains(path)) created_[target].insert(path);
  removed_.erase(target);
  CheckMessages(outcome, "the install into " + target.string());
  CheckToldHowItEnded(outcome, "the install into " + target.string());
  if (damaged) {
    // The companion library's own text for a damaged package.
    const std::string text = CompanionLibrary::LoadAsData(kPackageDir / "setup.DLL").StringOrEmpty(text::kCorruptCabinet);
    if (std::none_of(outcome.boxes.begin(), outcome.boxes.end(), [&](const auto& box) { return box.text == text; }))
      Violation("the install from a damaged package did not say so in the package's words");
    // It is found by the measuring pass, before anything is written.
    if (Tree() != before) Violation("the install from a damaged package changed what is installed");
  }
  if (outcome.finished) {
    CheckShortcutsTold(outcome);
    if (earlier && *earlier != target && ProductFilesIn(*earlier))
      Violation("the installation in " + earlier->string() + " is left without an uninstall entry");
    registered_ = target;
    CheckFinishedInstall(target);
  } else if (earlier && TreeUnder(*earlier) != earlierTree) {
    Violation("the failed install changed the earlier installation in " + earlier->string());
  } else if (!earlier && fs::exists(target / "SETUP.EXE") && RecordOf(target / "SETUP.EXE").empty()) {
    Violation("the failed first install left " + target.string() + " without a record to remove it by");
  }
  return outcome;
}

// The remover folders (a private folder each) in the temporary folder.
std::set<fs::path> World::RemoverFolders() const {
  std::set<fs::path> folders;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(settings_.folders.temp, ec))
    if (entry.path().filename().string().starts_with(kRemoverFolderPrefix)) folders.insert(entry.path());
  return folders;
}

// A removal: `program` started with `arguments`. The remover it starts is a copy of the
// installed SETUP.EXE in a private folder of the temporary folder: a program that writes down
// its arguments stands in for the installed file (with its install record at its end, as the
// copy carries it); the copy then runs here with the installed file's real bytes.
World::RunOutcome World::RunRemoverFrom(const fs::path& program, const std::vector<std::string>& arguments,
                                        bool secondSetup) {
  RunOutcome outcome;
  AnsweringDialogs dialogs;
  if (!fs::exists(program)) {
    Violation("the removal's program " + program.string() + " does not exist");
    return outcome;
  }
  const fs::path installed = *registered_ / "SETUP.EXE";
  const fs::path kept = top_ / "program.kept";
  const fs::path dump = top_ / "argv";
  const bool standIn = fs::exists(installed);
  if (standIn) {
    fs::copy_file(installed, kept, fs::copy_options::overwrite_existing);
    Write(installed, Read(kProgramDir / "setup_platform_argv_dump") + RecordOf(kept));
    fs::permissions(installed, fs::perms::owner_all, fs::perm_options::add);
  }

  // The user closes the removal page as soon as it lets them.
  QWidget* const* page = nullptr;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* shown = page != nullptr ? *page : nullptr;
    auto* ok = shown ? qobject_cast<QAbstractButton*>(FindDialogItem(shown, 1)) : nullptr;
    if (ok == nullptr || !ok->isEnabled() || FindDialogItem(shown, item::kAllRemovedText) == nullptr) return;
    if (FindDialogItem(shown, item::kAllRemovedText)->isVisible()) outcome.removalText = item::kAllRemovedText;
    else if (FindDialogItem(shown, item::kSomethingStayedText)->isVisible()) outcome.removalText = item::kSomethingStayedText;
    else outcome.removalText = -1;
    ok->click();
  });
  closer.start(20);
  WizardUser user({{214, [](QWidget* maintenance) {
                      SetChecked(maintenance, 522, true);
                      Click(maintenance, 1);
                    }}});

  const std::set<fs::path> before = RemoverFolders();
  // With a second setup, the stand-in runs on (as the remover does) until the copy is done.
  const fs::path mayEnd = top_ / "remover-may-end";
  fs::remove(mayEnd);
  if (secondSetup) ::setenv("SETUP_ARGV_DUMP_WAIT", mayEnd.c_str(), 1);
  ::setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
  {
    SetupUiState run;
    PrepareRun(run);
    run.Dialogs = &dialogs;
    page = &run.PageDialog;
    RunSetup(run, program.string(), arguments);
    page = nullptr;
  }
  ::unsetenv("SETUP_ARGV_DUMP");
  ::unsetenv("SETUP_ARGV_DUMP_WAIT");
  if (standIn) {
    fs::copy_file(kept, installed, fs::copy_options::overwrite_existing);
    fs::remove(kept);
  }
  // A remover was started when a folder of its own was made for it.
  bool started = false;
  for (const fs::path& folder : RemoverFolders()) started = started || !before.contains(folder);
  for (int i = 0; i < 300 && started && !fs::exists(dump); ++i) QTest::qWait(10);
  if (fs::exists(dump)) {
    // Written down: the working folder, the copy's path, then its arguments.
    const std::vector<std::string> written = SplitZeros(Read(dump));
    fs::remove(dump);
    fs::remove(dump.string() + ".env");
    if (secondSetup) {
      // The downloaded package's setup, started while the remover runs: a real process that
      // does the restart work of every start and is closed on its maintenance page.
      std::vector<std::string> args{(kProgramDir / "installer_lifecycle_child").string(), root_.string(), "maintenance",
                                    (download_ / "setup").string(), options_.win9x ? "9x" : "nt"};
      const pid_t pid = StartChild(args, nullptr);
      int status = 0;
      bool ended = false;
      for (int i = 0; i < 6000 && pid > 0 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Violation("the setup started during the removal did not end on its own without a message");
    }
    const fs::path remover = written.at(1);
    fs::remove(remover);  // the stand-in may not have ended yet
    fs::copy_file(installed, remover);
    SetupUiState run;
    PrepareRun(run);
    run.Dialogs = &dialogs;
    // This process stands in for the copy's own file, which holds the install record.
    run.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
    page = &run.PageDialog;
    // The process the copy waits for is the run above, which has ended.
    std::vector<std::string> copyArguments(written.begin() + std::min<std::size_t>(2, written.size()), written.end());
    if (!copyArguments.empty()) copyArguments.back() = "4194304";
    RunSetup(run, remover.string(), copyArguments);
    page = nullptr;
  }
  Write(mayEnd, "");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  outcome.pages = user.Shown();
  outcome.boxes = dialogs.shown_;
  return outcome;
}

void World::RemovalStep(const RunOutcome& outcome, fs::path folder) {
  CheckMessages(outcome, "the removal of " + folder.string());
  CheckToldHowItEnded(outcome, "the removal of " + folder.string());
  const bool filesLeft = ProductFilesIn(folder);
  if (outcome.removalText == item::kAllRemovedText) {
    for (const std::string& path : created_[folder])
      if (fs::exists(fs::symlink_status(root_ / path)))
        Violation("everything was removed, they say, but " + path + " is still there");
  } else if (outcome.removalText == item::kSomethingStayedText && !filesLeft) {
    bool anything = false;
    for (const std::string& path : created_[folder]) anything = anything || fs::exists(root_ / path);
    if (!anything) Violation("the page says something stayed, but nothing of the installation is left");
  }
  if (outcome.removalText != 0) {
    // A replacement waiting for the restart would bring a file back into what was removed.
    for (const auto& [source, target] : PendingRenames())
      if (!target.empty() && IsUnder(target, folder.string()))
        Violation("the removal left the replacement of " + target + " for the restart");
    removed_[folder] = TreeUnder(folder);
  }
  if (!filesLeft) {
    if (registered_ == folder) {
      registered_.reset();
      freshFolder_ = std::uniform_int_distribution<int>(0, 1)(random_) ? folderA_ : folderB_;
    }
    created_.erase(folder);
    if (!registered_) CheckStoreAsAtStart();
  }
}

// ----------------------------------------------------------------------------------------
// The program, the restart and the killed run.

void World::StartProgram() {
  const fs::path program = *registered_ / "Vemora";
  const fs::path config = top_ / "program-settings";
  fs::create_directories(config);
  std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.string(),
                               "HOME=" + config.string(), "XDG_RUNTIME_DIR=" + config.string()};
  const pid_t pid = StartChild({program.string()}, &env);
  if (pid < 0) {
    Violation("the installed program cannot be started");
    return;
  }
  programs_.push_back(pid);
  programsRunning_ = true;
  // Running, its file is in use.
  for (int i = 0; i < 200 && !platform::isInUse(program); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!platform::isInUse(program)) Violation("the installed program did not start");
}

void World::EndPrograms() {
  for (const pid_t pid : programs_) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  programs_.clear();
  programsRunning_ = false;
}

// The computer restarts: programs end; the next start of an installer carries out the
// restart work; at the login the desktop runs the autostart entry that finishes an install.
void World::Restart() {
  EndPrograms();
  platform::Registry registry(settings_.registryFolder);
  const auto value = registry.value(RootKey::LocalMachine, platform::kRunKey, kRunValue);
  const fs::path autostart = platform::autostartEntryPath(settings_, kRunValue);
  if (!value || !fs::exists(autostart)) {
    platform::applyRestartWork(registry, settings_);
    return;
  }
  const std::vector<std::string> words = platform::splitCommandLine(platform::asString(*value).value_or(""));
  if (words.empty() || !fs::exists(words[0])) {
    // The desktop cannot run it: the installer's next start still does the restart work.
    platform::applyRestartWork(registry, settings_);
    return;
  }
  RunOutcome outcome;
  AnsweringDialogs dialogs;
  SetupUiState run;
  PrepareRun(run);
  run.Dialogs = &dialogs;
  WizardUser user({{213, [](QWidget* page) {
                      SetChecked(page, 521, false);
                      SetChecked(page, 522, false);
                      Click(page, 1);
                    }}});
  RunSetup(run, words[0], {words.begin() + 1, words.end()});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  outcome.pages = user.Shown();
  outcome.boxes = dialogs.shown_;
  outcome.finished = true;
  CheckMessages(outcome, "the finish after the restart");
}

void World::KillMidInstall() {
  const fs::path target = registered_.value_or(freshFolder_);
  const auto before = Tree();
  const int stopAt = std::uniform_int_distribution<int>(1, static_cast<int>(ProductFiles().size()))(random_);
  const fs::path marker = top_ / "copying";
  fs::remove(marker);
  std::vector<std::string> args{(kProgramDir / "installer_lifecycle_child").string(), root_.string(), target.string(),
                                (download_ / "vemora.pkg").string(), std::to_string(stopAt), marker.string(),
                                options_.win9x ? "9x" : "nt"};
  pid_t pid = StartChild(args, nullptr);
  if (pid < 0) {
    Violation("the installer run to be killed cannot be started");
    return;
  }
  for (int i = 0; i < 6000 && !fs::exists(marker); ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!fs::exists(marker)) Violation("the install run to be killed never reached file " + std::to_string(stopAt));
  if (pid != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  fs::remove(marker);
  for (const auto& [path, digest] : Tree())
    if (!before.contains(path)) created_[target].insert(path);
  removed_.erase(target);
}

void World::InstallPastAFileInTheWay() {
  // The folder of the package's second component.
  const fs::path file = freshFolder_ / "REFLIBS";
  fs::create_directories(freshFolder_);
  const std::string content = "Kältemittel-Notizen";
  Write(file, content);
  const RunOutcome outcome = InstallStep(freshFolder_, download_ / "vemora.pkg");
  if (!outcome.finished && outcome.filesCopied > 0 &&
      (outcome.boxes.empty() || outcome.boxes.back().text != NotCompletedText(true)))
    Violation("the failed first install did not say that it was not completed and what it had copied was removed");
  if (!fs::is_regular_file(fs::symlink_status(file)) || Read(file) != content)
    Violation("the user's " + file.string() + " did not outlive the install");
  fs::remove(file);
}

void World::InstallWhileTheStoreIsFull() {
  // The store moves onto a small file system of its own, which is then filled; afterwards it
  // moves back with what was written to it.
  const fs::path store = settings_.registryFolder;
  const fs::path saved = top_ / "store-saved";
  fs::remove_all(saved);
  fs::copy(store, saved, fs::copy_options::recursive);
  if (::mount("tmpfs", store.c_str(), "tmpfs", 0, "size=64k") != 0) {
    Violation("the store's file system cannot be mounted");
    return;
  }
  fs::copy(saved, store, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  {
    std::ofstream filler(store / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  const RunOutcome outcome = InstallStep(freshFolder_, download_ / "vemora.pkg");
  fs::remove(store / "filler");
  fs::remove_all(saved);
  fs::copy(store, saved, fs::copy_options::recursive);
  ::umount2(store.c_str(), MNT_DETACH);
  fs::copy(saved, store, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove_all(saved);
  if (outcome.finished) Violation("the install finished although its registration could not be written");
}

int World::RunChildInstall(const fs::path& root, const fs::path& target, const fs::path& package, int stopAt,
                           const fs::path& marker, bool win9x) {
  Options options;
  options.win9x = win9x;
  World world(root, options, true);
  world.download_ = package.parent_path();
  world.Install({target, package, std::nullopt, stopAt, marker});
  return 0;
}

int World::RunChildMaintenance(const fs::path& root, const fs::path& setup, bool win9x) {
  Options options;
  options.win9x = win9x;
  World world(root, options, true);
  AnsweringDialogs dialogs;
  SetupUiState run;
  world.PrepareRun(run);
  run.Dialogs = &dialogs;
  WizardUser user({{214, [](QWidget* page) { Click(page, 2); }}, {100, [](QWidget* dialog) { Click(dialog, 1); }}});
  RunSetup(run, setup.string(), {});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return static_cast<int>(dialogs.shown_.size());
}

// The package as a damaged download leaves it: one bit flipped in the middle of the compressed
// data of its first cabinet (the program's).
fs::path World::DamagedPackage() {
  std::string bytes = Read(download_ / "vemora.pkg");
  if (testing::FlipBitInFirstCabinet(bytes) == 0) throw std::runtime_error("the package has no cabinet to damage");
  const fs::path damaged = top_ / "damaged" / "vemora.pkg";
  fs::create_directories(damaged.parent_path());
  Write(damaged, bytes);
  for (const char* name : {"setup", "setup.DLL", "_Setup.exe", "_Setup.dll", "decomp32.so"})
    fs::copy_file(download_ / name, damaged.parent_path() / name, fs::copy_options::overwrite_existing);
  return damaged;
}

// ----------------------------------------------------------------------------------------
// What is there, and the invariants.

// The digests of files that did not change since (same inode, size, modification and change
// time) are kept, as the tree is looked at several times in every step.
std::string World::FileDigest(const fs::path& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  const std::string key = path.string() + "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
                          std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "|" +
                          std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  if (const auto found = digests_.find(key); found != digests_.end()) return found->second;
  return digests_[key] = Digest(path);
}

std::map<std::string, std::string> World::Tree() const {
  const fs::path temp = fs::path(settings_.folders.temp).parent_path();
  const std::set<fs::path> skipped{temp, settings_.registryFolder, fs::path(settings_.folders.windows) / "WININIT.INI",
                                   fs::path(settings_.folders.windows) / "WININIT.BAK"};
  const std::set<fs::path> system{settings_.folders.windows, settings_.folders.autostart};
  std::map<std::string, std::string> tree;
  for (auto entry = fs::recursive_directory_iterator(root_); entry != fs::recursive_directory_iterator(); ++entry) {
    if (skipped.contains(entry->path())) {
      entry.disable_recursion_pending();
      continue;
    }
    // The system's own folders are not the installation's, whoever made them first.
    if (system.contains(entry->path())) continue;
    tree[fs::relative(entry->path(), root_).string()] = entry->is_directory() ? "/" : FileDigest(entry->path());
  }
  return tree;
}

std::map<std::string, std::string> World::TreeUnder(const fs::path& folder) const {
  std::map<std::string, std::string> tree;
  const std::string prefix = fs::relative(folder, root_).string();
  for (const auto& [path, digest] : Tree())
    if (IsUnder(path, prefix)) tree[path] = digest;
  return tree;
}

std::optional<std::string> World::UninstallCommand() const {
  const platform::Registry registry(settings_.registryFolder);
  const auto value = registry.value(RootKey::LocalMachine, uninstallKey_, "UninstallString");
  if (!value) return std::nullopt;
  return platform::asString(*value).value_or("");
}

bool World::ProductFilesIn(const fs::path& folder) const {
  if (fs::exists(folder / "SETUP.EXE")) return true;
  for (const auto& [name, digest] : ProductFiles())
    if (fs::exists(folder / name)) return true;
  return false;
}

// The renames waiting for the restart (source, target; an empty target deletes), both lists.
std::vector<std::pair<std::string, std::string>> World::PendingRenames() const {
  std::vector<std::pair<std::string, std::string>> renames =
      platform::pendingRenames(platform::Registry(settings_.registryFolder));
  for (const auto& [to, from] : platform::readProfileSection(platform::wininitPath(settings_), "Rename"))
    renames.emplace_back(platform::wininitPathOf(from), to == "NUL" ? "" : platform::wininitPathOf(to));
  return renames;
}

// A file in use is replaced at the restart: the scheduled rename's source holds the new bytes.
bool World::ScheduledReplacementHolds(const fs::path& target, const std::string& digest) const {
  for (const auto& [source, to] : PendingRenames())
    if (fs::path(to) == target && fs::exists(source) && Digest(source) == digest) return true;
  return false;
}

// Every file in an installation folder is the product's, the installer's own, or a copy
// that replaces a file at the restart.
void World::CheckStrayFiles(const fs::path& folder) {
  std::set<std::string> known{"SETUP.EXE", "SETUP.DLL"};
  for (const auto& [name, digest] : ProductFiles()) known.insert(name);
  std::set<std::string> waiting;
  for (const auto& [source, target] : PendingRenames()) waiting.insert(source);
  if (!fs::is_directory(folder)) return;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (!entry.is_directory() && !known.contains(name) && !waiting.contains(entry.path().string()) &&
        !userFiles_.contains(entry.path()))
      Violation(entry.path().string() + " is known to no record and waits for no restart");
  }
}

// The finish page was shown: every file of the product is there as built, or its replacement
// is scheduled for the restart.
void World::CheckFinishedInstall(const fs::path& folder) {
  for (const auto& [name, digest] : ProductFiles()) {
    const fs::path file = folder / name;
    if (fs::exists(file) && Digest(file) == digest) continue;
    if (!ScheduledReplacementHolds(file, digest))
      Violation("the install finished, but " + file.string() + " is not the package's file and no replacement is scheduled");
  }
  CheckStrayFiles(folder);
}

void World::CheckMessages(const RunOutcome& outcome, const std::string& what) {
  for (const auto& shown : outcome.boxes) {
    if (options_.checkPlaceholders && (Contains(shown.text, "%1") || Contains(shown.text, "%s")))
      Violation(what + " shows an unfilled placeholder: " + shown.text);
    if (Contains(shown.text, "beschädigt") && outcome.finished)
      Violation(what + " said the package is damaged and then finished");
  }
  const bool cancelledByUser = std::find(outcome.pages.begin(), outcome.pages.end(), 100) != outcome.pages.end();
  const bool removal = outcome.removalText != 0;
  if (!outcome.finished && !removal && !cancelledByUser && outcome.boxes.empty())
    Violation(what + " ended without its finish page and without a word why");
  if (removal && outcome.removalText == item::kAllRemovedText)
    for (const auto& shown : outcome.boxes)
      if ((shown.style & 0xF0) == box::kIconError) Violation(what + " reported an error and then that everything was removed");
  if (options_.checkProgressBar) {
    const int files = static_cast<int>(ProductFiles().size());
    for (std::size_t i = 0; i < outcome.bar.size(); ++i) {
      const auto [file, percent] = outcome.bar[i];
      if (i > 0 && percent < outcome.bar[i - 1].second) {
        Violation(what + ": the progress bar went back from " + std::to_string(outcome.bar[i - 1].second) + " to " +
                  std::to_string(percent) + " at file " + std::to_string(file));
        break;
      }
      if (percent >= 90 && file * 2 < files) {
        Violation(what + ": the progress bar shows " + std::to_string(percent) + " % at file " + std::to_string(file) +
                  " of " + std::to_string(files));
        break;
      }
    }
  }
}

namespace {

// A box that does not say what could not be done: each of its lines a path or a system error
// text alone.
bool BareMessage(const std::string& text) {
  static const std::vector<std::string> system = [] {
    std::vector<std::string> texts;
    for (const int code : {ENOENT, ENOTDIR, EACCES, EPERM, ENOSPC, EIO, EROFS, EEXIST, EBUSY, ETXTBSY})
      texts.push_back(platform::systemErrorText(platform::fromErrno(code)));
    return texts;
  }();
  bool lines = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    lines = true;
    if (line.front() != '/' && std::find(system.begin(), system.end(), line) == system.end()) return false;
  }
  return lines;
}

}  // namespace

void World::CheckToldHowItEnded(const RunOutcome& outcome, const std::string& what) {
  for (const auto& shown : outcome.boxes)
    if (BareMessage(shown.text)) Violation(what + " showed a message that does not say what could not be done: " + shown.text);
  if (outcome.filesCopied > 0 && !outcome.finished &&
      (outcome.boxes.empty() || (outcome.boxes.back().style & 0xF) != box::kOk))
    Violation(what + " stopped part-way through its copying without telling the user that it was not completed");
}

void World::CheckRemovableInstallationsRegistered() {
  std::set<fs::path> folders{folderA_, folderB_, diskFolder_};
  for (const auto& [folder, paths] : created_) folders.insert(folder);
  const auto command = UninstallCommand();
  const std::vector<std::string> words = command ? platform::splitCommandLine(*command) : std::vector<std::string>();
  for (const fs::path& folder : folders) {
    const fs::path exe = folder / "SETUP.EXE";
    if (!RecordOf(exe).empty() && (words.empty() || fs::path(words[0]) != exe))
      Violation(exe.string() + " can remove an installation, but no uninstall entry names it");
  }
}

void World::CheckInvariants() {
  // The registry store.
  const platform::Registry registry(settings_.registryFolder);
  for (const RootKey root : {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine, RootKey::Users,
                             RootKey::CurrentConfig, RootKey::DynData})
    if (registry.isDamaged(root)) Violation("the store file " + registry.fileOf(root).string() + " does not read");

  // The uninstall entry exists exactly while the registered installation has files left, and
  // names its SETUP.EXE, which carries a record.
  const auto command = UninstallCommand();
  const bool installed = registered_ && ProductFilesIn(*registered_);
  if (command && !installed) Violation("an uninstall entry is left without an installation: " + *command);
  if (!command && installed) Violation("the installation in " + registered_->string() + " has no uninstall entry");
  if (command && installed) {
    const std::vector<std::string> words = platform::splitCommandLine(*command);
    if (words.empty() || fs::path(words[0]) != *registered_ / "SETUP.EXE")
      Violation("the uninstall entry names another program: " + *command);
    else if (RecordOf(words[0]).empty())
      Violation("the uninstall entry's " + words[0] + " carries no install record");
  }

  // Nothing comes back into a removed folder.
  for (const auto& [folder, stayed] : removed_)
    for (const auto& [path, digest] : TreeUnder(folder))
      if (!stayed.contains(path) || stayed.at(path) != digest)
        Violation(path + " appeared in the removed folder " + folder.string());

  // A finish that waits for the restart names a program that is there to run it, in its Run
  // value and its autostart entry alike.
  const auto run = registry.value(RootKey::LocalMachine, platform::kRunKey, kRunValue);
  if (run.has_value() != fs::exists(platform::autostartEntryPath(settings_, kRunValue)))
    Violation(std::string("the finish after the restart has ") + (run ? "no autostart entry" : "an autostart entry only"));
  if (run) {
    const std::vector<std::string> words = platform::splitCommandLine(platform::asString(*run).value_or(""));
    if (words.empty() || !fs::exists(words[0]))
      Violation("the finish after the restart names a program that is gone: " + platform::asString(*run).value_or(""));
  }

  CheckRemovableInstallationsRegistered();
  CheckUserFiles();
}

// ----------------------------------------------------------------------------------------
// The user's own files, the shortcuts and the store.

// The user puts things of their own where installations write, each where nothing stands
// yet: a folder with a note at the desktop shortcut's name, an entry of their own at the flat
// menu shortcut's name, a note in the program folder, a launcher of another program and an
// empty folder (the one a program folder "Kälte/Vemora" lies in) in the menu folder, notes
// beside the installation folder and (once installed) inside it.
void World::UserMakesFiles() {
  const fs::path programs = settings_.folders.programs;
  const fs::path target = registered_.value_or(freshFolder_);
  auto make = [this](const fs::path& path, const std::string& content) {
    if (fs::exists(fs::symlink_status(path))) return;
    fs::create_directories(path.parent_path());
    if (content == "/") fs::create_directory(path);
    else Write(path, content);
    userFiles_[path] = content;
  };
  if (!fs::exists(fs::symlink_status(ShortcutPaths().back()))) {
    make(ShortcutPaths().back(), "/");
    make(ShortcutPaths().back() / "notes.txt", "Verdichter prüfen");
  }
  make(ShortcutPaths()[1], "[Desktop Entry]\nType=Application\nName=Vemora\nExec=/usr/bin/env vemora\n");
  make(programs / "Vemora" / "Notizen.txt", "Kältemittel");
  make(programs / "Kälte", "/");
  make(programs / "Eigenes.desktop", "[Desktop Entry]\nType=Application\nName=Eigenes\nExec=/bin/true\n");
  make(target.parent_path() / "Notizen.txt", "neben der Installation");
  if (registered_) make(*registered_ / "Notizen.txt", "in der Installation");
}

// The shortcuts the package's install makes with both link choices: in its program folder,
// flat in the menu and, last, on the desktop.
std::vector<fs::path> World::ShortcutPaths() const {
  const fs::path programs = settings_.folders.programs;
  const fs::path folder = options_.programFolder.empty() ? fs::path("Vemora") : fs::path(options_.programFolder);
  return {programs / folder / "Vemora.desktop", programs / "Vemora.desktop",
          fs::path(settings_.folders.desktop) / "Vemora.desktop"};
}

// An install that finished while something else (a folder, the user's own entry) stood at a
// shortcut's name said that the shortcut could not be written, naming it.
void World::CheckShortcutsTold(const RunOutcome& outcome) {
  for (const fs::path& shortcut : ShortcutPaths()) {
    const auto type = fs::symlink_status(shortcut).type();
    if (type == fs::file_type::not_found || (type == fs::file_type::regular && !userFiles_.contains(shortcut)))
      continue;
    if (std::none_of(outcome.boxes.begin(), outcome.boxes.end(),
                     [&](const auto& box) { return Contains(box.text, shortcut.string()); }))
      Violation("the install finished without a word that the shortcut " + shortcut.string() + " was not written");
  }
}

void World::CheckUserFiles() {
  for (const auto& [path, content] : userFiles_) {
    const auto type = fs::symlink_status(path).type();
    if (content == "/" ? type != fs::file_type::directory : type != fs::file_type::regular || Read(path) != content)
      Violation("the user's " + path.string() + (type == fs::file_type::not_found ? " was deleted" : " was changed"));
  }
}

// Every key and value of the store, as "root:key" and "root:key|value".
std::set<std::string> World::StoreEntries() const {
  const platform::Registry registry(settings_.registryFolder);
  std::set<std::string> entries;
  std::function<void(RootKey, const std::string&)> walk = [&](RootKey root, const std::string& key) {
    const std::string name = std::string(platform::rootKeyName(root)) + ":" + key;
    entries.insert(name);
    for (const std::string& value : registry.valueNames(root, key)) entries.insert(name + "|" + value);
    for (const std::string& sub : registry.subKeys(root, key)) walk(root, key.empty() ? sub : key + "\\" + sub);
  };
  for (const RootKey root : {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine, RootKey::Users,
                             RootKey::CurrentConfig, RootKey::DynData})
    walk(root, "");
  return entries;
}

// Nothing is installed: no key or value that the runs made is left. A restart that was
// requested stays requested until it happens; that request is the system's.
void World::CheckStoreAsAtStart() {
  const std::string request = "HKEY_LOCAL_MACHINE:" + std::string(platform::kSessionManagerKey) + "|" +
                              std::string(platform::kRestartPendingValue);
  for (const std::string& entry : StoreEntries())
    if (!storeAtStart_.contains(entry) && entry != request)
      Violation(entry + " was made by the runs and outlives the removal");
}

}  // namespace setup::lifecycle
