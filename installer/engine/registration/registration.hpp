#pragma once
// Registration of an installation: the product's ".INSTALL" key with its level, the user
// information, the uninstall entry, App Paths, the registry trees of the registry components
// and the shortcuts (desktop entries) in the program folder, the Programs folder and on the
// desktop; in remove mode the same things taken back.

#include <optional>
#include <string>
#include <string_view>

#include "installer/engine/registration/entry_tables.hpp"
#include "installer/engine/state.hpp"

namespace setup {

// Registration levels; the level stored is the highest one ever applied, and it is also the
// kind of a later removal.
inline constexpr int kLevelRegistry = 1;            // only the per-user registration (maintenance run)
inline constexpr int kLevelSystem = 2;              // an add/remove run
inline constexpr int kLevelAdmin = 3;               // a full install pass
std::string_view RegistrationLevelName(int level);  // "REGISTRY", "SYSTEM", "ADMIN"

inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
inline constexpr const char* kShellFolderLists[2] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};

// A node of the chosen setup type (the root left out) with its component, in table order.
struct TypeComponent {
  std::uint32_t Number = 0;  // the component's resource number (index + 1)
  TComponentItem* Item = nullptr;
  bool Taken = false;  // the setup type fixes the selection, or the component is chosen
};
// Loads the chosen setup type's node table; nothing when there is none (a damaged one is
// reported first).
std::optional<std::vector<TypeComponent>> SetupTypeComponents(SetupState& state);

// Install (level 3 after a full install pass, 2 after an add/remove pass, 1 for the
// re-registration of a maintenance run) or take back (`remove`, the removal kind). False when
// the setup type's components cannot be read: nothing was registered or taken back.
bool RegisterInstallation(SetupState& state, bool remove, int level);
// The uninstall entry (when the product offers the removal).
void WriteUninstallEntry(SetupState& state);
// A removal that leaves installed files behind keeps the registration: it puts back the
// uninstall entry that starting the removal took away (when the installation was registered
// with one).
void KeepRegistration(SetupState& state);

// A program folder is one or more plain folder names below the Programs folder, separated by
// "/": no empty name, no "." or "..", nothing absolute, no NUL. An empty text is no program
// folder at all and passes.
bool IsPlainProgramFolder(std::string_view folder);
// What the user is told of a program folder that IsPlainProgramFolder refuses.
std::string ProgramFolderRefusal(std::string_view folder);

// Reads the product's ".INSTALL" key: the level in kInstallKeyLevelMask (1 when the key or
// its "TYPE" cannot be read), kInstallKeyRead set when both were read. With `withLinks` also
// ProgramFolder, MenuLinks and DesktopLinks from "SMFOLDER" and "SMFILELINK" (a missing value
// leaves them).
inline constexpr int kInstallKeyLevelMask = 0x3;
inline constexpr int kInstallKeyRead = 0x4;
int ReadInstallKey(SetupState& state, bool withLinks);

// True to go on with the installation. An existing registration sets PreviousInstall and,
// when the product can be removed, asks whether to install again (true only for No).
bool CheckPreviousInstall(SetupState& state);

// A shell folder from the per-user list (0, expandable values expanded) or the plain list
// (1); nothing when it cannot be read or is empty.
std::optional<std::string> GetShellFolder(const SetupState& state, int list, std::string_view name);

// Writes (or takes back) the registry tree below `node` into key `parentKey` of `root`.
void ApplyRegistryTree(SetupState& state, platform::RootKey root, const std::string& parentKey,
                       const EntryNode& node, bool remove);

// The uninstall entry's key and its command: the installed installer, then ZORPREMOVE, as a
// command line that splits back into exactly these two arguments.
std::string UninstallKeyPath(const SetupState& state);
std::string UninstallCommand(const SetupState& state);
// Whether the product has an uninstall entry and the store holds none that names this
// installation's SETUP.EXE.
bool UninstallEntryMissing(const SetupState& state);

// Bit 1: companion string 12, bit 2: string 13, bit 4: setup type 4; any bit means the
// product can be maintained or removed later.
unsigned GetRemovalOptions(const SetupState& state);

// Deletes `key` and then its parents while they are empty, at most `parents` of them; stops
// at the first deletion that fails.
void DeleteKeyAndEmptyParents(SetupState& state, platform::RootKey root, std::string key, int parents);

}  // namespace setup
