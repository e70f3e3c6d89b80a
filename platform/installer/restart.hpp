#pragma once
// What the system does at a restart, done by the installer itself.
//
// The installer schedules work for "the next restart": files that were in use are replaced,
// the remover's own files are deleted, and a Run value starts the installer again to finish.
// Linux has no such hook, and the installer never reboots the machine. So:
//
//  - Renames for the restart are kept where the installer puts them: the NT family's list in
//    the registry store (HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\Session Manager",
//    value "PendingFileRenameOperations": pairs of zero-terminated source and target, an
//    empty target meaning delete), the 9x family's in the "[Rename]" section of WININIT.INI in
//    the Windows folder ("target=source", target "NUL" meaning delete). The installer calls
//    applyRestartWork() first thing at every start: both lists are carried out (NT list
//    first, then WININIT.INI, which is renamed to WININIT.BAK as the 9x family does). An
//    entry that cannot be carried out yet (its file still in use) stays for the next start.
//  - The Run value that finishes an installation (setRunEntry) is written to the registry
//    store as the installer words it and, besides, becomes an XDG autostart entry
//    (autostart folder, "setup-<name>.desktop") whose Exec line is the same command split
//    into arguments; the desktop starts it at the next login. deleteRunEntry removes both,
//    and the Run key when no other value is left in it.
//  - A restart request (requestRestart, in restart_request.hpp as it shows a dialog) tells the
//    user to log out and in again (or restart) to finish, records the request in the registry
//    store (value "RestartPending" of the Session Manager key, cleared by applyRestartWork)
//    and reboots nothing.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer/errors.hpp"
#include "platform/installer/registry.hpp"
#include "platform/installer/settings.hpp"

namespace setup::platform {

inline constexpr std::string_view kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr std::string_view kPendingRenamesValue = "PendingFileRenameOperations";
inline constexpr std::string_view kRestartPendingValue = "RestartPending";
inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The NT family's move at the restart: `target` empty deletes `source` then.
ErrorCode moveFileAtRestart(Registry& registry, const std::string& source, const std::string& target);
// Takes `source`'s entries off the registry list (its file was dealt with before the restart).
ErrorCode cancelMoveAtRestart(Registry& registry, const std::string& source);
// The renames the registry list holds, in order (source, target).
std::vector<std::pair<std::string, std::string>> pendingRenames(const Registry& registry);

// The path of WININIT.INI in the settings' Windows folder.
std::filesystem::path wininitPath(const Settings& settings);
// A path as a field of a WININIT.INI line: "%XX" for "%", "=", CR, LF, a leading "[" and
// blanks and tabs at either end, so that every Linux file name reads back as written.
std::string wininitField(std::string_view path);
// The path a WININIT.INI field stands for ("%XX" decoded; a "%" without two hex digits
// after it is itself, as in lines written without escapes).
std::string wininitPathOf(std::string_view field);
// True when a WININIT.INI key asks for a deletion ("NUL", in any letter case).
bool wininitDeletes(std::string_view key);
// The 9x family's move at the restart: a "target=source" line in WININIT.INI's [Rename]
// section (`target` empty deletes `source` then).
ErrorCode moveFileAtRestartWininit(const Settings& settings, const std::string& source, const std::string& target);

// Takes back the renames and deletions scheduled for the restart, in the registry list and in
// WININIT.INI, whose file (a rename's target, a deletion's file) `affected` picks. Returns the
// sources of the renames taken back: the replacement copies that waited for the restart.
std::vector<std::string> cancelRestartWork(Registry& registry, const Settings& settings,
                                           const std::function<bool(const std::string& path)>& affected);

struct RestartWork {
    int done = 0;                      // renames and deletions carried out
    std::vector<std::string> waiting;  // sources left for the next start
    bool restartWasPending = false;    // a restart had been requested
};
// Carries out the renames scheduled for the restart and clears the restart request. Entries
// whose file is one of `keep` (the running program's own files, such as the remover's, which
// are scheduled for deletion while it runs), and entries of a locked folder (FolderLock,
// files.hpp: the folder of a remover that runs) or of a file in it, wait as files in use do.
RestartWork applyRestartWork(Registry& registry, const Settings& settings,
                             const std::vector<std::filesystem::path>& keep = {});

// The Run value `name` under HKEY_LOCAL_MACHINE kRunKey with `commandLine` (a text value
// with its terminating zero), and the autostart entry that plays it.
ErrorCode setRunEntry(Registry& registry, const Settings& settings, std::string_view name,
                      std::string_view commandLine);
ErrorCode deleteRunEntry(Registry& registry, const Settings& settings, std::string_view name);
std::filesystem::path autostartEntryPath(const Settings& settings, std::string_view name);

bool restartPending(const Registry& registry);

// Writes the values of the registry that the system itself would hold and that the installer
// reads: HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion" "ProgramFilesDir" and
// "CommonFilesDir", HKEY_CURRENT_USER "...\Explorer\Shell Folders" and "...\User Shell
// Folders" "Desktop", "Programs" and "Fonts", from the settings' folders; and the keys of
// HKEY_LOCAL_MACHINE that installations add their entries below ("...\CurrentVersion\App
// Paths", "...\Uninstall", "...\SharedDLLs", the Session Manager key). Values that hold the
// same already and keys that exist are left alone.
ErrorCode publishSpecialFolders(Registry& registry, const Settings& settings);

}  // namespace setup::platform
