#pragma once
// Removal of an installation: what the install record lists is deleted again (files in
// reverse component order with the shared-library counts, the folders the installation
// created, the clean-up entries), and the registration is taken back. A full removal runs in
// a copy of the installer in the temporary folder (the remover), since the installed
// installer cannot delete itself.

#include <optional>
#include <string>
#include <string_view>

#include "installer/state.hpp"

namespace setup {

inline constexpr const char* kRemoverName = "ZORPRFD.EXE";

// The remover's path in the temporary folder, and its companion library's.
std::string RemoverPath(const SetupState& state);
std::string RemoverLibraryPath(const SetupState& state);

// With `copy`: reads the registration level; takes the uninstall entry away unless it is 1;
// below 3 returns it (the caller removes in this process). Level 3 (and without `copy`
// always): starts the remover in the temporary folder with ZORPREMOVE, the installation
// folder and this process's id, and schedules its files for deletion at the next restart.
// Returns 3 when the remover was started (the caller ends), 0 without `copy`.
int StartRemover(SetupState& state, bool copy);

// Adds the "NUL=<path>" lines that delete the remover's files at the next restart to the
// "[Rename]" section of a WININIT.INI text (the section is added when missing); lines that
// are there already are not added again.
std::string AddRemoverRenames(std::string_view ini, std::string_view exeEntry, std::optional<std::string_view> dllEntry);

// Shows the removal page and runs the removal under it, then leaves the page to the user.
void RunRemovalWithProgress(SetupState& state, int kind);

// The removal itself: nothing happens when the install record cannot be read.
void RunRemoval(SetupState& state, int kind);
void RemoveCleanupEntries(SetupState& state, int kind);
void RemoveListedFiles(SetupState& state, const std::string& subKey);
void RemoveInstalledFiles(SetupState& state, int kind, int levels);

void DeleteInstalledFile(SetupState& state, const std::string& path);
// Removes up to `count` levels of `path` (the folder, then its parents); returns how many went.
int RemoveDirectoryLevels(SetupState& state, std::string path, std::uint32_t count);
// Removes the empty folders of a tree (`path` ends in "/"); folders that stay are remembered.
void RemoveDirectoryTree(SetupState& state, const std::string& path);
void RememberDirectory(SetupState& state, const std::string& path);
void ForgetDirectory(SetupState& state, const std::string& path);
// Shows the stage picture in item 721..724 of the removal page, at least 500 ms after the
// previous stage; item 0 only starts the spacing.
void ShowRemovalStage(SetupState& state, int item);

// The SharedDLLs count of `path` changed by `delta`; the new count (1 when the counts cannot
// be kept, so nothing is taken for unused).
long AdjustSharedDllCount(SetupState& state, const std::string& path, long delta);

// Fills the registration and removal entries of the stages.
void InstallRegistrationStages(SetupStages& stages);

}  // namespace setup
