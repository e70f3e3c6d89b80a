/*
 * Keeps and carries out the renames and deletions scheduled for the next restart, along with the
 * Run entries, the restart request and the folder values the system publishes. Scheduled work sits
 * in two places: a multi-string value of pairs under kSessionManagerKey, and the [Rename] section
 * of WININIT.INI. parsePairs and pairsValue turn that value into pairs and back. Every
 * read-modify-write of the value goes through Registry::updateValue, so it happens under the
 * store's one exclusive lock. applyRestartWork runs carryOut on each entry, first for the registry
 * list and then for WININIT.INI, and last takes down the restart flag.
 */
#include "platform/installer/restart.hpp"

#include <sys/stat.h>

#include <cctype>
#include <system_error>

#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart_request.hpp"
#include "platform/installer/shell.hpp"

namespace setup::platform {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// The NT family's list

namespace {

// Splits the data at every zero byte. Bytes after the last zero are dropped because they are never
// pushed. For example, "a\0b\0\0" gives the texts a, b and "", which yield the single pair (a, b).
// "x\0\0\0" gives (x, ""), a deletion.
std::vector<std::pair<std::string, std::string>> parsePairs(const std::vector<std::uint8_t>& data) {
    std::vector<std::string> texts;
    std::string current;
    for (std::uint8_t b : data) {
        if (b == 0) {
            texts.push_back(std::move(current));
            current.clear();
        } else {
            current += char(b);
        }
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // The texts are taken two at a time. The loop stops at the first empty source, which is the
    // list's closing empty string, or when fewer than two texts remain.
    for (std::size_t i = 0; i + 1 < texts.size() && !texts[i].empty(); i += 2) pairs.emplace_back(texts[i], texts[i + 1]);
    return pairs;
}

// Builds the reverse of parsePairs: every source and target is followed by a zero, and one more
// zero closes the list. So (a, b) becomes "a\0b\0\0", and an empty list becomes a single zero
// byte.
RegistryValue pairsValue(const std::vector<std::pair<std::string, std::string>>& pairs) {
    RegistryValue v{value_type::kMultiString, {}};
    for (const auto& [source, target] : pairs) {
        v.data.insert(v.data.end(), source.begin(), source.end());
        v.data.push_back(0);
        v.data.insert(v.data.end(), target.begin(), target.end());
        v.data.push_back(0);
    }
    v.data.push_back(0);
    return v;
}

// Done counts as carried out. Gone means the source no longer exists, so the entry is dropped
// without counting. Waiting keeps the entry for a later try.
enum class Outcome { Done,
                     Gone,
                     Waiting };

// One rename or deletion as the restart performs it: a file still in use waits; a read-only
// target or file is replaced or deleted all the same, as the system does at the restart.
Outcome carryOut(const std::string& source, const std::string& target, const std::vector<fs::path>& keep) {
    struct stat st;
    // lstat looks at the path itself. A source that is not there leaves nothing to rename or
    // delete.
    if (::lstat(source.c_str(), &st) != 0) return Outcome::Gone;
    // The path itself is looked at, never what a link put there leads to.
    if (isInUseNoFollow(source) || (!target.empty() && isInUse(target))) return Outcome::Waiting;
    // A locked folder is still needed whole by the program that runs from it (a remover that
    // has read its library into memory uses no file of it that would count as in use).
    if (folderLocked(S_ISDIR(st.st_mode) ? fs::path(source) : fs::path(source).parent_path())) return Outcome::Waiting;
    // A source that is the same file as a kept path waits. Matching on device and inode also
    // catches a hard link or another path to that file.
    for (const fs::path& kept : keep) {
        struct stat other;
        if (::lstat(kept.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino)
            return Outcome::Waiting;
    }
    // A folder is deleted only when empty.
    if (target.empty()) return removeWithoutFollowing(source) == error::kSuccess ? Outcome::Done : Outcome::Waiting;
    // A read-only target that is not a folder is made normal first, so the move can replace it.
    if (isReadOnly(target) && !isDirectory(target)) setAttributes(target, attribute::kNormal);
    // A failed move waits instead of being dropped, so it is tried again on the next run.
    return moveFile(source, target, true) == error::kSuccess ? Outcome::Done : Outcome::Waiting;
}

}  // namespace

// Returns an empty list when the value does not exist.
std::vector<std::pair<std::string, std::string>> pendingRenames(const Registry& registry) {
    auto v = registry.value(RootKey::LocalMachine, kSessionManagerKey, kPendingRenamesValue);
    if (!v) return {};
    return parsePairs(v->data);
}

ErrorCode moveFileAtRestart(Registry& registry, const std::string& source, const std::string& target) {
    // An empty source would read back as the list's end in parsePairs, cutting off this pair and
    // every pair after it.
    if (source.empty()) return fail(error::kInvalidParameter);
    return registry.updateValue(RootKey::LocalMachine, kSessionManagerKey, kPendingRenamesValue,
                                [&](const std::optional<RegistryValue>& list) {
                                    std::vector<std::pair<std::string, std::string>> pairs;
                                    if (list) pairs = parsePairs(list->data);
                                    // Appended at the end in the order of the calls, with no
                                    // merging of duplicates. An empty target schedules a deletion.
                                    pairs.emplace_back(source, target);
                                    return std::optional(pairsValue(pairs));
                                });
}

ErrorCode cancelMoveAtRestart(Registry& registry, const std::string& source) {
    // Read and rewritten under the store's one lock, like every other change of the list.
    return registry.updateValue(RootKey::LocalMachine, kSessionManagerKey, kPendingRenamesValue,
                                [&](const std::optional<RegistryValue>& list) -> std::optional<RegistryValue> {
                                    // With no list there is nothing to cancel. Returning nothing
                                    // for a missing value leaves the store unwritten.
                                    if (!list) return std::nullopt;
                                    auto pairs = parsePairs(list->data);
                                    const auto before = pairs.size();
                                    // Removes every pair with this source, whatever its target.
                                    std::erase_if(pairs, [&](const auto& pair) { return pair.first == source; });
                                    // Returning the list unchanged makes updateValue skip the
                                    // write.
                                    if (pairs.size() == before) return list;
                                    // Deletes the value instead of leaving a list that holds only
                                    // the closing zero.
                                    if (pairs.empty()) return std::nullopt;
                                    return pairsValue(pairs);
                                });
}

fs::path wininitPath(const Settings& settings) { return fs::path(settings.folders.windows) / "WININIT.INI"; }

// Escapes "%", "=", CR, LF, a "[" in first place, and every blank or tab at either end as
// uppercase %XX. This keeps a path whole inside an INI line. For example, " a=b" becomes
// "%20a%3Db". In an all-blank path, first is npos, so every character is escaped.
std::string wininitField(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    const std::size_t first = path.find_first_not_of(" \t");
    const std::size_t last = path.find_last_not_of(" \t");
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool atEnd = first == std::string_view::npos || i < first || i > last;
        if (c == '%' || c == '=' || c == '\r' || c == '\n' || (c == '[' && i == 0) || atEnd) {
            out += '%';
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses wininitField and accepts hex digits in either case. A "%" that is not followed by two
// hex digits stays as it is.
std::string wininitPathOf(std::string_view field) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : c >= 'a' && c <= 'f'   ? c - 'a' + 10
                                                                     : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Requiring i + 2 < size ensures both digits exist before they are read.
        if (field[i] == '%' && i + 2 < field.size() && digit(field[i + 1]) >= 0 && digit(field[i + 2]) >= 0) {
            out += char(digit(field[i + 1]) * 16 + digit(field[i + 2]));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

ErrorCode moveFileAtRestartWininit(const Settings& settings, const std::string& source, const std::string& target) {
    if (source.empty()) return fail(error::kInvalidParameter);
    // A fresh system may not have the settings folder yet.
    std::error_code ec;
    // The error is reported here instead of surfacing as a failed write of the file.
    fs::create_directories(settings.folders.windows, ec);
    if (ec) return fail(fromErrno(ec.value()));
    const fs::path ini = wininitPath(settings);
    // A rename is stored as target=source, both escaped.
    if (!target.empty()) return writeProfileString(ini, "Rename", wininitField(target), wininitField(source));
    // Every deletion has a line of its own: one NUL line replacing another would keep a file.
    std::string text;
    // A missing file starts from empty text. A file that exists but cannot be read returns its
    // error, so it is not overwritten with only the new line.
    if (const auto bytes = readWholeFile(ini)) text.assign(bytes->begin(), bytes->end());
    else if (fileExists(ini)) return lastError();
    // The NUL line is added to the text, which is then written back whole.
    const std::string updated = addProfileEntries(text, "Rename", {{"NUL", wininitField(source)}});
    return writeFileAtomically(ini, {reinterpret_cast<const std::uint8_t*>(updated.data()), updated.size()});
}

// A WININIT key of "NUL", in any ASCII case, marks a deletion.
bool wininitDeletes(std::string_view key) {
    return key.size() == 3 && std::toupper(static_cast<unsigned char>(key[0])) == 'N' &&
           std::toupper(static_cast<unsigned char>(key[1])) == 'U' && std::toupper(static_cast<unsigned char>(key[2])) == 'L';
}

// Removes from both lists every entry whose file the predicate reports as affected. It returns the
// sources of the cancelled renames; cancelled deletions add nothing to the result.
std::vector<std::string> cancelRestartWork(Registry& registry, const Settings& settings,
                                           const std::function<bool(const std::string& path)>& affected) {
    std::vector<std::string> copies;
    // A pair's file: the target of a rename, the source of a deletion.
    auto cancels = [&](const std::string& source, const std::string& target) {
        // The file of a rename is its target, and the file of a deletion is its source.
        if (!affected(target.empty() ? source : target)) return false;
        if (!target.empty()) copies.push_back(source);
        return true;
    };
    registry.updateValue(RootKey::LocalMachine, kSessionManagerKey, kPendingRenamesValue,
                         [&](const std::optional<RegistryValue>& list) -> std::optional<RegistryValue> {
                             if (!list) return std::nullopt;
                             auto pairs = parsePairs(list->data);
                             const auto before = pairs.size();
                             std::erase_if(pairs, [&](const auto& pair) { return cancels(pair.first, pair.second); });
                             // With nothing removed, the value is left unwritten.
                             if (pairs.size() == before) return list;
                             if (pairs.empty()) return std::nullopt;
                             return pairsValue(pairs);
                         });
    const fs::path ini = wininitPath(settings);
    if (const auto bytes = readWholeFile(ini)) {
        const std::string text(bytes->begin(), bytes->end());
        // In WININIT the key is the target or NUL and the value is the source. Both are unescaped
        // before the predicate sees them.
        const std::string kept = removeProfileEntries(text, "Rename", [&](const std::string& key, const std::string& value) {
            return cancels(wininitPathOf(value), wininitDeletes(key) ? std::string() : wininitPathOf(key));
        });
        // The file is rewritten only when an entry was removed.
        if (kept != text) writeFileAtomically(ini, {reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()});
    }
    return copies;
}

RestartWork applyRestartWork(Registry& registry, const Settings& settings, const std::vector<fs::path>& keep) {
    RestartWork work;

    // The registry list, carried out under the store's lock: a rename another process
    // schedules meanwhile waits for the lock and is kept.
    registry.updateValue(RootKey::LocalMachine, kSessionManagerKey, kPendingRenamesValue,
                         [&](const std::optional<RegistryValue>& list) -> std::optional<RegistryValue> {
                             if (!list) return std::nullopt;
                             std::vector<std::pair<std::string, std::string>> left;
                             // Each pair is tried in list order. Only the waiting pairs are
                             // written back, in their original order.
                             for (const auto& [source, target] : parsePairs(list->data)) {
                                 switch (carryOut(source, target, keep)) {
                                     case Outcome::Done: ++work.done; break;
                                     case Outcome::Gone: break;
                                     case Outcome::Waiting:
                                         left.emplace_back(source, target);
                                         work.waiting.push_back(source);
                                         break;
                                 }
                             }
                             // When nothing waits, the value is deleted.
                             if (left.empty()) return std::nullopt;
                             return pairsValue(left);
                         });

    // WININIT.INI: "target=source", the target NUL deletes the source. Done, the file becomes
    // WININIT.BAK; entries still waiting go into a new WININIT.INI.
    const fs::path ini = wininitPath(settings);
    if (fileExists(ini)) {
        std::string rest;
        // Each line is read as target field and source field, still escaped.
        for (const auto& [targetField, sourceField] : readProfileSection(ini, "Rename")) {
            const bool remove = wininitDeletes(targetField);
            const std::string source = wininitPathOf(sourceField);
            switch (carryOut(source, remove ? std::string() : wininitPathOf(targetField), keep)) {
                case Outcome::Done: ++work.done; break;
                case Outcome::Gone: break;
                case Outcome::Waiting:
                    // A waiting line keeps its fields exactly as read, so they need no escaping
                    // again.
                    rest += targetField + "=" + sourceField + "\r\n";
                    work.waiting.push_back(source);
                    break;
            }
        }
        // The old file becomes WININIT.BAK even when entries still wait. Those entries are carried
        // over in the new file written below.
        moveFile(ini, fs::path(settings.folders.windows) / "WININIT.BAK", true);
        if (!rest.empty()) {
            // The new file holds only the [Rename] header and the waiting lines. When nothing
            // waits, no WININIT.INI is left.
            rest = "[Rename]\r\n" + rest;
            writeFileAtomically(ini, {reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()});
        }
    }

    // The restart flag is read and deleted under one lock. restartWasPending reports whether it
    // was there.
    registry.updateValue(RootKey::LocalMachine, kSessionManagerKey, kRestartPendingValue,
                         [&](const std::optional<RegistryValue>& request) -> std::optional<RegistryValue> {
                             work.restartWasPending = request.has_value();
                             return std::nullopt;
                         });
    return work;
}

// ---------------------------------------------------------------------------------------
// The Run value

namespace {

// The argument vector of a command line as the system starts it: an unquoted program path
// with blanks in it is taken as far as it names an existing file (the shortest such run of
// words), so that a program folder with blanks does not break the command.
std::vector<std::string> programArguments(std::string_view commandLine) {
    std::vector<std::string> words = splitCommandLine(commandLine);
    const auto first = commandLine.find_first_not_of(' ');
    // With fewer than two words, a blank line, or a quoted program, the split is used as it is.
    if (words.size() < 2 || first == std::string_view::npos || commandLine[first] == '"') return words;
    std::string program = words[0];
    // The program path grows by one word per step until it names a regular file. stat follows
    // links here. For example, the words "/opt/My", "App/run" and "-x" fail at "/opt/My", then
    // succeed at "/opt/My App/run", giving that program followed by "-x".
    for (std::size_t n = 1; n < words.size(); ++n) {
        struct stat st;
        if (::stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            std::vector<std::string> out{program};
            out.insert(out.end(), words.begin() + std::ptrdiff_t(n), words.end());
            return out;
        }
        // A word holding a quote ends the search, and the split is kept as it is.
        if (words[n].find('"') != std::string::npos) break;
        program += ' ' + words[n];
    }
    return words;
}

// Replaces "/" and NUL with "_", so the name stays a single path component. For example, "a/b"
// becomes "a_b".
std::string fileNameFor(std::string_view name) {
    std::string out;
    for (char c : name) out += (c == '/' || c == '\0') ? '_' : c;
    return out;
}

}  // namespace

fs::path autostartEntryPath(const Settings& settings, std::string_view name) {
    // Entries get the "setup-" prefix in the autostart folder.
    return fs::path(settings.folders.autostart) / ("setup-" + fileNameFor(name) + std::string(kShortcutExtension));
}

ErrorCode setRunEntry(Registry& registry, const Settings& settings, std::string_view name,
                      std::string_view commandLine) {
    // The Run value is written first. If that fails, no autostart entry is made.
    if (ErrorCode e = registry.setValue(RootKey::LocalMachine, kRunKey, name, stringValue(commandLine))) return e;
    const auto argv = programArguments(commandLine);
    if (argv.empty()) return fail(error::kInvalidParameter);
    // The desktop entry is hidden from menus and runs without a terminal.
    std::string text = "[Desktop Entry]\nVersion=1.0\nType=Application\n";
    text += "Name=" + desktopStringValue(name) + "\n";
    text += "Exec=" + desktopExecValue(argv) + "\n";
    text += "NoDisplay=true\nTerminal=false\n";
    std::error_code ec;
    fs::create_directories(settings.folders.autostart, ec);
    return writeFileAtomically(autostartEntryPath(settings, name),
                               {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

ErrorCode deleteRunEntry(Registry& registry, const Settings& settings, std::string_view name) {
    std::error_code ec;
    // Removing the autostart file comes first. Its result decides the return value below.
    const bool hadEntry = fs::remove(autostartEntryPath(settings, name), ec);
    // The Run key goes with the last value in it: on this system only a finish waiting for
    // the restart makes it.
    const ErrorCode e = registry.deleteValueAndEmptyKey(RootKey::LocalMachine, kRunKey, name);
    // Success when the autostart file was there, whatever the registry result. Otherwise the
    // registry result is returned, for example kFileNotFound.
    return hadEntry ? error::kSuccess : e;
}

// ---------------------------------------------------------------------------------------
// Restart request and the system's own values

bool requestRestart(Registry& registry, Dialogs& dialogs, Window owner) {
    // The flag is a dword of 1. The notice is in German when the user's language is "de", and the
    // call always returns true.
    registry.setValue(RootKey::LocalMachine, kSessionManagerKey, kRestartPendingValue, dwordValue(1));
    dialogs.messageBox(owner, userLanguage() == "de" ? kRestartNoticeGerman : kRestartNotice, kSetupCaption,
                       box::kOk | box::kIconInformation);
    return true;
}

bool restartPending(const Registry& registry) {
    // A value of any type or content counts as pending.
    return registry.value(RootKey::LocalMachine, kSessionManagerKey, kRestartPendingValue).has_value();
}

namespace {
ErrorCode publish(Registry& registry, RootKey root, std::string_view key, std::string_view name,
                  const RegistryValue& value) {
    // A missing value never equals the new one, so it gets written. An unchanged value causes no
    // locked rewrite of the store file.
    if (registry.value(root, key, name) == value) return error::kSuccess;
    return registry.setValue(root, key, name, value);
}
}  // namespace

ErrorCode publishSpecialFolders(Registry& registry, const Settings& settings) {
    constexpr std::string_view kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
    constexpr std::string_view kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    constexpr std::string_view kUserShellFolders =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const auto& f = settings.folders;
    ErrorCode result = error::kSuccess;
    // Only the first error is kept, and every later step still runs.
    auto keep = [&](ErrorCode e) {
        if (e && !result) result = e;
    };
    keep(publish(registry, RootKey::LocalMachine, kCurrentVersion, "ProgramFilesDir", stringValue(f.programFiles)));
    keep(publish(registry, RootKey::LocalMachine, kCurrentVersion, "CommonFilesDir", stringValue(f.commonFiles)));
    const std::pair<const char*, const std::string*> folders[] = {
        {"Desktop", &f.desktop}, {"Programs", &f.programs}, {"Fonts", &f.fonts}};
    for (const auto& [name, path] : folders) {
        // Shell Folders gets plain strings. User Shell Folders gets expandable strings of the same
        // paths.
        keep(publish(registry, RootKey::CurrentUser, kShellFolders, name, stringValue(*path)));
        // The per-user list exists on the NT family only.
        if (settings.family == Family::NT)
            keep(publish(registry, RootKey::CurrentUser, kUserShellFolders, name, expandStringValue(*path)));
    }
    // The keys an installation adds its entries below: they belong to the system, so that
    // taking the entries back leaves the store as it was before.
    const std::string_view systemKeys[] = {"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
                                           "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                           "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", kSessionManagerKey};
    // Only missing keys are created, so keys that already exist cause no change to the store.
    for (const std::string_view key : systemKeys)
        if (!registry.keyExists(RootKey::LocalMachine, key)) keep(registry.createKey(RootKey::LocalMachine, key));
    return result;
}

}  // namespace setup::platform
