#pragma once
// Moving the chosen components from the package onto the disk: the measuring pass (writes
// nothing, compares the bytes needed with the free space) and the install pass (folders,
// the installer's own copy with its install record, files by their overwrite rules, shared
// library counts, files in use replaced at the restart, placeholders in text files).
//
// The package ends with a table of its cabinets (u32 N at the very end; before it N - 3
// entries of u32 offset low, u32 offset high, u32 size). Each cabinet is unpacked by the
// cabinet library, loaded for every pass from beside the program (a file no other user can
// change).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installer/engine/extraction/package_trailer.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/entry_tables.hpp"
#include "installer/engine/services.hpp"
#include "installer/engine/state.hpp"
#include "platform/installer/cabinet/cabinet.h"
#include "platform/installer/cabinet/cabinet_loader.hpp"
#include "platform/installer/files.hpp"

namespace setup {

namespace extract {
inline constexpr unsigned kMeasuringPass = 0x1;
inline constexpr unsigned kAskCancel = 0x2;
inline constexpr unsigned kModifyPass = 0x20;
}  // namespace extract

namespace file_flag {
inline constexpr std::uint32_t kModeMask = 0x3;  // the overwrite mode (below)
inline constexpr std::uint32_t kModify = 0x4;
inline constexpr std::uint32_t kShared = 0x8;
inline constexpr std::uint32_t kText = 0x10;
inline constexpr std::uint32_t kOverwriteReadOnly = 0x20;
inline constexpr std::uint32_t kLoose = 0x40;
inline constexpr std::uint32_t kCountedOnly = 0x100;  // with kLoose: installed without a copy
}  // namespace file_flag

// When a file that exists already is replaced (its flags & file_flag::kModeMask).
namespace overwrite {
inline constexpr std::uint32_t kAlways = 0;
inline constexpr std::uint32_t kByDate = 1;     // unless the existing file is newer
inline constexpr std::uint32_t kByVersion = 2;  // unless the existing file's version is higher
inline constexpr std::uint32_t kNever = 3;
}  // namespace overwrite

// The installed-file bits of a component (word 0 the number of files handled, file i in bit
// i % 16 of word i / 16 + 1); indexes beyond the words are ignored.
void SetFileInstalledBit(std::vector<std::uint16_t>& bits, std::size_t index, bool on);
bool IsFileInstalled(std::size_t index, const std::vector<std::uint16_t>& bits);

// The cabinet table at the end of a package (package_trailer.hpp). Nothing when its count is
// below 3 or the table or a cabinet does not fit inside the file.
std::optional<std::vector<PackageEntry>> ReadPackageTrailer(platform::File& package);

// The progress of a pass, all optional: without a progress page nothing is shown (the pass's
// messages and questions go through state.Events and state.Questions).
struct ExtractionProgress {
  std::function<void()> PrepareCopyProgress;  // shows the file-name line of the progress page
  std::function<bool()> OpenPreparation;      // measuring pass: the preparation dialog; true: shown
  std::function<void()> ClosePreparation;
  std::function<void(int percent)> SetBar;
  std::function<void(const std::string&)> SetCopyText;
  std::function<void()> ProcessEvents;
};

class PackageExtraction {
 public:
  explicit PackageExtraction(SetupState& state) : state_(state) {}

  std::filesystem::path PackagePath;
  std::filesystem::path CabinetLibraryPath;  // empty: the one beside the running program
  ExtractionProgress Progress;

  // flags: extract::k...; true when the pass succeeded (measuring: the space suffices).
  bool ExtractPackage(unsigned flags);

  std::uint64_t ProgressDone = 0;  // outlives a pass

  // Called by the cabinet library (and for loose files).
  intptr_t CabinetNotify(int kind, TCabinetNotification& record);
  int CabinetProgress(const TCabinetProgress& record);

 private:
  struct Failure {
    std::string text;
    bool shown = false;
  };
  struct OpenTarget {
    platform::File file;  // made in the target folder, put in place when written
    std::string path;
  };

  void RunComponentLoop();
  // Unpacks each cabinet of the package that no pass has checked yet into nothing; a damaged
  // one fails with the damaged-cabinet text. The install pass calls it before it writes
  // anything (the measuring pass checks every cabinet it walks).
  void CheckCabinets();
  // Unpacks the cabinet of `entry` inside the mapped package; zero fails as DecompressCab does.
  int Unpack(const PackageEntry& entry, const std::string& directory, TCabinetError& error);
  // Sets the bar of the install pass from ProgressDone (at most 90: the rest is the
  // registration's).
  void ShowCopyProgress();
  // Puts the installer's new copies in place of the old ones (true), or drops them when the
  // pass failed and an earlier record is there to keep.
  bool PlacePendingCopies(bool passSucceeded);
  // Deletes what this pass installed, the installer's new `copies` and the folders it made,
  // as a removal by its record would; true when no file of it stays (the copies stay else).
  bool TakeBackPass(const std::vector<std::string>& copies);
  void ExtractComponent(TComponentItem& item, std::uint32_t number);
  bool CopySourceFiles(const std::string& directory, TCabinetError& error);
  bool CopyFileData(platform::File& source, platform::File& target, std::uint64_t size, std::size_t chunk);
  void RaiseCabinetError(const TCabinetError& error);
  void AddProgress(std::uint64_t bytes, bool cabinetOnly);
  void SkipCountedOnly();
  void CountFile(bool installed);
  std::optional<std::string> TargetName(const TCabinetNotification& record, std::uint32_t flags);
  // The copy notification of one file: where it goes, whether it is written (its overwrite
  // mode, a read-only file's question), and the open file the library writes it to.
  intptr_t CopyNotification(TCabinetNotification& record);
  // TargetName, with a failure set for a name that is not a plain file name.
  std::optional<std::string> CheckedTargetName(const TCabinetNotification& record, std::uint32_t flags,
                                               const std::string& stored);
  void ShowFileProgress(const TCabinetNotification& record, std::uint32_t flags, const std::string& name);
  // True when overwrite mode `mode` keeps the existing file `target` (described by `existing`).
  bool KeepsExistingFile(std::uint32_t mode, const TCabinetNotification& record, const std::string& target,
                         const platform::Folder::Entry& existing, const std::string& stored) const;
  // Whether the read-only file `target` may be replaced (the user is asked unless told not to).
  bool MayReplaceReadOnly(const std::string& target, std::uint32_t flags);
  // Opens a new file for `name` (at `target`) in the target folder for the library to write;
  // -1 when it cannot be made or reserved.
  intptr_t OpenTargetFile(const TCabinetNotification& record, const std::string& target, const std::string& name,
                          const platform::Folder::Entry& existing);
  // Opens a stand-in beside the file in use `target` and schedules it to replace the file at
  // the restart; false (the user was told) when either fails.
  bool OpenBesideFileInUse(OpenTarget& open, const std::string& target, const std::string& name,
                           std::uint32_t attributes);
  // The folder `directory` opened for writing (its missing levels made, counted in `made`);
  // a folder that another user could change, or that cannot be made, fails the pass.
  void OpenFolder(platform::Folder& folder, const std::string& directory, int& made, bool installationFolder);
  intptr_t CloseNotification(TCabinetNotification& record);
  [[noreturn]] void Fail(std::string text, bool shown = false);
  // That the file `path` cannot be installed, with the system's text of `code`.
  static std::string FileFailure(platform::ErrorCode code, const std::string& path);
  // That the package cannot be read, with the system's text of `code` and the package's path.
  std::string PackageFailure(platform::ErrorCode code) const;
  // Copies `source` into the installation folder as `name`; `keep` receives the copy still open.
  void CopyOwnFile(const std::string& source, const std::string& name, const std::string& shownAs,
                   platform::File* keep = nullptr);
  std::string Companion(std::uint32_t id, std::string_view argument = {});
  void Warn(const std::string& text);
  void ProcessEvents();
  bool ProgressShown() const { return Progress.SetBar && ::setup::ProgressShown(state_); }

  SetupState& state_;
  bool measuring_ = false;
  bool modify_ = false;
  std::uint32_t componentProgress_ = 0;
  std::int64_t componentNeed_ = 0;
  TComponentItem* current_ = nullptr;
  std::vector<EntryNode> files_;  // the file entries of the current component
  std::size_t currentNode_ = 0;
  // The version of a loose by-version file; for a file from a cabinet the digits in front of
  // its stored name give it.
  static constexpr std::uint64_t kVersionFromName = ~std::uint64_t{0};
  std::uint64_t sourceVersion_ = kVersionFromName;
  std::string copyText_;
  std::string writing_;             // the file being written, named when writing it fails
  std::optional<Failure> pending_;  // a failure met inside a callback, raised after it
  std::map<intptr_t, OpenTarget> targets_;
  std::vector<PackageEntry> entries_;
  platform::CabinetLibrary library_;
  platform::MappedFile mapping_;
  InstallRecordWriter record_;
  // What earlier passes into the installation folder created; for the installation folder
  // itself, the levels this pass records.
  CreatedLevels earlierLevels_;
  std::vector<std::string> pendingCopies_;  // SETUP.EXE's and SETUP.DLL's new copies, in that order
  bool cancelled_ = false;                  // the user gave the install pass up (no room: Cancel)
  bool takenBack_ = false;                  // what the cancelled pass wrote went again
  // The installation folder and the current component's target folder, opened once: every
  // file of the install pass is made and put in place through them.
  platform::Folder installFolder_;
  platform::Folder targetFolder_;
  // Where files go that are unpacked only to be checked, while a measuring pass or
  // CheckCabinets unpacks.
  platform::File discard_;
  bool checkOnly_ = false;       // CheckCabinets is unpacking: every file goes to discard_
  bool discardSkipped_ = false;  // a measuring pass is unpacking: files it passes over go to discard_
  // The package whose cabinets (by index) were found whole; another file, or the same file
  // changed, is checked again.
  struct CheckedPackage {
    std::string path;
    std::uint64_t size = 0;
    std::optional<platform::FileTime> written;
    bool operator==(const CheckedPackage&) const = default;
  };
  CheckedPackage checkedPackage_;
  std::vector<bool> checked_;
};

// Rewrites the open text file `file` (read and written through its descriptor, from its
// start) with the placeholders of its lines expanded; lines that are section heads, empty or
// of a single character stay as they are. Lines end in CR LF.
platform::ErrorCode ExpandFilePlaceholders(const SetupState& state, platform::File& file);

// The message argument that names a folder another user could change and why.
std::string UntrustedFolderText(const std::string& folder, const platform::FolderCheck& check);

}  // namespace setup
