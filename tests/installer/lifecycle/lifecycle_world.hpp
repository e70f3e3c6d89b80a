#pragma once
// A machine on which the selection program's real installation package is installed, started,
// reinstalled, restarted and removed, step after step, in a sandbox of its own; after every
// step it checks what must hold whatever came before:
//  - the uninstall entry exists exactly while a registered installation has files left, and it
//    names an installed SETUP.EXE whose install record reads; no other SETUP.EXE that carries
//    a record (an installation it could remove) is left in an installation folder;
//  - a removal that says everything was removed leaves nothing that any install pass into
//    that folder created (files, folders, shortcuts);
//  - nothing comes back into a removed folder later;
//  - a run that fails leaves the earlier installation byte for byte;
//  - every registry store file reads;
//  - nothing of the user's is deleted or changed: what the user made inside and beside the
//    installation folder, at a shortcut's name and in the menu folder;
//  - no key or value that the runs made outlives a removal that leaves nothing installed;
//  - what the user read matches what happened (a finish page means the product's files are
//    there, or their replacement is scheduled; a failure is told; the progress bar never goes
//    back and is not full before the last file; no page shows an unfilled "%1"; an install
//    stopped part-way through its copying ends with a message, not with the question the user
//    answered; no box holds only a system error text or a path);
//  - a setup started while a remover runs leaves the removal whole.
//
// The wizard is driven through its pages as a user would click them; message boxes are
// answered by what they ask. The installed program runs as a real process (its file is in
// use while it runs), and a run killed part-way is a real child process ended by SIGKILL.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "installer/ui/ui_state.hpp"
#include "platform/installer/dialogs.hpp"

namespace setup::lifecycle {

// What the user (or the machine) does in one step.
enum class Op {
  Install,               // the first install, into the default folder or another one
  ReinstallSameFolder,   // the product is installed already: install again into its folder
  ReinstallOtherFolder,  // ... into another folder, typed by the user
  ReinstallAsProposed,   // ... into the folder the wizard proposes
  StartProgram,          // the installed Vemora runs (its file is in use)
  EndProgram,
  Restart,             // programs end; at the next login the restart work and the finish run
  RemoveFromEntry,     // the uninstall entry's command, confirmed (the program not running)
  RemoveWhileInUse,    // the same while the program runs
  RemoveFromDownload,  // the downloaded package's setup without arguments: maintenance, remove
  InstallDamaged,      // install from a package with damaged compressed data
  InstallOnFullDisk,   // install where the disk cannot hold the product
  KillMidInstall,      // an install run killed by SIGKILL part-way through its copying
  NewDownload,         // the download folder is deleted; the package is downloaded afresh
  UserMakesFiles,      // the user's own things where installations write: a folder at the desktop
                       // shortcut's name, an entry of their own at the menu's, files and an
                       // empty folder in the menu folder, files inside and beside the installation
  // The uninstall entry's removal, and while its remover runs, the downloaded package's setup
  // started (a real second process that opens the maintenance page and is closed again).
  RemoveDuringAnotherSetup,
  // A first install into a folder that the user made, where a file of theirs stands at the
  // name of a folder that the install makes: the install pass fails part-way. The user then
  // takes the file away.
  InstallPastAFileInTheWay,
  // A first install while the registry store's file system is full: the files are copied,
  // the registration fails.
  InstallWhileTheStoreIsFull,
};

const char* OpName(Op op);

// The operations and checks a run of sequences uses.
struct Options {
  std::set<Op> ops;
  bool checkPlaceholders = true;   // no page or box text shows "%1" or "%s"
  bool checkProgressBar = true;    // the bar never goes back and is not full before the last file
  bool win9x = false;              // play the 9x family (WININIT.INI for the restart)
  std::optional<bool> restartNow;  // the restart page's choice; nothing: by the seed
  std::string programFolder;       // typed on the program-folder page; empty: as proposed
};

// Every operation and check.
Options AllOptions();

class World {
 public:
  explicit World(const Options& options, std::uint32_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Runs `op` when it applies to the machine as it is (else nothing happens; false), then
  // checks every invariant.
  bool Do(Op op);
  // Where the next first install (and a killed one) goes: the folder the wizard proposes, or
  // one nested two levels deep in folders the install makes.
  void NextInstallInto(bool nested) { freshFolder_ = nested ? folderB_ : folderA_; }
  // Whether a small file system is mounted for InstallOnFullDisk (root only); without it a
  // first install on a full disk is refused by the space check before anything is written.
  bool SmallDiskMounted() const { return diskMounted_; }
  // `steps` operations drawn from the options' set by the seed.
  void RunRandom(int steps);

  // The operations done so far, and each invariant that failed with the step it failed after.
  const std::vector<std::string>& Done() const { return done_; }
  const std::vector<std::string>& Violations() const { return violations_; }
  std::string Report() const;

  // For the child process of KillMidInstall: installs into `target` from `package` and stops
  // (writing `marker`) when the copying reaches file `stopAt`, to be killed there.
  static int RunChildInstall(const std::filesystem::path& root, const std::filesystem::path& target,
                             const std::filesystem::path& package, int stopAt, const std::filesystem::path& marker,
                             bool win9x);
  // For the second setup of RemoveDuringAnotherSetup: `setup` started without arguments in
  // the sandbox, its maintenance page cancelled. Returns the number of boxes it showed.
  static int RunChildMaintenance(const std::filesystem::path& root, const std::filesystem::path& setup, bool win9x);

 private:
  struct RunOutcome {
    std::vector<int> pages;  // templates shown: 200 + page number, or a dialog's number
    std::vector<platform::ScriptedDialogs::Shown> boxes;
    bool finished = false;  // the finish or restart page was reached
    // The removal page's final text (item::kAllRemovedText or item::kSomethingStayedText), 0
    // when no removal page was closed.
    int removalText = 0;
    std::vector<std::pair<int, int>> bar;  // the install pass's progress: files begun, percent
    int filesCopied = 0;
    std::string proposedFolder;  // what the folder page proposed
  };
  struct InstallPlan {
    std::optional<std::filesystem::path> folder;  // typed; nothing: the proposal is taken
    std::filesystem::path package;
    std::optional<std::uint64_t> freeSpace;  // the space the system reports
    int stopAtFile = 0;                      // for the child: wait to be killed at this file
    std::filesystem::path stopMarker;
  };

  World(const std::filesystem::path& root, const Options& options, bool attach);
  void Violation(const std::string& text);
  bool Applies(Op op) const;
  void Perform(Op op);
  void CheckInvariants();

  void PrepareRun(SetupUiState& run);
  RunOutcome Install(const InstallPlan& plan);
  RunOutcome InstallStep(const std::optional<std::filesystem::path>& folder, const std::filesystem::path& package,
                         std::optional<std::uint64_t> freeSpace = std::nullopt, bool damaged = false);
  std::set<std::filesystem::path> RemoverFolders() const;
  RunOutcome RunRemoverFrom(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            bool secondSetup = false);
  void RemovalStep(const RunOutcome& outcome, std::filesystem::path folder);
  void StartProgram();
  void EndPrograms();
  void Restart();
  void KillMidInstall();
  void InstallPastAFileInTheWay();
  void InstallWhileTheStoreIsFull();
  std::filesystem::path DamagedPackage();

  // The paths below the sandbox that installations touch (downloads, the temporary folder and
  // the registry store left out), with a digest of each file.
  std::map<std::string, std::string> Tree() const;
  std::string FileDigest(const std::filesystem::path& path) const;
  std::map<std::string, std::string> TreeUnder(const std::filesystem::path& folder) const;
  std::optional<std::string> UninstallCommand() const;
  bool ProductFilesIn(const std::filesystem::path& folder) const;
  std::vector<std::pair<std::string, std::string>> PendingRenames() const;
  void CheckStrayFiles(const std::filesystem::path& folder);
  bool ScheduledReplacementHolds(const std::filesystem::path& target, const std::string& digest) const;
  void CheckFinishedInstall(const std::filesystem::path& folder);
  void CheckMessages(const RunOutcome& outcome, const std::string& what);
  void UserMakesFiles();
  std::vector<std::filesystem::path> ShortcutPaths() const;
  void CheckShortcutsTold(const RunOutcome& outcome);
  void CheckUserFiles();
  std::set<std::string> StoreEntries() const;
  void CheckStoreAsAtStart();
  // An install pass that began and did not finish ends with a message that says so (not with
  // the question the user answered); no box holds only a system error text or only a path.
  void CheckToldHowItEnded(const RunOutcome& outcome, const std::string& what);
  // Every SETUP.EXE in an installation folder that carries a record (an installation it can
  // remove) is the one the uninstall entry names.
  void CheckRemovableInstallationsRegistered();

  Options options_;
  std::mt19937 random_;
  std::filesystem::path top_;   // the mkdtemp folder: the sandbox, downloads and the program's settings
  std::filesystem::path root_;  // the sandbox (SETUP_SANDBOX)
  std::filesystem::path download_;
  int downloads_ = 0;
  platform::Settings settings_;
  std::filesystem::path folderA_, folderB_, diskFolder_;
  std::filesystem::path freshFolder_;  // where the next first install goes
  bool diskMounted_ = false;
  bool owner_ = true;  // removes the sandbox at the end

  // The model: what the machine should be like.
  std::optional<std::filesystem::path> registered_;                              // the installation the entry stands for
  std::map<std::filesystem::path, std::set<std::string>> created_;               // by install passes into a folder
  std::map<std::filesystem::path, std::map<std::string, std::string>> removed_;  // what stayed of a removed folder
  std::vector<pid_t> programs_;
  bool programsRunning_ = false;
  std::string uninstallKey_;

  std::map<std::filesystem::path, std::string> userFiles_;  // the user's own: content, "/" for a folder
  std::set<std::string> storeAtStart_;                      // every key and value before the first run

  mutable std::map<std::string, std::string> digests_;  // by path, inode, size and times
  std::vector<std::string> done_;
  std::vector<std::string> violations_;
};

}  // namespace setup::lifecycle
