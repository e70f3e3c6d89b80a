#include "installer/engine/registration/registration.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/string_ids.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/services.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/shell.hpp"

namespace setup {
namespace {

using platform::RootKey;
namespace box = platform::box;

constexpr std::uint32_t kValueNodeFlag = 0x40;

std::string JoinKey(const std::string& parent, std::string_view name) {
  if (name.empty()) return parent;
  return parent.empty() ? std::string(name) : parent + "\\" + std::string(name);
}

std::string ParentKey(const std::string& key) {
  const auto cut = key.rfind('\\');
  return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

// Creates a folder and its missing parents; the folders made are added to `made`.
void CreateFolders(const std::string& path, std::vector<std::string>* made = nullptr) {
  std::vector<std::string> missing;
  std::string at = path;
  while (!at.empty() && !platform::fileExists(at)) {
    missing.push_back(at);
    const auto cut = at.rfind('/');
    if (cut == std::string::npos || cut == 0) break;
    at.resize(cut);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (platform::createDirectory(*it) == platform::error::kSuccess && made != nullptr) made->push_back(*it);
}

std::string FolderOf(const std::string& path) {
  const auto cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string LastPart(const std::string& path) {
  const auto cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsFolderEmpty(const std::string& path) { return platform::listDirectory(path).empty(); }

// One or more names separated by "/", none of them empty, "." or "..", and no NUL.
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

// Whether `path` lies below `folder`, compared name by name: "/a/bc" is not inside "/a/b".
bool IsInside(const std::string& path, const std::string& folder) {
  const std::filesystem::path inner = std::filesystem::path(path).lexically_normal();
  const std::filesystem::path outer = std::filesystem::path(folder).lexically_normal();
  auto at = inner.begin();
  for (auto part = outer.begin(); part != outer.end(); ++part, ++at) {
    if (part->empty()) continue;  // the trailing empty name of "/a/b/"
    if (at == inner.end() || *at != *part) return false;
  }
  for (; at != inner.end(); ++at)
    if (!at->empty()) return true;
  return false;
}

// A shortcut that the install could not write: its file and why.
struct UnwrittenShortcut {
  std::string Link;
  std::string Reason;
};

// One pass over the shortcuts: what it does, and what it found on the way.
struct ShortcutPass {
  bool Remove = false;
  int Level = 0;
  bool FromUserList = false;
  // A removal that takes the entries of this product whichever installation folder they were
  // written for (those of the installation that a reinstallation replaces).
  bool AnyInstallation = false;
  std::vector<UnwrittenShortcut> Unwritten;
  // The folders below the Programs folder that the registrations made, relative to it; a
  // pass adds those it makes and drops those it deletes. Nothing: not known (a registration
  // made before these were kept).
  std::optional<std::set<std::string>> MadeFolders;
  std::vector<std::string> Made;  // folders made in this pass (full paths)
};

// The installation folder as the mark of a shortcut names it.
std::string InstallationMark(const SetupState& state) {
  std::string folder = std::filesystem::path(state.InstallDir).lexically_normal().string();
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

// Whether the file at a shortcut's name, for `target`, is one the installer wrote for this
// product: a regular file marked with the product and (unless `anyInstallation`) this
// installation folder. A file without a mark was written before shortcuts carried one: it
// counts as ours when it starts this very target inside this installation folder.
bool IsOurShortcut(const SetupState& state, const std::string& link, const std::string& target, bool anyInstallation) {
  const auto keys = platform::readDesktopEntry(link);
  if (!keys) return false;
  const auto product = keys->find(std::string(platform::kShortcutProductKey));
  if (product == keys->end()) {
    const bool inFolder = IsInside(target, state.InstallDir) ||
                          std::filesystem::path(target + "/").lexically_normal() ==
                              std::filesystem::path(state.InstallDir + "/").lexically_normal();
    return inFolder && platform::desktopEntryStarts(*keys, target);
  }
  if (product->second != platform::desktopStringValue(BuildProductKey(state))) return false;
  const auto installation = keys->find(std::string(platform::kShortcutInstallationKey));
  return anyInstallation ||
         (installation != keys->end() && installation->second == platform::desktopStringValue(InstallationMark(state)));
}

// The folders that the registrations made below the Programs folder, as the ".INSTALL" key
// keeps them: names relative to it, each ended by a zero byte.
constexpr const char* kMadeFoldersValue = "SMDIRS";

std::optional<std::set<std::string>> ReadMadeFolders(const SetupState& state) {
  const auto value = state.Registry.value(RootKey::CurrentUser, BuildProductKey(state, ".INSTALL"), kMadeFoldersValue);
  if (!value || value->type != platform::value_type::kBinary) return std::nullopt;
  std::set<std::string> folders;
  std::string name;
  for (const std::uint8_t byte : value->data) {
    if (byte != 0) {
      name += static_cast<char>(byte);
      continue;
    }
    folders.insert(name);
    name.clear();
  }
  return folders;
}

// A damaged entry table is skipped after saying so; registration goes on with the rest.
void ReportDamage(SetupState& state, const CompanionFormatError& error) { Ask(state, error.what(), box::kIconWarning); }

// The registry trees: a value node writes or deletes one value.
void ApplyValueNode(SetupState& state, RootKey root, const std::string& key, const EntryNode& node, bool remove) {
  const unsigned type = node.Flags & 7;
  if (remove) {
    state.Registry.deleteValue(root, key, type == 0 ? std::string() : node.Name());
    return;
  }
  const std::string data = node.Data();
  const std::string text = data.substr(0, data.find('\0'));
  platform::RegistryValue value;
  switch (type) {
    case 0:
    case 1: value = platform::stringValue(ExpandPlaceholders(state, text), false); break;
    case 2: value = platform::expandStringValue(ExpandPlaceholders(state, text), false); break;
    case 3:
      value = platform::binaryValue({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
      break;
    case 4:
      if (const auto number = ParseHexNumber(text)) value = platform::dwordValue(*number);
      else value.type = platform::value_type::kDword;  // written with no data
      break;
    default: return;  // not a valid value type
  }
  state.Registry.setValue(root, key, type == 0 ? std::string() : ExpandPlaceholders(state, node.Name()), value);
}

// Deletes a key with all its sub-keys and values; a sub-key that cannot go is passed over.
bool DeleteKeyTree(SetupState& state, RootKey root, const std::string& key) {
  for (const std::string& sub : state.Registry.subKeys(root, key)) DeleteKeyTree(state, root, JoinKey(key, sub));
  return !key.empty() && state.Registry.deleteKey(root, key) == platform::error::kSuccess;
}

// Creates or removes the shortcut of `entry` in `folder`: with its sub-folders, or flat. A
// shortcut that cannot be written is added to the pass's unwritten ones.
void CreateOrRemoveShortcut(SetupState& state, const ShortcutEntry& entry, const std::string& folder, bool flat,
                            ShortcutPass& pass, bool hidden = false) {
  const std::string& name = entry.Name;
  // A name that is no plain path would put the shortcut, or take folders away, outside
  // `folder`.
  if (!IsPlainRelativePath(name)) return;
  const int levels = flat ? 0 : static_cast<int>(std::count(name.begin(), name.end(), '/'));
  const std::string link = folder + "/" + (flat ? LastPart(name) : name) + std::string(platform::kShortcutExtension);
  const std::string target = ExpandPlaceholders(state, entry.Target);
  if (pass.Remove) {
    // Only a file the installer wrote for this installation goes; anything else at that name
    // (the user's own entry, a folder, a link) is someone else's.
    if (IsOurShortcut(state, link, target, pass.AnyInstallation)) platform::deleteShellItem(link);
    // The sub-folders the registrations made go with the program folder's (ApplyShortcuts).
    if (pass.MadeFolders) return;
    std::string sub = FolderOf(link);
    for (int i = 0; i < levels; ++i) {
      if (platform::removeDirectory(sub) != platform::error::kSuccess) break;
      sub = FolderOf(sub);
    }
    return;
  }
  // The re-registration of a per-user registration only renews links that are there.
  if (pass.Level == kLevelRegistry && !pass.FromUserList && !platform::fileExists(link)) return;
  if (levels > 0) CreateFolders(FolderOf(link), &pass.Made);
  platform::Shortcut shortcut;
  shortcut.target = target;
  shortcut.arguments = ExpandPlaceholders(state, entry.Arguments);
  shortcut.description = name;
  shortcut.workingDirectory = ExpandPlaceholders(state, entry.WorkingDir);
  shortcut.hidden = hidden;
  shortcut.product = BuildProductKey(state);
  shortcut.installation = InstallationMark(state);
  // A shortcut is written over an earlier one of this product, never into or over a folder, a
  // link or a file of someone else's.
  struct stat st;
  if (::lstat(link.c_str(), &st) == 0) {
    const char* reason = S_ISDIR(st.st_mode)    ? "A folder of this name is in the way; it was left as it is."
                         : !S_ISREG(st.st_mode) ? "Something else of this name is in the way; it was left as it is."
                         : !IsOurShortcut(state, link, target, true)
                             ? "A file of this name that the installation did not write is in the way; it was left as it is."
                             : nullptr;
    if (reason != nullptr) {
      pass.Unwritten.push_back({link, reason});
      return;
    }
  }
  if (const platform::ErrorCode code = platform::createShortcut(link, shortcut); code != platform::error::kSuccess)
    pass.Unwritten.push_back({link, platform::systemErrorText(code)});
}

// A shell folder: from the per-user list, else (unless `userListOnly`) from the plain list.
std::optional<std::string> FindShellFolder(const SetupState& state, std::string_view name, bool userListOnly,
                                           bool& fromUserList) {
  fromUserList = true;
  if (auto folder = GetShellFolder(state, 0, name)) return folder;
  fromUserList = false;
  if (userListOnly) return std::nullopt;
  return GetShellFolder(state, 1, name);
}

void ApplyRegistryComponents(SetupState& state, const std::vector<TypeComponent>& nodes, bool remove, int level) {
  const std::size_t n = nodes.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TypeComponent& node = nodes[i];
    if (node.Taken && (node.Item->Flags & component_flag::kNoFiles)) {
      try {
        if (const auto tree = LoadComponentTree(*state.CompanionLib, node.Number)) {
          const int kind = RootKind(*tree);
          const bool userOnly = remove && level == kLevelRegistry;
          if (kind >= 1 && kind <= 6 && (!userOnly || kind == static_cast<int>(RootKey::CurrentUser)))
            ApplyRegistryTree(state, static_cast<RootKey>(kind), std::string(), *tree, remove);
        }
      } catch (const CompanionFormatError& e) {
        ReportDamage(state, e);
      }
    }
    const auto done = static_cast<int>(i + 1);
    IfSet(state.Events.SetBar, level == kLevelRegistry ? 10 + 70 * done / static_cast<int>(n)
                                                       : 90 + 10 * done / static_cast<int>(n));
  }
  if (n == 0) IfSet(state.Events.SetBar, level == kLevelRegistry ? 80 : 100);
}

// Deletes the folders that the registrations made below `programs` and that are empty now,
// innermost first; the others stay recorded.
void DeleteMadeFolders(const std::string& programs, std::set<std::string>& made) {
  std::vector<std::string> folders(made.begin(), made.end());
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& name : folders) {
    const std::string path = programs + "/" + name;
    struct stat st;
    // A name that is no plain path below the Programs folder was not made by a registration.
    if (!IsPlainRelativePath(name) || ::lstat(path.c_str(), &st) != 0) {
      made.erase(name);
      continue;
    }
    if (S_ISDIR(st.st_mode) && IsFolderEmpty(path) && platform::deleteShellItem(path) == platform::error::kSuccess)
      made.erase(name);
  }
}

void ApplyShortcuts(SetupState& state, const ShortcutTable& table, ShortcutPass& pass) {
  const bool remove = pass.Remove;
  const int level = pass.Level;
  const bool userListOnly = remove && level == kLevelRegistry;
  // A program folder that is no plain path below the Programs folder (from the store or a
  // record that was changed) gets nothing written or taken away: nothing was made there.
  const bool withFolder = !state.ProgramFolder.empty() && IsPlainProgramFolder(state.ProgramFolder);
  if (!remove && !state.ProgramFolder.empty() && !withFolder)
    Ask(state, ProgramFolderRefusal(state.ProgramFolder), box::kIconWarning);
  if (!state.ProgramFolder.empty() || state.MenuLinks != 0) {
    if (const auto programs = FindShellFolder(state, "Programs", userListOnly, pass.FromUserList)) {
      const std::string folder = withFolder ? *programs + "/" + state.ProgramFolder : *programs;
      if (!remove && (pass.FromUserList || level != kLevelRegistry)) CreateFolders(folder, &pass.Made);
      for (std::size_t k = 0; k < table.Entries.size(); ++k) {
        // The menu shows the program folder's entries and the flat ones side by side: an
        // entry that is in both is shown once, by its flat link.
        const bool flat = state.MenuLinks != 0 && table.Marked(k);
        if (withFolder) CreateOrRemoveShortcut(state, table.Entries[k], folder, false, pass, flat);
        if (flat) CreateOrRemoveShortcut(state, table.Entries[k], *programs, true, pass);
      }
      if (pass.MadeFolders) {
        // Only the folders a registration made go, and only when empty: a folder of the
        // user's that the program folder lies in stays.
        for (const std::string& made : pass.Made)
          if (IsInside(made, *programs))
            pass.MadeFolders->insert(std::filesystem::path(made).lexically_relative(*programs).string());
        if (remove) DeleteMadeFolders(*programs, *pass.MadeFolders);
      } else {
        // Made before the folders were kept: the program folder and the folders it lies in
        // below the Programs folder go when they are empty, innermost first.
        std::string empty = folder;
        for (std::size_t depth = withFolder ? std::count(state.ProgramFolder.begin(), state.ProgramFolder.end(), '/') + 1 : 0;
             remove && depth > 0 && IsInside(empty, *programs) && platform::isDirectory(empty) && IsFolderEmpty(empty);
             --depth) {
          platform::deleteShellItem(empty);
          empty = FolderOf(empty);
        }
      }
    }
  }
  if (state.DesktopLinks && !state.LinkChoiceHidden) {
    if (const auto desktop = FindShellFolder(state, "Desktop", userListOnly, pass.FromUserList)) {
      // A desktop folder that is not there yet is made: the summary promised the icons.
      if (!remove && (pass.FromUserList || level != kLevelRegistry)) CreateFolders(*desktop);
      for (std::size_t k = 0; k < table.Entries.size(); ++k)
        if (table.Marked(k)) CreateOrRemoveShortcut(state, table.Entries[k], *desktop, true, pass);
    }
  }
  if (pass.Unwritten.empty()) return;
  std::string text = "These shortcuts could not be written; the rest of the installation is complete:";
  for (const UnwrittenShortcut& shortcut : pass.Unwritten) text += "\n\n" + shortcut.Link + "\n" + shortcut.Reason;
  Ask(state, text, box::kIconWarning);
}

// A reinstallation with another program folder or other link choices: the entries of the
// installation before it (as its ".INSTALL" key records them) go first, so that none is left
// behind for good.
// The folders it made that it deletes leave `made`.
void RemovePreviousShortcuts(SetupState& state, const ShortcutTable& table, int level, std::set<std::string>& made) {
  const std::string folder = state.ProgramFolder;
  const bool menuLinks = state.MenuLinks;
  const bool desktopLinks = state.DesktopLinks;
  if ((ReadInstallKey(state, true) & kInstallKeyRead) != 0 &&
      (state.ProgramFolder != folder || state.MenuLinks != menuLinks || state.DesktopLinks != desktopLinks)) {
    ShortcutPass pass{.Remove = true, .Level = level, .AnyInstallation = true};
    // Folders of an installation made before they were kept are judged as its removal would.
    if (const auto stored = ReadMadeFolders(state)) pass.MadeFolders = stored;
    ApplyShortcuts(state, table, pass);
    if (pass.MadeFolders) made = *pass.MadeFolders;
  }
  state.ProgramFolder = folder;
  state.MenuLinks = menuLinks;
  state.DesktopLinks = desktopLinks;
}

void ApplyAppPaths(SetupState& state, const ShortcutTable& table, bool remove) {
  for (const ShortcutEntry& entry : table.Entries) {
    // A target without a file name would name the App Paths key itself.
    if (entry.AppPaths == 0 || LastPart(entry.Target).empty()) continue;
    const std::string key = JoinKey(kAppPathsKey, LastPart(entry.Target));
    if (remove) {
      DeleteKeyTree(state, RootKey::LocalMachine, key);
      continue;
    }
    if (state.Registry.createKey(RootKey::LocalMachine, key) != platform::error::kSuccess) continue;
    const std::string target = ExpandPlaceholders(state, entry.Target);
    if (entry.AppPaths & 1) state.Registry.setValue(RootKey::LocalMachine, key, "", platform::stringValue(target));
    if (entry.AppPaths & 2)
      state.Registry.setValue(RootKey::LocalMachine, key, "Path", platform::stringValue(FolderOf(target) + "/", false));
  }
}

void WriteInstallKey(SetupState& state, int level, const std::set<std::string>& madeFolders) {
  const std::string key = BuildProductKey(state, ".INSTALL");
  const int stored = ReadInstallKey(state, false) & kInstallKeyLevelMask;
  if (state.Registry.createKey(RootKey::CurrentUser, key) != platform::error::kSuccess) return;
  level = std::max(stored, level);
  const std::uint32_t links = (state.MenuLinks != 0 ? 1u : 0u) | (state.DesktopLinks && !state.LinkChoiceHidden ? 2u : 0u);
  state.Registry.setValue(RootKey::CurrentUser, key, "TYPE", platform::stringValue(RegistrationLevelName(level)));
  state.Registry.setValue(RootKey::CurrentUser, key, "SMFOLDER", platform::stringValue(state.ProgramFolder));
  state.Registry.setValue(RootKey::CurrentUser, key, "SMFILELINK", platform::dwordValue(links));
  std::vector<std::uint8_t> names;
  for (const std::string& name : madeFolders) {
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
  }
  state.Registry.setValue(RootKey::CurrentUser, key, kMadeFoldersValue, platform::binaryValue(names));
}

}  // namespace

std::optional<std::vector<TypeComponent>> SetupTypeComponents(SetupState& state) {
  try {
    if (!SelectSetupTypeTree(state)) return std::nullopt;
  } catch (const CompanionFormatError& e) {
    ReportDamage(state, e);
    return std::nullopt;
  }
  std::vector<TypeComponent> components;
  for (std::size_t node = 1; node < state.TypeTree.Nodes.size(); ++node) {
    TComponentItem* item = ComponentOf(state, static_cast<int>(node));
    if (item == nullptr) continue;
    components.push_back({state.TypeTree.Nodes[node].Component + 1u, item,
                          state.TypeTree.FixedSelection || IsChosen(state, *item)});
  }
  return components;
}

bool IsPlainProgramFolder(std::string_view folder) { return folder.empty() || IsPlainRelativePath(folder); }

std::string ProgramFolderRefusal(std::string_view folder) {
  return "The program folder \"" + std::string(folder.substr(0, folder.find('\0'))) +
         "\" cannot be used. It is one or more folder names below the menu folder, separated by \"/\": "
         "no empty name, no \".\" or \"..\", and no folder given from the root.";
}

std::string_view RegistrationLevelName(int level) {
  switch (level) {
    case kLevelAdmin: return "ADMIN";
    case kLevelSystem: return "SYSTEM";
    default: return "REGISTRY";
  }
}

unsigned GetRemovalOptions(const SetupState& state) {
  const CompanionLibrary& library = *state.CompanionLib;
  return (library.String(text::kModifyChoice) ? 1u : 0u) | (library.String(text::kRemoveChoice) ? 2u : 0u) |
         (library.HasResource(kSetupTypeResource, SetupTypeNumber(kSetupTypeModify)) ? 4u : 0u);
}

std::string UninstallKeyPath(const SetupState& state) {
  return JoinKey(kUninstallKey, state.ProductName + state.VersionSuffix);
}

std::string UninstallCommand(const SetupState& state) {
  // Quoted as a desktop entry quotes its arguments: any folder name still names one program.
  return platform::quoteExecArgument(state.InstallDir + "/SETUP.EXE") + " ZORPREMOVE";
}

bool UninstallEntryMissing(const SetupState& state) {
  if (!state.CompanionLib->String(text::kRemoveChoice)) return false;
  const auto value = state.Registry.value(RootKey::LocalMachine, UninstallKeyPath(state), "UninstallString");
  const auto command = value ? platform::asString(*value) : std::nullopt;
  return command != UninstallCommand(state);
}

void DeleteKeyAndEmptyParents(SetupState& state, RootKey root, std::string key, int parents) {
  if (state.Registry.keyExists(root, key) && state.Registry.deleteKey(root, key) != platform::error::kSuccess) return;
  for (int i = 0; i < parents; ++i) {
    key = ParentKey(key);
    if (key.empty() || !state.Registry.isEmpty(root, key)) return;
    if (state.Registry.deleteKey(root, key) != platform::error::kSuccess) return;
  }
}

std::optional<std::string> GetShellFolder(const SetupState& state, int list, std::string_view name) {
  const auto value = state.Registry.value(RootKey::CurrentUser, kShellFolderLists[list == 0 ? 0 : 1], name);
  if (!value) return std::nullopt;
  auto text = platform::asString(*value);
  if (!text || text->empty()) return std::nullopt;
  if (value->type == platform::value_type::kExpandString) text = platform::expandEnvironmentStrings(*text);
  return text;
}

int ReadInstallKey(SetupState& state, bool withLinks) {
  const std::string key = BuildProductKey(state, ".INSTALL");
  const auto type = state.Registry.value(RootKey::CurrentUser, key, "TYPE");
  const auto text = type ? platform::asString(*type) : std::nullopt;
  if (!text) return kLevelRegistry;
  const int level = *text == "ADMIN" ? kLevelAdmin : *text == "SYSTEM" ? kLevelSystem
                                                                       : kLevelRegistry;
  if (withLinks) {
    if (const auto folder = state.Registry.value(RootKey::CurrentUser, key, "SMFOLDER"))
      if (const auto folderText = platform::asString(*folder)) state.ProgramFolder = *folderText;
    if (const auto links = state.Registry.value(RootKey::CurrentUser, key, "SMFILELINK"))
      if (const auto bits = platform::asDword(*links)) {
        state.MenuLinks = (*bits & 1) != 0;
        state.DesktopLinks = (*bits & 2) != 0;
      }
  }
  return level | kInstallKeyRead;
}

bool CheckPreviousInstall(SetupState& state) {
  if (!state.Registry.keyExists(RootKey::CurrentUser, BuildProductKey(state, ".INSTALL"))) return true;
  state.PreviousInstall = true;
  if (!state.CompanionLib->String(text::kRemoveChoice)) return true;
  return AskFromTable(state, text::kInstallAgain, box::kYesNo | box::kIconInformation, state.ProductName) == box::kIdNo;
}

void ApplyRegistryTree(SetupState& state, RootKey root, const std::string& parentKey, const EntryNode& node,
                       bool remove) {
  if (node.Flags & kValueNodeFlag) {
    ApplyValueNode(state, root, parentKey, node, remove);
    return;
  }
  const std::string key = JoinKey(parentKey, node.Name());
  // A root key itself is never emptied or deleted, whatever its node says.
  const unsigned mode = key.empty() ? 0 : node.Flags & 3;
  if (remove ? !state.Registry.keyExists(root, key)
             : state.Registry.createKey(root, key) != platform::error::kSuccess)
    return;  // the subtree is skipped
  if (remove && mode == 1) {
    DeleteKeyTree(state, root, key);
    return;
  }
  for (const EntryNode& child : node.Children) ApplyRegistryTree(state, root, key, child, remove);
  if (remove && mode >= 2 && state.Registry.isEmpty(root, key)) state.Registry.deleteKey(root, key);
}

bool RegisterInstallation(SetupState& state, bool remove, int level) {
  const auto found = SetupTypeComponents(state);
  if (!found) return false;
  const std::vector<TypeComponent>& nodes = *found;

  if (!remove && ProgressShown(state)) {
    IfSet(state.Events.SetCopyText, state.CompanionLib->StringOrEmpty(text::kRegistrationLine));
    // The re-registration shows the file line of the progress page as a copy would.
    if (level == kLevelRegistry) IfSet(state.Events.PrepareCopyProgress);
  }

  ShortcutPass pass{.Remove = remove, .Level = level};
  // What the registrations before this one made (read before a removal deletes the key).
  pass.MadeFolders = ReadMadeFolders(state);
  if (!remove && !pass.MadeFolders) pass.MadeFolders.emplace();
  if (remove) {
    ReadInstallKey(state, true);
    DeleteKeyAndEmptyParents(state, RootKey::CurrentUser, BuildProductKey(state, ".INSTALL"), 3);
  }

  ApplyRegistryComponents(state, nodes, remove, level);

  ShortcutTable table;
  try {
    table = LoadShortcutTable(*state.CompanionLib);
  } catch (const CompanionFormatError& e) {
    ReportDamage(state, e);
  }
  if (!remove && state.PreviousInstall) RemovePreviousShortcuts(state, table, level, *pass.MadeFolders);
  ApplyShortcuts(state, table, pass);

  if (!remove || level != kLevelRegistry) ApplyAppPaths(state, table, remove);

  const bool userInfo = state.CompanionLib->HasResource(kDialogResource, kUserInfoDialog);
  if (remove) {
    if (level != kLevelRegistry && userInfo) {
      DeleteKeyAndEmptyParents(state, RootKey::LocalMachine, BuildProductKey(state), 2);
      DeleteKeyAndEmptyParents(state, RootKey::CurrentUser, BuildProductKey(state), 2);
    }
    return true;
  }

  if (GetRemovalOptions(state) != 0) WriteInstallKey(state, level, *pass.MadeFolders);
  if (userInfo) {
    const std::string key = BuildProductKey(state);
    if (state.Registry.createKey(RootKey::LocalMachine, key) == platform::error::kSuccess) {
      state.Registry.setValue(RootKey::LocalMachine, key, "User", platform::stringValue(state.RegisteredUser));
      state.Registry.setValue(RootKey::LocalMachine, key, "Company", platform::stringValue(state.RegisteredCompany));
    }
  }
  WriteUninstallEntry(state);
  if (level == kLevelRegistry && ProgressShown(state)) ShowBarFilled(state);
  return true;
}

void WriteUninstallEntry(SetupState& state) {
  if (!state.CompanionLib->String(text::kRemoveChoice)) return;
  const std::string key = UninstallKeyPath(state);
  if (state.Registry.createKey(RootKey::LocalMachine, key) == platform::error::kSuccess) {
    state.Registry.setValue(RootKey::LocalMachine, key, "DisplayName",
                            platform::stringValue(state.ProductName + state.VersionSuffix));
    state.Registry.setValue(RootKey::LocalMachine, key, "UninstallString", platform::stringValue(UninstallCommand(state)));
  }
}

void KeepRegistration(SetupState& state) {
  // Only a registered installation had an uninstall entry.
  const int key = ReadInstallKey(state, false);
  if ((key & kInstallKeyRead) != 0 && (key & kInstallKeyLevelMask) != kLevelRegistry) WriteUninstallEntry(state);
}

}  // namespace setup
