#pragma once
// Removal of an installation: what the install record lists is deleted again (files in
// reverse component order with the shared-library counts, the folders the installation
// created, the clean-up entries), and the registration is taken back. A full removal runs in
// a copy of the installer in a folder of its own in the temporary folder (the remover), since
// the installed installer cannot delete itself.

#include <optional>
#include <string>
#include <string_view>

#include "installer/engine/state.hpp"

namespace setup {

inline constexpr const char* kRemoverName = "ZORPRFD.EXE";
inline constexpr const char* kRemoverLibraryName = "ZORPRFD.DLL";
// The remover's own folder in the temporary folder: this prefix and six random characters.
inline constexpr const char* kRemoverFolderPrefix = "ZORPRFD-";

// True when `programPath` is a remover copy: kRemoverName in a folder of its own (named with
// kRemoverFolderPrefix) in the temporary folder.
bool IsRemoverCopy(const SetupState& state, const std::string& programPath);

// With `copy`: reads the registration level (3 also when no registration was made but the
// running program carries an install record); 1 is returned as it is. Otherwise the removal
// goes by the installed installer's record (the running program's, or when it carries none,
// that of the uninstall entry's program, whose folder becomes InstallDir); without one nothing
// is changed and kRemovalStopped (state.hpp) returned. Level 2 is returned (the caller removes
// in this process). Level 3: copies the installed installer and its companion library into a
// new folder of this user's own (0700) in the temporary folder, starts the copy (the remover)
// there with ZORPREMOVE, the installation folder and this process's id, and schedules the
// copies and their folder for deletion at the next restart; returns 3 (the caller ends). The
// uninstall entry stays until the removal has read the record. A damaged registry store or a
// step that fails is reported and returns kRemovalStopped with nothing changed. Without
// `copy` nothing is started (this run placed no remover): 0.
int StartRemover(SetupState& state, bool copy);

// Adds the "NUL=<path>" lines that delete the remover's files (`exe` and `dll`) at the next
// restart to the "[Rename]" section of a WININIT.INI text (the section is added when missing);
// a deletion of the file that the restart finds there already is not added again.
std::string AddRemoverRenames(std::string_view ini, std::string_view exe, std::optional<std::string_view> dll);

// Deletes the running program's files and their folder when it is the remover copy, and the
// deletions scheduled for them at the restart.
void RemoveOwnCopy(SetupState& state);

// The removal of kind `kind` (1 per-user, 2 add/remove, 3 full), from the start to its end:
// the record is read (without it nothing is removed), the uninstall entry and the finish
// after a restart go, then the clean-up entries, the installed files and the registration;
// while installed files stay, the registration stays with them. Its stages, its bar and its
// final text are reported through state.Events; the removal ends by handing over to the user.
void RunRemoval(SetupState& state, int kind);
void RemoveCleanupEntries(SetupState& state, int kind);
void RemoveListedFiles(SetupState& state, const std::string& subKey);
// True when installed files stayed; the installer's own files and the installation folder
// then stay too.
bool RemoveInstalledFiles(SetupState& state, int kind, int levels);

// A first installation that its uninstall entry does not name (the store could not take it)
// goes again whole: its files, the installer's copies with the record, the folders the
// install made and what the registration wrote, so that no installation stays that nothing
// can remove. Nothing is shown. True when nothing of it stayed.
bool TakeBackInstallation(SetupState& state);

void DeleteInstalledFile(SetupState& state, const std::string& path);
// Removes up to `count` levels of `path` (the folder, then its parents); returns how many went.
int RemoveDirectoryLevels(SetupState& state, std::string path, std::uint32_t count);
// Removes the empty folders of a tree (`path` ends in "/"); folders that stay are remembered.
void RemoveDirectoryTree(SetupState& state, const std::string& path);
void RememberDirectory(SetupState& state, const std::string& path);
void ForgetDirectory(SetupState& state, const std::string& path);

// The SharedDLLs count of `path` changed by `delta`; the new count (1 when the counts cannot
// be kept, so nothing is taken for unused).
long AdjustSharedDllCount(SetupState& state, const std::string& path, long delta);

// Fills the registration and removal entries of the stages.
void InstallRegistrationStages(SetupStages& stages);

}  // namespace setup
