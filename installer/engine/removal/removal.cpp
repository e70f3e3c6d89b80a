#include "installer/engine/removal/removal.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/extraction/extract_package.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/entry_tables.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/services.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"

namespace setup {
namespace {

using platform::RootKey;

constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool FileInstalled(const std::vector<std::uint16_t>& bits, std::size_t i) {
  const std::size_t word = i / 16 + 1;
  return word < bits.size() && ((bits[word] >> (i % 16)) & 1u);
}

// A clean-up list line names a path inside its folder: nothing absolute, nothing above it,
// and no byte that a path cannot hold (the file calls would cut the path at a NUL and act
// on another one; a list written in UTF-16 has one in every line).
bool StaysInside(const std::string& relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool MatchesFileList(const std::string& name) {
  return name.size() >= 12 && StartsWithNoCase(name, "FILELIST") && EqualNoCase(name.substr(name.size() - 4), ".DAT");
}

// A folder itself, not a link to one: the tree removal never leaves the tree it was given.
bool IsRealDirectory(const std::string& path) {
  struct stat st;
  return path.find('\0') == std::string::npos && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Rewrites WININIT.INI so that the remover's files go at the next restart (9x family).
void ScheduleInWininit(SetupState& state, const std::string& exe, const std::optional<std::string>& dll) {
  const std::filesystem::path ini = platform::wininitPath(state.Settings);
  const auto old = platform::readWholeFile(ini);
  const std::string text = old ? std::string(old->begin(), old->end()) : std::string();
  std::optional<std::string_view> dllPath;
  if (dll) dllPath = *dll;
  const std::string updated = AddRemoverRenames(text, exe, dllPath);
  if (old && updated == text) return;
  platform::writeFileAtomically(ini, {reinterpret_cast<const std::uint8_t*>(updated.data()), updated.size()});
}

// Takes back what waits for the restart to replace or delete one of `files` (the files a
// removal takes away), and deletes the replacement copies that waited beside them: carried
// out after the removal, they would put the program back into the folder it was removed from.
void CancelRestartWorkOn(SetupState& state, const std::vector<std::string>& files) {
  if (files.empty()) return;
  const auto copies = platform::cancelRestartWork(state.Registry, state.Settings, [&](const std::string& path) {
    return std::find(files.begin(), files.end(), path) != files.end();
  });
  for (const std::string& copy : copies) {
    // Only the install pass's own copies, made beside the file they replace; a source
    // elsewhere is not this installation's.
    const auto folder = std::filesystem::path(copy).parent_path();
    const bool beside = std::any_of(files.begin(), files.end(), [&](const std::string& file) {
      return std::filesystem::path(file).parent_path() == folder;
    });
    if (!beside) continue;
    // Written with the attributes of the file it replaces; a link is deleted, never followed.
    std::error_code ec;
    if (std::filesystem::symlink_status(copy, ec).type() == std::filesystem::file_type::regular)
      platform::setAttributes(copy, platform::attribute::kNormal);
    DeleteInstalledFile(state, copy);
  }
}

// The store files a removal reads and changes, checked before anything is taken away: a
// damaged one would be read as empty, and the removal would go by what it does not see.
std::optional<std::string> DamagedStore(const SetupState& state) {
  for (const RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine}) {
    const auto damage = state.Registry.damage(root);
    if (!damage) continue;
    if (damage->reason != 0)
      return "The registry store file cannot be read: " + platform::systemErrorText(damage->reason) + "\n" +
             damage->file.string();
    if (damage->line == 0)
      return "The registry store file cannot be read:\n" + damage->file.string();
    return "The registry store file is damaged in line " + std::to_string(damage->line) + ":\n" +
           damage->file.string();
  }
  return std::nullopt;
}

// A removal that stops before it takes anything away says why. Before it begins the message
// is about the run; once it runs, about its step.
std::string StoppedText(const std::string& reason) { return reason + "\n\nNothing was removed."; }

void ReportNotStarted(SetupState& state, const std::string& reason) {
  IfSet(state.Events.RunMessage, StoppedText(reason), platform::box::kIconError);
}

// The end of every removal (`kind` its kind): an entry of the store that could not be taken
// back is left behind as a file would be, the folders left are tried once more, the final
// text says whether anything stayed, and the user ends the removal.
void EndRemoval(SetupState& state, int kind) {
  if (state.Registry.failedChanges() > state.StoreFailuresBefore) state.RemovalIncomplete = true;
  auto& dirs = state.DirsToRemove;
  for (std::size_t i = 0; i < dirs.size();) {
    if (platform::removeDirectory(dirs[i]) == platform::error::kSuccess || !platform::fileExists(dirs[i]))
      dirs.erase(dirs.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  IfSet(state.Events.ShowFinalText, state.RemovalIncomplete || !dirs.empty());
  IfSet(state.Events.RemovalStageReached, RemovalStage::Ended);
  if (kind == kLevelRegistry && ProgressShown(state)) ShowBarFilled(state);
  IfSet(state.Events.HandToUser);
}

// The temporary folder as the system gives it (before the folders are gathered, from the
// settings).
std::string RemoverTemp(const SetupState& state) {
  return state.TempDir.empty() ? state.Settings.folders.temp : state.TempDir;
}

// The installed installer whose record the removal goes by: the running program when it
// carries a record, else the program of the uninstall entry when that one does.
std::optional<std::filesystem::path> InstalledSetup(const SetupState& state) {
  if (CarriesInstallRecord(state.ProgramPath)) return std::filesystem::path(state.ProgramPath);
  const auto value = state.Registry.value(RootKey::LocalMachine, UninstallKeyPath(state), "UninstallString");
  const auto command = value ? platform::asString(*value) : std::nullopt;
  const auto argv = command ? platform::splitCommandLine(*command) : std::vector<std::string>();
  if (argv.size() == 2 && argv[1] == "ZORPREMOVE" && CarriesInstallRecord(argv[0])) return std::filesystem::path(argv[0]);
  return std::nullopt;
}

}  // namespace

bool IsRemoverCopy(const SetupState& state, const std::string& programPath) {
  const std::filesystem::path program(programPath);
  const std::filesystem::path folder = program.parent_path();
  const std::string temp = RemoverTemp(state);
  std::error_code ec;
  return program.filename() == kRemoverName && folder.filename().string().starts_with(kRemoverFolderPrefix) &&
         std::filesystem::equivalent(folder.parent_path(), temp, ec);
}

std::string AddRemoverRenames(std::string_view ini, std::string_view exe, std::optional<std::string_view> dll) {
  // Read by the parser the restart reads with, and compared as the restart compares: a
  // deletion in any letter case of "NUL", of exactly this file.
  const auto entries = platform::profileSectionEntries(ini, "Rename");
  std::vector<std::pair<std::string, std::string>> missing;
  for (const auto path : {std::optional<std::string_view>(exe), dll}) {
    if (!path) continue;
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
      return platform::wininitDeletes(entry.first) && platform::wininitPathOf(entry.second) == *path;
    });
    if (!listed) missing.emplace_back("NUL", platform::wininitField(*path));
  }
  return missing.empty() ? std::string(ini) : platform::addProfileEntries(ini, "Rename", missing);
}

int StartRemover(SetupState& state, bool copy) {
  // Without copying, this run has put no clean-up program into the temporary folder. One found
  // there was left by another run (an earlier removal leaves its remover, which carries that
  // installation's record): started with this run's folder it would remove files it never
  // installed. Nothing is started then.
  if (!copy) return 0;
  if (const auto damaged = DamagedStore(state)) {
    ReportNotStarted(state, *damaged);
    return kRemovalStopped;
  }
  const int key = ReadInstallKey(state, false);
  int level = key & kInstallKeyLevelMask;
  // An install pass that failed registers nothing, but the record it wrote lists what it put
  // on the disk: that is removed as after a full installation.
  if (!(key & kInstallKeyRead) && CarriesInstallRecord(state.ProgramPath)) level = kLevelAdmin;
  if (level == kLevelRegistry) return level;

  // The removal goes by the record that the installed installer carries. Started from
  // elsewhere (the downloaded package), it is the installed one that the uninstall entry
  // starts; without a record nothing is changed, the uninstall entry included. The entry
  // itself goes once the removal has read the record.
  const auto installed = InstalledSetup(state);
  if (!installed) {
    ReportNotStarted(state, "The record of the installation cannot be read:\n" + state.ProgramPath);
    return kRemovalStopped;
  }
  state.InstallDir = installed->parent_path().string();
  if (level != kLevelAdmin) return level;

  // The remover and its library go into a folder of this user's own, made for this removal
  // alone; nothing that anyone else puts into the temporary folder is written through, run or
  // loaded, and the remover's working folder (where its libraries look for plug-ins and
  // settings) is that folder too. A step that fails stops the removal with nothing changed.
  platform::PrivateFolder folder;
  std::error_code ec;
  std::filesystem::create_directories(RemoverTemp(state), ec);  // a failure is the next step's
  platform::ErrorCode code = folder.create(RemoverTemp(state), kRemoverFolderPrefix);
  std::string failed = RemoverTemp(state) + kRemoverName;
  for (const auto& [from, name, mode] : {std::tuple<std::string, std::string, unsigned>{installed->string(), kRemoverName, 0700},
                                         {CompanionPathFor(*installed).string(), kRemoverLibraryName, 0600}}) {
    if (code != platform::error::kSuccess) break;
    code = folder.copyIn(from, name, mode);
    failed = (folder.path() / name).string();
  }
  // The folder stays locked for as long as the remover runs (it inherits the lock): the
  // restart work of a setup started meanwhile, which deletes these files, leaves them to it.
  platform::FolderLock lock;
  if (code == platform::error::kSuccess) {
    code = lock.take(folder.descriptor());
    failed = (folder.path() / platform::kFolderLockName).string();
  }
  if (code != platform::error::kSuccess) {
    folder.remove({kRemoverName, kRemoverLibraryName, platform::kFolderLockName});
    ReportNotStarted(state, "The removal program cannot be prepared: " + platform::systemErrorText(code) + "\n" + failed);
    return kRemovalStopped;
  }
  const std::string remover = (folder.path() / kRemoverName).string();
  const std::string library = (folder.path() / kRemoverLibraryName).string();
  const std::string locked = (folder.path() / platform::kFolderLockName).string();
  const std::vector<std::string> argv{remover, "ZORPREMOVE", state.InstallDir, std::to_string(platform::currentProcessId())};
  // Plug-in folders named in the environment are not passed on: the remover's libraries find
  // their plug-ins where they are installed.
  const platform::ErrorCode started = platform::startDetachedInFolder(
      folder.descriptor(), kRemoverName, argv, {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"});
  if (started != platform::error::kSuccess) {
    // The installation stays as it is, its uninstall entry included.
    folder.remove({kRemoverName, kRemoverLibraryName, platform::kFolderLockName});
    ReportNotStarted(state, "The removal program cannot be started: " + SystemErrorText(started, remover));
    return kLevelAdmin;
  }
  // The remover deletes its own files and folder when it is done; should it not get so far,
  // the next start of the installer does.
  const std::string own = folder.path().string();
  if (state.Settings.family == platform::Family::NT) {
    for (const std::string& path : {remover, library, locked, own}) platform::moveFileAtRestart(state.Registry, path, "");
  } else {
    ScheduleInWininit(state, remover, library);
    ScheduleInWininit(state, locked, own);
  }
  return kLevelAdmin;
}

void RemoveOwnCopy(SetupState& state) {
  // Only the remover copy in its own folder deletes itself, never an installed installer. A
  // running program's file (and its loaded library) can go on this system; the deletions
  // scheduled for the restart are not needed then. Each goes relative to its folder,
  // following no link.
  if (state.ProgramPath.empty() || !IsRemoverCopy(state, state.ProgramPath)) return;
  const std::filesystem::path folder = std::filesystem::path(state.ProgramPath).parent_path();
  for (const std::filesystem::path& path :
       {folder / kRemoverName, folder / kRemoverLibraryName, folder / platform::kFolderLockName, folder}) {
    if (platform::removeWithoutFollowing(path) != platform::error::kSuccess && platform::fileExists(path)) continue;
    if (state.Settings.family == platform::Family::NT) platform::cancelMoveAtRestart(state.Registry, path.string());
  }
}

void RunRemoval(SetupState& state, int kind) {
  state.StoreFailuresBefore = state.Registry.failedChanges();
  const int levels = state.Stages.ReadInstallRecord ? state.Stages.ReadInstallRecord(state, kind) : -1;
  if (levels < 0) {
    // Without the record nothing is known to be this installation's: nothing is removed, and
    // the page says so and is left to the user.
    const std::string record = kind == kLevelSystem ? state.InstallDir + "/SETUP.EXE" : state.ProgramPath;
    Ask(state, StoppedText("The record of the installation cannot be read:\n" + record), platform::box::kIconError);
    state.RemovalIncomplete = true;
    EndRemoval(state, kind);
    return;
  }
  // The record says what to remove: from here on the uninstall entry has done its part.
  if (kind != kLevelRegistry) DeleteKeyAndEmptyParents(state, RootKey::LocalMachine, UninstallKeyPath(state), 0);
  // A finish that waits for the restart would start the installed SETUP.EXE that is removed
  // now, or finish an installation that is gone: its Run value and autostart entry go too.
  platform::deleteRunEntry(state.Registry, state.Settings, state.ProductName + "-Setup");
  IfSet(state.Events.RemovalStageReached, RemovalStage::Begun);
  RemoveCleanupEntries(state, kind);
  if (kind != kLevelRegistry && RemoveInstalledFiles(state, kind, levels)) {
    // Installed files stayed: the registration stays with them (the uninstall entry, which
    // was taken away above, comes back), so that the user can try again.
    state.RemovalIncomplete = true;
    KeepRegistration(state);
    IfSet(state.Events.SetBar, 100);
    EndRemoval(state, kind);
    return;
  }
  if (RegisterInstallation(state, true, kind)) IfSet(state.Events.RemovalStageReached, RemovalStage::RegistrationGone);
  else state.RemovalIncomplete = true;  // the registration cannot be taken back
  EndRemoval(state, kind);
}

void RemoveCleanupEntries(SetupState& state, int kind) {
  const auto nodes = SetupTypeComponents(state).value_or(std::vector<TypeComponent>());
  for (const TypeComponent& node : nodes) {
    if (!node.Taken || !(node.Item->Flags & component_flag::kNoFiles)) continue;
    std::optional<EntryNode> tree;
    try {
      tree = LoadComponentTree(*state.CompanionLib, node.Number);
    } catch (const CompanionFormatError&) {
      state.RemovalIncomplete = true;  // its entries cannot be read: something may stay
      continue;
    }
    if (!tree || RootKind(*tree) != kCleanupListKind) continue;
    for (const EntryNode& entry : tree->Children) {
      if ((entry.Flags & 7) != 4) continue;
      const std::string data = entry.Data();
      const auto count = ParseHexNumber(data.substr(0, data.find('\0')));
      if (!count) continue;
      if (*count == 0xFFFFFFFFu) {
        if (kind == kLevelAdmin) RemoveListedFiles(state, entry.Name());
        continue;
      }
      const std::string path = ExpandPlaceholders(state, entry.Name());
      if (!platform::fileExists(path)) continue;
      if (platform::isDirectory(path)) RemoveDirectoryLevels(state, path, *count);
      else if (platform::deleteFile(path) != platform::error::kSuccess) state.RemovalIncomplete = true;
    }
  }
  IfSet(state.Events.SetBar, 10);
}

void RemoveListedFiles(SetupState& state, const std::string& subKey) {
  if (!state.Registry.keyExists(RootKey::LocalMachine, subKey)) return;
  for (const std::string& name : state.Registry.valueNames(RootKey::LocalMachine, subKey)) {
    if (name.empty()) continue;
    const auto value = state.Registry.value(RootKey::LocalMachine, subKey, name);
    const auto path = value ? platform::asString(*value) : std::nullopt;
    if (!path || path->empty() || !platform::fileExists(*path)) continue;
    if (!platform::isDirectory(*path)) {
      platform::deleteFile(*path);
      continue;
    }
    const std::string folder = WithSlash(*path);
    for (const std::string& listName : platform::listDirectory(folder)) {
      if (!MatchesFileList(listName) || platform::isDirectory(folder + listName)) continue;
      const auto list = platform::readWholeFile(folder + listName);
      if (!list) continue;
      std::string_view text(reinterpret_cast<const char*>(list->data()), list->size());
      while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!StaysInside(line)) continue;
        const std::string target = folder + line;
        if (!platform::fileExists(target)) continue;
        if (IsRealDirectory(target)) RemoveDirectoryTree(state, WithSlash(target));
        else if (platform::deleteFile(target) != platform::error::kSuccess && platform::fileExists(target))
          state.RemovalIncomplete = true;
      }
    }
    RemoveDirectoryTree(state, folder);
  }
}

bool RemoveInstalledFiles(SetupState& state, int kind, int levels) {
  const auto nodes = SetupTypeComponents(state).value_or(std::vector<TypeComponent>());
  UpdateSpaceTotals(state, -1);
  const std::int64_t chosenBytes = state.Totals.ChosenBytes;
  std::int64_t done = 0;
  bool filesLeft = false;
  // Deletes the files and says whether all of them are gone.
  auto removeFiles = [&](const std::vector<std::string>& files) {
    CancelRestartWorkOn(state, files);
    for (const std::string& path : files) {
      DeleteInstalledFile(state, path);
      if (platform::fileExists(path) && !platform::isDirectory(path)) filesLeft = true;
    }
  };
  IfSet(state.Events.ProcessEvents);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const TypeComponent& node = *it;
    const TComponentItem& item = *node.Item;
    if (node.Taken && !(item.Flags & component_flag::kNoFiles) && !item.InstalledFiles.empty()) {
      std::optional<EntryNode> tree;
      try {
        tree = LoadComponentTree(*state.CompanionLib, node.Number);
      } catch (const CompanionFormatError&) {
        state.RemovalIncomplete = true;
        filesLeft = true;  // its files cannot be named: they stay
      }
      if (tree) {
        const std::string directory = ExpandPlaceholders(state, tree->Name());
        const std::size_t count = std::min<std::size_t>(item.InstalledFiles[0], tree->Children.size());
        std::vector<std::string> files;
        for (std::size_t i = 0; i < count; ++i) {
          const EntryNode& file = tree->Children[i];
          const std::string path = directory + "/" + file.Name();
          bool remove = FileInstalled(item.InstalledFiles, i);
          if (file.Flags & file_flag::kShared) remove = AdjustSharedDllCount(state, path, -1) <= 0;
          if (kind == kLevelSystem && !(file.Flags & file_flag::kModify)) remove = false;
          if (!remove) continue;
          // A file whose node allows a read-only copy loses that attribute first.
          if (file.Flags & file_flag::kOverwriteReadOnly) platform::setAttributes(path, platform::attribute::kNormal);
          files.push_back(path);
        }
        removeFiles(files);
        const bool wasIncomplete = state.RemovalIncomplete;
        if (item.DirsCreated > 0) RemoveDirectoryLevels(state, directory, static_cast<std::uint32_t>(item.DirsCreated));
        if (kind == kLevelSystem && !wasIncomplete) state.RemovalIncomplete = false;
      }
    }
    done += item.Size;
    const int bar = chosenBytes > 0 ? static_cast<int>(10 + 80 * done / chosenBytes) : 90;
    IfSet(state.Events.SetBar, std::min(bar, 90));
    if (kind == kLevelAdmin && bar >= 70) IfSet(state.Events.RemovalStageReached, RemovalStage::FilesMostlyGone);
  }
  if (kind == kLevelAdmin) {
    // New copies that an install pass had not yet put in place when it was cut short.
    for (const char* name : {"SETUP.EXE", "SETUP.DLL"})
      DeleteInstalledFile(state, state.InstallDir + "/" + name + kPendingSuffix);
    // While installed files stay, so do the installer and its record: the removal can be
    // tried again.
    if (!filesLeft) removeFiles({state.InstallDir + "/SETUP.EXE", state.InstallDir + "/SETUP.DLL"});
    if (levels > 0 && !filesLeft) {
      const bool wasIncomplete = state.RemovalIncomplete;
      if (RemoveDirectoryLevels(state, state.InstallDir, static_cast<std::uint32_t>(levels)) > 0)
        state.RemovalIncomplete = wasIncomplete;
    }
  }
  IfSet(state.Events.RemovalStageReached, RemovalStage::FilesDone);
  return filesLeft;
}

bool TakeBackInstallation(SetupState& state) {
  const EngineEvents events = std::exchange(state.Events, EngineEvents{});
  const bool incomplete = std::exchange(state.RemovalIncomplete, false);
  const std::string exe = state.InstallDir + "/SETUP.EXE";
  const int levels = ReadCreatedLevels(state, exe, {}, {}).InstallDir;
  // The record goes with the last installed file: while one stays, the installation stays
  // removable by it.
  const bool whole = !RemoveInstalledFiles(state, kLevelAdmin, levels) && !platform::fileExists(exe);
  if (whole) RegisterInstallation(state, true, kLevelAdmin);
  state.RemovalIncomplete = incomplete;
  state.Events = events;
  return whole;
}

void DeleteInstalledFile(SetupState& state, const std::string& path) {
  if (!platform::fileExists(path) || platform::isDirectory(path)) return;
  if (platform::deleteFile(path) != platform::error::kSuccess) state.RemovalIncomplete = true;
}

int RemoveDirectoryLevels(SetupState& state, std::string path, std::uint32_t count) {
  count &= 0x0FFFFFFFu;
  int removed = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (platform::removeDirectory(path) == platform::error::kSuccess) {
      ++removed;
    } else if (platform::fileExists(path)) {
      state.RemovalIncomplete = true;
      break;
    }
    const auto cut = path.rfind('/');
    if (cut == std::string::npos || cut == 0) break;
    ForgetDirectory(state, path);
    path.resize(cut);
  }
  return removed;
}

void RemoveDirectoryTree(SetupState& state, const std::string& path) {
  const std::string folder = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  if (folder.find('\0') != std::string::npos) return;  // the file calls would act on another path
  // Every step goes one real folder deeper: an entry name holds neither "/" nor NUL and is
  // no "." or "..", and links are not followed, so the walk ends where the tree ends.
  if (IsRealDirectory(folder)) {
    for (const std::string& name : platform::listDirectory(path))
      if (!name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
          IsRealDirectory(path + name))
        RemoveDirectoryTree(state, path + name + "/");
  }
  if (platform::removeDirectory(folder) == platform::error::kSuccess) ForgetDirectory(state, folder);
  else RememberDirectory(state, folder);
}

void RememberDirectory(SetupState& state, const std::string& path) {
  for (const std::string& known : state.DirsToRemove)
    if (EqualNoCase(known, path)) return;
  state.DirsToRemove.push_back(path);
}

void ForgetDirectory(SetupState& state, const std::string& path) {
  auto& dirs = state.DirsToRemove;
  const auto it = std::find_if(dirs.begin(), dirs.end(), [&](const std::string& known) { return EqualNoCase(known, path); });
  if (it != dirs.end()) dirs.erase(it);
}

long AdjustSharedDllCount(SetupState& state, const std::string& path, long delta) {
  if (state.Registry.createKey(RootKey::LocalMachine, kSharedDllsKey) != platform::error::kSuccess) return 1;
  // Read and written under one lock: another installer counting the same file at the same
  // time must not lose its count.
  long now = 0;
  state.Registry.updateValue(RootKey::LocalMachine, kSharedDllsKey, path,
                             [&](const std::optional<platform::RegistryValue>& value) -> std::optional<platform::RegistryValue> {
                               const long old = value && value->type == platform::value_type::kDword ? static_cast<long>(platform::asDword(*value).value_or(0)) : 0;
                               now = old + delta;
                               if (now <= 0) return std::nullopt;
                               return platform::dwordValue(static_cast<std::uint32_t>(now));
                             });
  return now;
}

void InstallRegistrationStages(SetupStages& stages) {
  stages.RegisterInstallation = [](SetupState& state, int remove, int level) {
    RegisterInstallation(state, remove != 0, level);
  };
  stages.ReadInstallKey = ReadInstallKey;
  stages.CheckPreviousInstall = CheckPreviousInstall;
  stages.StartRemover = StartRemover;
}

}  // namespace setup
