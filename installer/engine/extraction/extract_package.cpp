#include "installer/engine/extraction/extract_package.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/string_ids.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/engine/services.hpp"
#include "platform/installer/cabinet/cabinet_loader.hpp"
#include "platform/installer/restart.hpp"

namespace setup {
namespace {

namespace box = platform::box;
namespace error = platform::error;
using platform::ErrorCode;

// The extraction whose cabinet is being unpacked: the library's callbacks carry no context.
PackageExtraction* activeExtraction = nullptr;

intptr_t NotifyThunk(int kind, TCabinetNotification* record) {
  return activeExtraction != nullptr && record != nullptr ? activeExtraction->CabinetNotify(kind, *record) : -1;
}
int ProgressThunk(TCabinetProgress* record) {
  return activeExtraction != nullptr && record != nullptr ? activeExtraction->CabinetProgress(*record) : 0;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// A stored name that stays inside the target folder.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

// The hexadecimal digits of the version in front of a by-version file's stored name.
constexpr std::size_t kVersionDigits = 16;

std::optional<std::uint64_t> ParseVersionPrefix(std::string_view name) {
  if (name.size() <= kVersionDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kVersionDigits; ++i) {
    const char c = name[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// The number of folder levels by which `directory` lies below `base` (0 when not below it).
std::int16_t LevelsBelow(std::string base, const std::string& directory) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (directory.size() <= base.size() + 1 || directory.compare(0, base.size(), base) != 0 || directory[base.size()] != '/')
    return 0;
  std::int16_t levels = 0;
  std::size_t at = base.size();
  while (at < directory.size() && levels < INT16_MAX) {
    const std::size_t next = std::min(directory.find('/', at + 1), directory.size());
    if (next > at + 1) ++levels;  // an empty part ("//") is no folder
    at = next;
  }
  return levels;
}

void ResetBits(TComponentItem& item, std::size_t files) { item.InstalledFiles.assign(1 + (files + 15) / 16, 0); }

}  // namespace

void SetFileInstalledBit(std::vector<std::uint16_t>& bits, std::size_t index, bool on) {
  if (index / 16 + 1 >= bits.size()) return;
  const auto bit = static_cast<std::uint16_t>(1u << (index % 16));
  if (on) bits[index / 16 + 1] |= bit;
  else bits[index / 16 + 1] &= static_cast<std::uint16_t>(~bit);
}

bool IsFileInstalled(std::size_t index, const std::vector<std::uint16_t>& bits) {
  return index / 16 + 1 < bits.size() && (bits[index / 16 + 1] >> (index % 16)) & 1;
}

std::optional<std::vector<PackageEntry>> ReadPackageTrailer(platform::File& package) {
  const std::uint64_t size = package.size().value_or(0);
  std::uint8_t word[trailer::kCountBytes];
  std::size_t got = 0;
  if (size < trailer::kCountBytes ||
      package.seek(-static_cast<std::int64_t>(trailer::kCountBytes), platform::Origin::End) != error::kSuccess ||
      package.read(word, trailer::kCountBytes, got) != error::kSuccess || got != trailer::kCountBytes)
    return std::nullopt;
  const auto announced = trailer::EntryCount(word);
  if (!announced) return std::nullopt;
  const std::uint64_t count = *announced;
  const std::uint64_t tableBytes = trailer::kEntryBytes * count;
  if (tableBytes > size - trailer::kCountBytes) return std::nullopt;
  std::vector<std::uint8_t> table(static_cast<std::size_t>(tableBytes));
  if (package.seek(-static_cast<std::int64_t>(tableBytes + trailer::kCountBytes), platform::Origin::End) !=
          error::kSuccess ||
      package.read(table.data(), table.size(), got) != error::kSuccess || got != table.size())
    return std::nullopt;
  std::vector<PackageEntry> entries;
  const std::uint64_t cabinetsEnd = size - tableBytes - trailer::kCountBytes;
  for (std::uint64_t i = 0; i < count; ++i) {
    const PackageEntry e = trailer::EntryAt(table.data() + trailer::kEntryBytes * i);
    if (e.Offset > cabinetsEnd || e.Size > cabinetsEnd - e.Offset) return std::nullopt;
    entries.push_back(e);
  }
  return entries;
}

ErrorCode ExpandFilePlaceholders(const SetupState& state, platform::File& file) {
  // The file is the new one not yet put in place: it is rewritten where it is, and takes its
  // name only when done.
  std::string content;
  ErrorCode code = file.seek(0, platform::Origin::Begin);
  if (code == error::kSuccess) {
    content.resize(static_cast<std::size_t>(file.size().value_or(0)));
    std::size_t got = 0;
    code = file.read(content.data(), content.size(), got);
    content.resize(got);
  }
  if (code != error::kSuccess) return code;
  std::string out;
  std::string_view text(content);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(' ');
    const bool keep = first == std::string_view::npos || line[first] == '[' || first + 1 == line.size();
    out += keep ? std::string(line) : ExpandPlaceholders(state, line);
    out += "\r\n";
  }
  code = file.seek(0, platform::Origin::Begin);
  if (code == error::kSuccess) code = file.write(out.data(), out.size());
  if (code == error::kSuccess) code = file.setEndOfFile();
  return code;
}

std::string UntrustedFolderText(const std::string& folder, const platform::FolderCheck& check) {
  return folder + "\n" + check.text();
}

// ---------------------------------------------------------------------------------------

std::string PackageExtraction::Companion(std::uint32_t id, std::string_view argument) {
  return CompanionText(state_, id, argument.empty() ? std::nullopt : std::optional(argument));
}

// A pass that fails ends its step: the message is about the run.
void PackageExtraction::Warn(const std::string& text) { IfSet(state_.Events.RunMessage, text, box::kIconWarning); }

void PackageExtraction::Fail(std::string text, bool shown) { throw Failure{std::move(text), shown}; }

std::string PackageExtraction::FileFailure(ErrorCode code, const std::string& path) {
  // What could not be done, why, and the file: never the system's text alone.
  std::string text =
      InUserLanguage("Setup cannot install this file: ", "Setup kann diese Datei nicht installieren: ") +
      platform::systemErrorText(code);
  if (!path.empty()) text += "\n" + path;
  return text;
}

std::string PackageExtraction::PackageFailure(ErrorCode code) const {
  return InUserLanguage("Setup cannot read the installation package: ",
                        "Setup kann das Installationspaket nicht lesen: ") +
         platform::systemErrorText(code) + "\n" + PackagePath.string();
}

void PackageExtraction::CopyOwnFile(const std::string& source, const std::string& name, const std::string& shownAs,
                                    platform::File* keep) {
  // A copy that fails half-way (disk full) must not go unnoticed; the user is told the name
  // the file will have, not the one it is written under until the pass is done.
  if (const ErrorCode code = platform::copyFileInto(source, installFolder_, name, keep); code != error::kSuccess)
    Fail(FileFailure(code, shownAs));
}

void PackageExtraction::OpenFolder(platform::Folder& folder, const std::string& directory, int& made,
                                   bool installationFolder) {
  platform::FolderCheck refusal;
  // Below the installation folder no link is followed: one there was left by someone else.
  const ErrorCode code = folder.openMaking(directory, made, &refusal, state_.InstallDir);
  if (code == error::kSuccess) return;
  if (refusal.othersCanChange() || refusal.verdict == platform::FolderCheck::Verdict::Link)
    Fail(Companion(text::kFolderRefused, UntrustedFolderText(directory, refusal)));
  if (!installationFolder) Fail(Companion(text::kFolderRefused, directory));
  Fail(InUserLanguage("Setup cannot create the installation folder: ", "Setup kann den Installationsordner nicht anlegen: ") +
       platform::systemErrorText(code) + "\n" + directory);
}

void PackageExtraction::ProcessEvents() {
  if (Progress.ProcessEvents) Progress.ProcessEvents();
}

void PackageExtraction::AddProgress(std::uint64_t bytes, bool cabinetOnly) {
  if (measuring_ && cabinetOnly) return;
  ProgressDone += bytes;
  componentProgress_ += static_cast<std::uint32_t>(bytes);
}

void PackageExtraction::CountFile(bool installed) {
  std::vector<std::uint16_t>& bits = current_->InstalledFiles;
  if (bits.empty()) return;
  SetFileInstalledBit(bits, bits[0], installed);
  ++bits[0];
}

void PackageExtraction::SkipCountedOnly() {
  constexpr std::uint32_t kCounted = file_flag::kLoose | file_flag::kCountedOnly;
  while (currentNode_ < files_.size() && (files_[currentNode_].Flags & kCounted) == kCounted) {
    CountFile(true);
    ++currentNode_;
  }
}

bool PackageExtraction::ExtractPackage(unsigned flags) {
  if (state_.Components.empty()) return true;
  measuring_ = (flags & extract::kMeasuringPass) != 0;
  modify_ = (flags & extract::kModifyPass) != 0;
  bool result = false;
  platform::File package;
  platform::CabinetLibrary& library = library_;
  try {
    if (library.load(CabinetLibraryPath) != error::kSuccess) Fail(library.errorText());
    if (!measuring_ && Progress.PrepareCopyProgress) Progress.PrepareCopyProgress();
    if (!measuring_) copyText_ = Companion(text::kCopyLine).substr(0, 41);
    if (const ErrorCode code = package.open(PackagePath, platform::Access::Read, platform::Disposition::OpenExisting);
        code != error::kSuccess)
      Fail(PackageFailure(code));
    auto entries = ReadPackageTrailer(package);
    if (!entries) Fail(Companion(text::kCorruptCabinet) + "\n" + PackagePath.string());
    entries_ = std::move(*entries);
    if (const ErrorCode code = mapping_.open(PackagePath); code != error::kSuccess) Fail(PackageFailure(code));
    if (const ErrorCode code = discard_.openDiscarding(); code != error::kSuccess) Fail(PackageFailure(code));
    const CheckedPackage identity{PackagePath.string(), mapping_.size(), platform::lastWriteTime(PackagePath)};
    if (!(identity == checkedPackage_) || checked_.size() != entries_.size()) {
      checkedPackage_ = identity;
      checked_.assign(entries_.size(), false);
    }
  } catch (const Failure& failure) {
    mapping_.close();
    discard_.close();
    Warn(failure.text);
    library.unload();
    return false;
  }

  const bool preparation = measuring_ && Progress.OpenPreparation && Progress.OpenPreparation();
  if (preparation) {
    ProcessEvents();
    for (const int percent : {10, 20}) {
      if (ProgressShown()) Progress.SetBar(percent);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  try {
    const bool ownFiles = GetRemovalOptions(state_) != 0 && !modify_;
    const std::string ownProgram = JoinPath(state_.SupportDir, "_Setup.exe");
    const std::string ownLibrary = JoinPath(state_.SupportDir, "_Setup.dll");
    if (measuring_) {
      // The installer's own copies and the record are written too and need their room.
      state_.OwnFilesBytes = 0;
      if (ownFiles)
        state_.OwnFilesBytes = static_cast<std::int64_t>(platform::fileSize(ownProgram).value_or(0) +
                                                         platform::fileSize(ownLibrary).value_or(0) +
                                                         InstallRecordBound(state_));
    } else {
      // A damaged cabinet is found before any file of an earlier installation is replaced.
      CheckCabinets();
      state_.AskReadOnly = true;
      earlierLevels_ = CreatedLevels{};
      // The folder accepted on its page is checked again before anything is written: another
      // user may have changed it, or one above it, since.
      if (const platform::FolderCheck check = platform::checkFolderTrust(state_.InstallDir); check.othersCanChange())
        Fail(Companion(text::kFolderRefused, UntrustedFolderText(state_.InstallDir, check)));
      cancelled_ = false;
      if (ownFiles) {
        int made = 0;
        OpenFolder(installFolder_, state_.InstallDir, made, true);
        // The installer and its record are written beside an earlier installation's and take
        // their places only when the pass is done: until then that installation stays
        // removable by its own record.
        const std::string exe = JoinPath(state_.InstallDir, "SETUP.EXE");
        const std::string newExe = exe + kPendingSuffix;
        // What earlier passes into this folder created stays recorded with what this one creates.
        earlierLevels_ = ReadCreatedLevels(state_, exe, newExe, ownProgram);
        const int levels = std::max<int>(made, earlierLevels_.InstallDir);
        earlierLevels_.InstallDir = static_cast<std::uint16_t>(levels);
        // The record is appended through the descriptor of the program copy just written.
        platform::File program;
        for (const auto& [from, to] : {std::pair{&ownProgram, exe}, std::pair{&ownLibrary, JoinPath(state_.InstallDir, "SETUP.DLL")}}) {
          if (!platform::fileExists(*from)) continue;  // opening the program copy reports a missing one
          pendingCopies_.push_back(to + kPendingSuffix);
          const std::string name = std::filesystem::path(pendingCopies_.back()).filename().string();
          CopyOwnFile(*from, name, to, from == &ownProgram ? &program : nullptr);
        }
        if (!program.isOpen()) Fail(FileFailure(error::kFileNotFound, exe));
        if (const ErrorCode code = record_.Begin(std::move(program), static_cast<std::int16_t>(levels), InstallRecordBound(state_));
            code != error::kSuccess)
          Fail(FileFailure(code, exe));
      }
    }
    RunComponentLoop();
    result = true;
    if (measuring_) {
      for (;;) {
        UpdateSpaceTotals(state_, -1);
        if (state_.Totals.RequiredTotal <= state_.FreeSpace) break;
        const int answer = AskFromTable(state_, text::kNotEnoughSpace, box::kAbortRetryIgnore | box::kIconQuestion);
        if (answer == box::kIdAbort) {
          if ((flags & extract::kAskCancel) == 0 || !state_.Questions.ConfirmCancel || state_.Questions.ConfirmCancel()) {
            result = false;
            break;
          }
        } else if (answer != box::kIdRetry) {
          result = false;
          break;
        }
        ProgressDone = 0;
        RunComponentLoop();
      }
    }
  } catch (const Failure& failure) {
    if (!failure.shown) Warn(failure.text);
    result = false;
  }

  // The end of the pass, also after a failure.
  targets_.clear();
  checkOnly_ = false;
  discardSkipped_ = false;
  discard_.close();
  mapping_.close();
  package.close();
  library.unload();
  if (record_.Active()) {
    if (const ErrorCode code = record_.Finish(state_); code != error::kSuccess && result) {
      Warn(FileFailure(code, JoinPath(state_.InstallDir, "SETUP.EXE")));
      result = false;
    }
  }
  if (!pendingCopies_.empty() && !PlacePendingCopies(result) && result) result = false;
  targetFolder_.close();
  installFolder_.close();
  if (!measuring_ && (cancelled_ || takenBack_)) Warn(NotCompletedText(takenBack_));
  cancelled_ = false;
  takenBack_ = false;
  if (measuring_) {
    if (preparation && Progress.ClosePreparation) Progress.ClosePreparation();
    state_.MeasureResult = result;
  } else {
    copyText_.clear();
  }
  current_ = nullptr;
  return result;
}

bool PackageExtraction::PlacePendingCopies(bool passSucceeded) {
  const std::vector<std::string> copies = std::exchange(pendingCopies_, {});
  const std::string exe = JoinPath(state_.InstallDir, "SETUP.EXE");
  // A failed pass keeps an earlier record; without one, the record of what this pass wrote
  // (when it could be closed) is the only way to take it back.
  auto nameOf = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  takenBack_ = false;
  if (!passSucceeded && (CarriesInstallRecord(exe) || !CarriesInstallRecord(copies.front()))) {
    for (const std::string& copy : copies) installFolder_.remove(nameOf(copy));
    return false;
  }
  // A first installation that failed or that the user cancelled is taken back: no
  // installation stays that nothing registers. Only what stays (a file that cannot be
  // deleted) keeps the record.
  if (!passSucceeded && TakeBackPass(copies)) {
    takenBack_ = true;
    return false;
  }
  // The library first: the installer that takes its place is the one that reads it.
  for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
    const std::string target = copy->substr(0, copy->size() - std::string_view(kPendingSuffix).size());
    if (const ErrorCode code = installFolder_.rename(nameOf(*copy), nameOf(target), true); code != error::kSuccess) {
      if (passSucceeded) Warn(FileFailure(code, target));
      return false;
    }
  }
  return true;
}

bool PackageExtraction::TakeBackPass(const std::vector<std::string>& copies) {
  // The files this pass wrote, by the component table as its record holds it, with their
  // shared-library counts and their replacements waiting for the restart; then the
  // installer's new copies and the folders the pass made (those that are empty). No removal
  // page is shown: the events stay with the install pass's page.
  const EngineEvents events = std::exchange(state_.Events, EngineEvents{});
  const bool incomplete = std::exchange(state_.RemovalIncomplete, false);
  const bool whole = !RemoveInstalledFiles(state_, kLevelRegistry, 0) && !state_.RemovalIncomplete;
  if (whole) {
    for (const std::string& copy : copies) installFolder_.remove(std::filesystem::path(copy).filename().string());
    if (earlierLevels_.InstallDir > 0) RemoveDirectoryLevels(state_, state_.InstallDir, earlierLevels_.InstallDir);
  }
  state_.RemovalIncomplete = incomplete;
  state_.Events = events;
  return whole;
}

void PackageExtraction::RunComponentLoop() {
  ProgressDone = 0;
  if (!SelectSetupTypeTree(state_)) return;
  state_.LevelStack[0] = LevelEntry{};
  UpdateSpaceTotals(state_, -1);
  const auto& nodes = state_.TypeTree.Nodes;
  std::size_t node = 1;
  bool extracted = false;  // the current node's component is done, its entry not yet written
  try {
    for (; node < nodes.size(); ++node) {
      extracted = false;
      TComponentItem* item = ComponentOf(state_, static_cast<int>(node));
      if (item == nullptr) Fail("The setup type names a component that does not exist.");
      const bool taken = measuring_ || state_.TypeTree.FixedSelection || (item->State & state_.SelectionMask) != 0;
      if (taken) ExtractComponent(*item, nodes[node].Component + 1u);
      if (taken && !measuring_ && !(item->Flags & component_flag::kNoFiles))
        item->DirsCreated = std::max(item->DirsCreated, earlierLevels_.Component(nodes[node].Component));
      extracted = taken;
      if (const ErrorCode code = record_.AddComponent(*item, taken); code != error::kSuccess)
        Fail(FileFailure(code, JoinPath(state_.InstallDir, "SETUP.EXE")));
    }
  } catch (const Failure&) {
    // The record stays readable: the component that failed keeps the files it handled (as
    // does one whose entry could not be written), the ones after it are recorded as not
    // installed.
    if (record_.Active()) {
      for (bool first = true; node < nodes.size(); ++node, first = false) {
        TComponentItem* item = ComponentOf(state_, static_cast<int>(node));
        if (item == nullptr) continue;
        const bool handled = first && (extracted || current_ == item);
        record_.AddComponent(*item, handled);
        // Its bits are the measuring pass's: this pass wrote none of its files.
        if (!handled) item->InstalledFiles.clear();
      }
    }
    throw;
  }
}

void PackageExtraction::ExtractComponent(TComponentItem& item, std::uint32_t number) {
  componentProgress_ = 0;
  current_ = nullptr;
  if (item.Flags & component_flag::kNoFiles) return;
  std::optional<EntryNode> tree;
  try {
    tree = LoadComponentTree(*state_.CompanionLib, number);
  } catch (const CompanionFormatError& e) {
    Fail(e.what());
  }
  if (!tree) Fail("The component " + std::to_string(number) + " is missing from the companion library.");
  files_ = std::move(tree->Children);

  // The target folder: walk up to the first entry that exists. The measuring pass notes a
  // folder that is not there (yet): the component then needs its whole size.
  std::string directory;
  bool folderMissing = false;
  if (!(measuring_ && item.Size <= 0)) {
    directory = ExpandPlaceholders(state_, tree->Name());
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    std::string existing = directory;
    std::vector<std::string> cut;
    for (;;) {
      if (!platform::fileExists(existing)) {
        if (measuring_) {
          folderMissing = true;
          break;
        }
        const std::size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || existing == "/") {
          item.DirsCreated = -1;
          break;
        }
        cut.push_back(existing.substr(slash + 1));
        existing = slash == 0 ? "/" : existing.substr(0, slash);
        continue;
      }
      if (platform::isDirectory(existing)) break;
      if (measuring_) folderMissing = true;
      else item.DirsCreated = -2;
      break;
    }
    if (!measuring_ && !directory.empty()) {
      if (item.DirsCreated >= 0) {
        // Opened once, its missing levels made through their parents' descriptors: the files
        // of the component are written through it.
        int made = 0;
        OpenFolder(targetFolder_, directory, made, false);
        item.DirsCreated = static_cast<std::int16_t>(item.DirsCreated + made);
      }
      if (item.DirsCreated < 0) {
        const int kind = item.DirsCreated;
        item.DirsCreated = 0;
        Fail(Companion(kind == -1 ? text::kFolderRefused : text::kFileInTheWay, directory));
      }
      // Inside an installation folder that an install pass made, every folder was made by one
      // too, also by a pass that ended before it could record it.
      if (earlierLevels_.InstallDir > 0)
        item.DirsCreated = std::max(item.DirsCreated, LevelsBelow(state_.InstallDir, directory));
    }
  }

  if (item.Size <= 0) {
    ResetBits(item, files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) SetFileInstalledBit(item.InstalledFiles, i, true);
    item.InstalledFiles[0] = static_cast<std::uint16_t>(files_.size());
    return;
  }

  current_ = &item;
  currentNode_ = 0;
  componentNeed_ = 0;
  ResetBits(item, files_.size());
  item.RequiredBytes = 0;
  const bool loose = (item.Flags & component_flag::kLoose) != 0;
  if (!loose && (item.CabinetIndex < 0 || static_cast<std::size_t>(item.CabinetIndex) >= entries_.size()))
    Fail("The installation package has no cabinet for this component:\n" + PackagePath.string());
  item.ProgressTotal = loose ? static_cast<std::uint32_t>(item.Size) : entries_[static_cast<std::size_t>(item.CabinetIndex)].Size;
  if (loose && folderMissing) {
    item.RequiredBytes = static_cast<std::uint32_t>(item.Size);
    return;
  }

  sourceVersion_ = kVersionFromName;
  TCabinetError error{};
  if (loose) {
    if (!CopySourceFiles(directory, error) || pending_) RaiseCabinetError(error);
  } else {
    // The measuring pass has the library unpack every file too, into nothing, unless an
    // earlier pass did so: a damaged cabinet shows now, before the install pass replaces a
    // single file.
    const auto index = static_cast<std::size_t>(item.CabinetIndex);
    const std::uint64_t before = ProgressDone;
    discardSkipped_ = measuring_ && !checked_[index];
    const int ok = Unpack(entries_[index], directory, error);
    discardSkipped_ = false;
    if (ok == 0 || pending_) RaiseCabinetError(error);
    if (measuring_) checked_[index] = true;
    else {
      // Files passed over at the cabinet's end were not read: the bar still covers the cabinet.
      ProgressDone = std::max(ProgressDone, before + entries_[index].Size);
      ShowCopyProgress();
    }
  }
  if (item.InstalledFiles[0] == 0) Fail(Companion(text::kNotEnoughSpace));
  while (item.InstalledFiles[0] < files_.size()) CountFile(true);
  if (measuring_)
    item.RequiredBytes = folderMissing ? static_cast<std::uint32_t>(item.Size)
                                       : static_cast<std::uint32_t>(std::clamp<std::int64_t>(componentNeed_, 0, UINT32_MAX));
  current_ = nullptr;
}

int PackageExtraction::Unpack(const PackageEntry& entry, const std::string& directory, TCabinetError& error) {
  const auto view = mapping_.view(entry.Offset, entry.Size);
  if (!view) Fail(PackageFailure(error::kHandleEof));
  library_.CreateMemoryFile(view->data(), entry.Size, 3);
  error.failed = 0;
  activeExtraction = this;
  const int ok = library_.DecompressCab(nullptr, NotifyThunk, ProgressThunk, &error, directory.c_str());
  activeExtraction = nullptr;
  targets_.clear();  // files the library left unfinished
  return ok;
}

void PackageExtraction::CheckCabinets() {
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    if (checked_[index]) continue;
    TCabinetError error{};
    checkOnly_ = true;
    const int ok = Unpack(entries_[index], std::string(), error);
    checkOnly_ = false;
    if (ok == 0) RaiseCabinetError(error);
    checked_[index] = true;
  }
}

void PackageExtraction::ShowCopyProgress() {
  if (!ProgressShown() || state_.Totals.ProgressSum <= 0) return;
  const auto sum = static_cast<std::uint64_t>(state_.Totals.ProgressSum);
  Progress.SetBar(static_cast<int>(std::min<std::uint64_t>(90 * ProgressDone / sum, 90)));
}

void PackageExtraction::RaiseCabinetError(const TCabinetError& error) {
  if (pending_) {
    Failure failure = std::move(*pending_);
    pending_.reset();
    throw failure;
  }
  switch (error.code) {
    case kCabinetErrorCorrupt: Fail(Companion(text::kCorruptCabinet));
    case kCabinetErrorMemory: Fail(PackageFailure(error::kNotEnoughMemory));
    case kCabinetErrorTarget:
      Fail(FileFailure(error.detail != 0 ? platform::fromErrno(static_cast<int>(error.detail)) : platform::lastError(),
                       writing_));
    case kCabinetErrorAborted: Fail(std::string(), true);
    default: Fail(Companion(text::kCorruptCabinet));
  }
}

std::optional<std::string> PackageExtraction::TargetName(const TCabinetNotification& record, std::uint32_t flags) {
  std::string_view name = record.name != nullptr ? std::string_view(record.name) : std::string_view();
  if ((flags & file_flag::kModeMask) == overwrite::kByVersion && sourceVersion_ == kVersionFromName) {
    const auto version = ParseVersionPrefix(name);
    if (!version) return std::nullopt;
    name.remove_prefix(kVersionDigits);
  }
  return std::string(name);
}

intptr_t PackageExtraction::CabinetNotify(int kind, TCabinetNotification& record) {
  if (checkOnly_) return kind == kCabinetNotifyCopy ? discard_.descriptor() : 1;
  if (current_ == nullptr) return -1;
  if (kind == kCabinetNotifyCopy) {
    const intptr_t answer = CopyNotification(record);
    if (answer <= 0) ++currentNode_;
    // A file the pass writes nowhere is unpacked into nothing, when the pass checks the cabinet.
    if (answer == 0 && discardSkipped_) return discard_.descriptor();
    return answer;
  }
  if (kind == kCabinetNotifyClose) return CloseNotification(record);
  return 0;
}

intptr_t PackageExtraction::CopyNotification(TCabinetNotification& record) {
  if (pending_) return -1;
  SkipCountedOnly();
  const std::string stored = record.name != nullptr ? record.name : "";
  if (currentNode_ >= files_.size()) {
    // More files than the component lists: the cabinet is not the one the table describes.
    pending_ = Failure{Companion(text::kCorruptCabinet)};
    return -1;
  }
  const EntryNode& node = files_[currentNode_];
  const auto name = CheckedTargetName(record, node.Flags, stored);
  if (!name) return -1;
  const std::string target = JoinPath(record.directory != nullptr ? record.directory : "", *name);

  ShowFileProgress(record, node.Flags, *name);
  if (modify_ && !(node.Flags & file_flag::kModify)) {
    CountFile(false);
    return 0;
  }

  // What stands at the name itself: a link there (left by someone, since the folder passed
  // its check) is no installed file; it is replaced, never written through.
  platform::Folder::Entry existing =
      targetFolder_.isOpen() ? targetFolder_.entry(*name) : platform::Folder::entryAt(target);
  if (existing.link) existing = {};
  const bool exists = existing.exists;
  const std::uint64_t existingSize = exists ? existing.size : 0;
  const bool blocked = exists && KeepsExistingFile(node.Flags & file_flag::kModeMask, record, target, existing, stored);
  if (!measuring_ && (node.Flags & file_flag::kShared) && !state_.PreviousInstall)
    AdjustSharedDllCount(state_, target, +1);
  if (blocked) {
    CountFile(false);
    return 0;
  }
  if (measuring_) {
    componentNeed_ += static_cast<std::int64_t>(record.size) - static_cast<std::int64_t>(existingSize);
    CountFile(true);
    return 0;
  }
  const bool readOnly = exists && existing.readOnly;
  if (readOnly && !MayReplaceReadOnly(target, node.Flags)) {
    CountFile(true);
    return 0;
  }
  return OpenTargetFile(record, target, *name, existing);
}

std::optional<std::string> PackageExtraction::CheckedTargetName(const TCabinetNotification& record, std::uint32_t flags,
                                                                const std::string& stored) {
  const auto name = TargetName(record, flags);
  if (!name) {
    pending_ = Failure{"The version in front of the name is not a hexadecimal number: " + stored};
    return std::nullopt;
  }
  if (!IsPlainName(*name)) {
    pending_ = Failure{Companion(text::kCorruptCabinet)};
    return std::nullopt;
  }
  return name;
}

void PackageExtraction::ShowFileProgress(const TCabinetNotification& record, std::uint32_t flags, const std::string& name) {
  if (!ProgressShown()) return;
  if (measuring_) {
    const auto chosen = static_cast<std::uint64_t>(std::max<std::int64_t>(state_.Totals.ChosenBytes, 0));
    Progress.SetBar(static_cast<int>(20 + (chosen ? 80 * ProgressDone / chosen : 0)));
    ProgressDone += record.size;
    componentProgress_ += record.size;
  } else {
    if (Progress.SetCopyText && (!modify_ || (flags & file_flag::kModify))) Progress.SetCopyText(copyText_ + name);
    AddProgress(name.size() + 17, false);
  }
  ProcessEvents();
}

bool PackageExtraction::KeepsExistingFile(std::uint32_t mode, const TCabinetNotification& record,
                                          const std::string& target, const platform::Folder::Entry& existing,
                                          const std::string& stored) const {
  switch (mode) {
    case overwrite::kByDate: {
      // The system keeps no creation time: the last write time is the file's own date.
      const auto newTime = platform::dosDateTimeToFileTime(record.date, record.time);
      return newTime && *newTime < existing.lastWrite;
    }
    case overwrite::kByVersion: {
      if (existing.directory) return false;
      const auto installed = platform::getFileVersion(target);
      if (!installed) return false;
      const std::uint64_t version =
          sourceVersion_ != kVersionFromName ? sourceVersion_ : ParseVersionPrefix(stored).value_or(0);
      return version < installed->combined();
    }
    case overwrite::kNever: return true;
    default: return false;
  }
}

bool PackageExtraction::MayReplaceReadOnly(const std::string& target, std::uint32_t flags) {
  if (!state_.AskReadOnly || (flags & file_flag::kOverwriteReadOnly)) return true;
  bool dontAskAgain = false;
  const int answer = state_.Questions.AskReadOnly ? state_.Questions.AskReadOnly(target, dontAskAgain) : box::kIdYes;
  if (dontAskAgain) state_.AskReadOnly = false;
  return answer == box::kIdYes;
}

intptr_t PackageExtraction::OpenTargetFile(const TCabinetNotification& record, const std::string& target,
                                           const std::string& name, const platform::Folder::Entry& existing) {
  OpenTarget open;
  open.path = target;
  const std::uint32_t newAttributes = record.attributes == 0 ? platform::attribute::kNormal : record.attributes;
  // A file in use (or a folder in the way) is not replaced now: its new bytes go beside it.
  if (existing.directory || (existing.exists && targetFolder_.inUse(name))) {
    if (!OpenBesideFileInUse(open, target, name, newAttributes)) return -1;
  } else {
    const std::optional<unsigned> keepMode = existing.exists ? std::optional(existing.mode) : std::nullopt;
    if (const ErrorCode code = open.file.createIn(targetFolder_, name, newAttributes, keepMode); code != error::kSuccess) {
      Ask(state_, FileFailure(code, target), box::kIconInformation);
      return -1;
    }
  }
  // The file's whole size is allocated before any of its data is written, so that a disk
  // that cannot hold it is reported now.
  while (open.file.reserve(0, record.size) != error::kSuccess) {
    if (AskFromTable(state_, text::kNotEnoughSpace, box::kRetryCancel | box::kIconError) != box::kIdRetry) {
      cancelled_ = true;
      // Closed before it was put in place, the new file goes again.
      open.file.close();
      return -1;
    }
  }
  open.file.seek(0, platform::Origin::Begin);
  writing_ = open.path;
  CountFile(true);
  const intptr_t handle = open.file.descriptor();
  targets_[handle] = std::move(open);
  return handle;
}

bool PackageExtraction::OpenBesideFileInUse(OpenTarget& open, const std::string& target, const std::string& name,
                                            std::uint32_t attributes) {
  // In use: write beside it and replace it at the restart.
  std::string standIn = name;
  standIn.back() = standIn.back() == '_' ? '~' : '_';
  std::string temporary = target;
  temporary.back() = standIn.back();
  const platform::Folder::Entry existing = targetFolder_.entry(standIn);
  ErrorCode code = existing.exists && !existing.link && (existing.directory || existing.readOnly || targetFolder_.inUse(standIn))
                       ? platform::fail(error::kAccessDenied)
                       : open.file.createIn(targetFolder_, standIn, attributes);
  if (code != error::kSuccess) {
    Ask(state_, FileFailure(code, temporary), box::kIconInformation);
    return false;
  }
  open.path = temporary;
  const bool nine = state_.Settings.family == platform::Family::Win9x;
  code = nine ? platform::moveFileAtRestartWininit(state_.Settings, temporary, target)
              : platform::moveFileAtRestart(state_.Registry, temporary, target);
  if (code != error::kSuccess) {
    // Unscheduled, the new file would never take the old one's place: the user is told
    // which list could not be written, and the stand-in goes again.
    open.file.close();
    Ask(state_,
        InUserLanguage("Setup cannot record the replacement of a file in use: ",
                       "Setup kann den Ersatz einer benutzten Datei nicht vormerken: ") +
            SystemErrorText(code, nine ? platform::wininitPath(state_.Settings).string() : state_.Registry.folder().string()),
        box::kIconInformation);
    return false;
  }
  state_.RestartNeeded = true;
  return true;
}

intptr_t PackageExtraction::CloseNotification(TCabinetNotification& record) {
  if (measuring_) return 1;
  const auto found = targets_.find(record.handle);
  if (found == targets_.end()) return 1;
  const auto time = platform::dosDateTimeToFileTime(record.date, record.time);
  platform::File& file = found->second.file;
  file.setTimes(time, time, time);
  const std::string path = found->second.path;
  // The library goes on after a close; a failure ends the pass at the next file or after the
  // last one. The file takes its name only when it is complete.
  ErrorCode code = error::kSuccess;
  if (currentNode_ < files_.size() && (files_[currentNode_].Flags & file_flag::kText))
    code = ExpandFilePlaceholders(state_, file);
  if (code == error::kSuccess) code = file.commit();
  if (code != error::kSuccess && !pending_) pending_ = Failure{FileFailure(code, path)};
  targets_.erase(found);
  ++currentNode_;
  return 1;
}

int PackageExtraction::CabinetProgress(const TCabinetProgress& record) {
  // Unpacking to check moves nothing: only the install pass's copying counts.
  if (checkOnly_) return record.kind <= 1 ? 0 : 1;
  if (record.kind == 0) {
    AddProgress(53, true);
    return 0;
  }
  if (record.kind == 1) {
    AddProgress(8, true);
    return 0;
  }
  // The measuring pass moves its bar by the files (copy notification).
  if (!measuring_) ShowCopyProgress();
  if (!(record.value != 0 && record.sizeB == 0)) AddProgress(record.sizeA + record.sizeB + 8u, true);
  return 1;
}

bool PackageExtraction::CopySourceFiles(const std::string& directory, TCabinetError& error) {
  error = TCabinetError{};
  SkipCountedOnly();
  const std::string relative =
      directory.size() >= state_.InstallDir.size() ? directory.substr(state_.InstallDir.size()) : std::string();
  while (currentNode_ < files_.size() && (files_[currentNode_].Flags & file_flag::kLoose)) {
    const EntryNode& node = files_[currentNode_];
    const std::string nodeName = node.Name();
    if (!IsPlainName(nodeName)) {
      pending_ = Failure{Companion(text::kCorruptCabinet)};
      error.code = kCabinetErrorCorrupt;
      break;
    }
    const std::string source = JoinPath(state_.SrcDir + relative, nodeName);
    bool found = platform::fileExists(source);
    SourceAnswer answer = SourceAnswer::NoPrompt;
    while (!found && !measuring_) {
      answer = state_.Questions.PromptForSource ? state_.Questions.PromptForSource() : SourceAnswer::NoPrompt;
      if (answer != SourceAnswer::LookAgain) break;
      found = platform::fileExists(source);
    }
    if (!found && answer == SourceAnswer::Declined) {
      // The user gave the medium up: the install is cancelled, as at the space question.
      cancelled_ = true;
      error.code = kCabinetErrorAborted;
      break;
    }
    if (!found) {
      writing_ = source;  // the file the failure names
      platform::setLastError(error::kFileNotFound);
      error.code = kCabinetErrorTarget;
      break;
    }
    TCabinetNotification record{};
    record.size = static_cast<std::uint32_t>(platform::fileSize(source).value_or(0));
    record.name = nodeName.c_str();
    record.directory = directory.c_str();
    const auto [date, time] = platform::fileTimeToDosDateTime(platform::lastWriteTime(source).value_or(0));
    record.date = date;
    record.time = time;
    record.attributes = static_cast<std::uint16_t>(platform::getAttributes(source) & ~platform::attribute::kReadOnly &
                                                   ~platform::attribute::kDirectory & ~platform::attribute::kNormal);
    if ((node.Flags & file_flag::kModeMask) == overwrite::kByVersion)
      sourceVersion_ = platform::getFileVersion(source).value_or(platform::FileVersion{}).combined();
    const intptr_t handle = CabinetNotify(kCabinetNotifyCopy, record);
    if (handle == -1) {
      error.code = kCabinetErrorAborted;
      break;
    }
    if (handle > 0) {
      platform::File input;
      bool copied = input.open(source, platform::Access::Read, platform::Disposition::OpenExisting) == error::kSuccess;
      const auto target = targets_.find(handle);
      if (copied && target != targets_.end())
        copied = CopyFileData(input, target->second.file, record.size,
                              static_cast<std::size_t>(std::clamp<std::uint32_t>(record.size, 1, 65536)));
      input.close();
      CabinetNotify(kCabinetNotifyClose, (record.handle = handle, record));
      if (!copied) {
        error.code = kCabinetErrorTarget;
        break;
      }
    }
    SkipCountedOnly();
  }
  if (error.code != 0) error.failed = -1;
  return error.code == 0;
}

bool PackageExtraction::CopyFileData(platform::File& source, platform::File& target, std::uint64_t size, std::size_t chunk) {
  std::vector<std::uint8_t> buffer(chunk);
  while (size > 0) {
    const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(size, chunk));
    std::size_t got = 0;
    if (source.read(buffer.data(), block, got) != error::kSuccess || got != block) return false;
    if (target.write(buffer.data(), block) != error::kSuccess) return false;
    TCabinetProgress progress{};
    progress.kind = 2;
    progress.value = 0xFFFFFFFF;
    CabinetProgress(progress);
    AddProgress(block, false);
    size -= block;
  }
  return true;
}

}  // namespace setup
