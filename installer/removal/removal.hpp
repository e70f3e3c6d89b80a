#pragma once
// Removal of an installation: what the install record lists is deleted again (files in
// reverse component order with the shared-library counts, the folders the installation
// created, the clean-up entries), and the registration is taken back. A full removal runs in
// a copy of the installer in a folder of its own in the temporary folder (the remover), since
// the installed installer cannot delete itself.

#include <optional>
#include <string>
#include <string_view>

#include "installer/state.hpp"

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

// Shows the removal page and runs the removal under it, then leaves the page to the user;
// the remover copy deletes its own files once the user has closed it.
void RunRemovalWithProgress(SetupState& state, int kind);
// Deletes the running program's files and their folder when it is the remover copy, and the
// deletions scheduled for them at the restart.
void RemoveOwnCopy(SetupState& state);

// The removal itself: nothing happens when the install record cannot be read.
void RunRemoval(SetupState& state, int kind);
void RemoveCleanupEntries(SetupState& state, int kind);
void RemoveListedFiles(SetupState& state, const std::string& subKey);
// True when installed files stayed; the installer's own files and the installation folder
// then stay too.
bool RemoveInstalledFiles(SetupState& state, int kind, int levels);

void DeleteInstalledFile(SetupState& state, const std::string& path);
// Removes up to `count` levels of `path` (the folder, then its parents); returns how many went.
int RemoveDirectoryLevels(SetupState& state, std::string path, std::uint32_t count);
// Removes the empty folders of a tree (`path` ends in "/"); folders that stay are remembered.
void RemoveDirectoryTree(SetupState& state, const std::string& path);
void RememberDirectory(SetupState& state, const std::string& path);
void ForgetDirectory(SetupState& state, const std::string& path);
// The removal page's stage pictures (its items), shown in this order as the removal goes on.
inline constexpr int kRemovalStageFiles = 721;      // a full removal has taken most of the files
inline constexpr int kRemovalStageFolders = 722;    // the installed files and folders are done
inline constexpr int kRemovalStageShortcuts = 723;  // the shortcuts are taken back
inline constexpr int kRemovalStageEnd = 724;        // shown with the final text
inline constexpr int kRemovalStageStart = 0;        // starts the spacing, shows nothing
inline constexpr int kRemovalStageSpacingMs = 500;
// Shows the stage picture in item `item` of the removal page, at least kRemovalStageSpacingMs
// after the previous stage; kRemovalStageStart only starts the spacing.
void ShowRemovalStage(SetupState& state, int item);

// The SharedDLLs count of `path` changed by `delta`; the new count (1 when the counts cannot
// be kept, so nothing is taken for unused).
long AdjustSharedDllCount(SetupState& state, const std::string& path, long delta);

// Fills the registration and removal entries of the stages.
void InstallRegistrationStages(SetupStages& stages);

}  // namespace setup
