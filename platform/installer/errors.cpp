/*
 * Keeps a per-thread last error, maps errno values onto the layer's codes through one table, and
 * finds a text for a code. fail and failFromErrno let the layer's functions record and return a
 * code in one step. systemErrorText looks first at the German texts when userLanguage gives "de",
 * then at the English own texts, then at strerror of the first errno row mapped to the code.
 */
#include "platform/installer/errors.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace setup::platform {

namespace {
// Each thread has its own copy, starting at kSuccess, so a failure on one thread never shows up as
// another thread's last error.
thread_local ErrorCode lastErrorCode = error::kSuccess;

// Several errno values may share one code (EACCES, EPERM, ETXTBSY and EISDIR all give
// kAccessDenied); lookups in either direction take the first matching row, so the order of rows
// decides which strerror text a code gets.
struct Mapping {
    int errnoValue;
    ErrorCode code;
};

// errno -> error code; the first row for a code also gives its text (strerror of the errno).
constexpr Mapping kMappings[] = {
    {ENOENT, error::kFileNotFound},
    {ENOTDIR, error::kPathNotFound},
    {EACCES, error::kAccessDenied},
    {EPERM, error::kAccessDenied},
    {ETXTBSY, error::kAccessDenied},
    {EISDIR, error::kAccessDenied},
    {EROFS, error::kWriteProtect},
    {EMFILE, error::kTooManyOpenFiles},
    {ENFILE, error::kTooManyOpenFiles},
    {EBADF, error::kInvalidHandle},
    {ENOMEM, error::kNotEnoughMemory},
    {EEXIST, error::kAlreadyExists},
    {ENOTEMPTY, error::kDirNotEmpty},
    {ENOSPC, error::kDiskFull},
    {EDQUOT, error::kDiskFull},
    {EFBIG, error::kDiskFull},
    {ENAMETOOLONG, error::kFilenameTooLong},
    {EINVAL, error::kInvalidParameter},
    {EBUSY, error::kBusy},
    {EIO, error::kIoDevice},
    {ENOSYS, error::kNotSupported},
    {EOPNOTSUPP, error::kNotSupported},
    {EXDEV, error::kNotSupported},
    {ECANCELED, error::kCancelled},
    {ELOOP, error::kInvalidName},
};

// A text of the layer's own; systemErrorText prefers it to strerror, so kAccessDenied reads
// "Access is denied." rather than the C library's EACCES text.
struct OwnText {
    ErrorCode code;
    const char* text;
};

// Codes whose meaning no errno value carries.
constexpr OwnText kOwnTexts[] = {
    {error::kSuccess, "The operation completed successfully."},
    {error::kPathNotFound, "The system cannot find the path specified."},
    {error::kAccessDenied, "Access is denied."},
    {error::kSharingViolation, "The process cannot access the file because it is being used by another process."},
    {error::kNoMoreFiles, "There are no more files."},
    {error::kHandleEof, "Reached the end of the file."},
    {error::kFileExists, "The file exists."},
    {error::kModNotFound, "The specified module could not be found."},
    {error::kProcNotFound, "The specified procedure could not be found."},
    {error::kMoreData, "More data is available."},
    {error::kNoMoreItems, "No more data is available."},
    {error::kBadDatabase, "The configuration registry database is corrupt."},
    {error::kKeyHasChildren, "Cannot delete a registry key that has sub-keys."},
    {error::kCancelled, "The operation was canceled by the user."},
    {error::kInvalidFunction, "Incorrect function."},
    {error::kNoAssociation, "No application is associated with the specified file for this operation."},
};
// The same texts in German, for users whose language is German: the C library's own
// translations are often not installed.
constexpr OwnText kGermanTexts[] = {
    {error::kSuccess, "Der Vorgang wurde erfolgreich beendet."},
    {error::kInvalidFunction, "Unzulässige Funktion."},
    {error::kFileNotFound, "Datei oder Verzeichnis nicht gefunden."},
    {error::kPathNotFound, "Das System kann den angegebenen Pfad nicht finden."},
    {error::kTooManyOpenFiles, "Zu viele offene Dateien."},
    {error::kAccessDenied, "Zugriff verweigert."},
    {error::kInvalidHandle, "Ungültiges Handle."},
    {error::kNotEnoughMemory, "Nicht genügend Arbeitsspeicher."},
    {error::kNoMoreFiles, "Es sind keine weiteren Dateien vorhanden."},
    {error::kWriteProtect, "Das Dateisystem ist schreibgeschützt."},
    {error::kSharingViolation,
     "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird."},
    {error::kHandleEof, "Das Dateiende wurde erreicht."},
    {error::kNotSupported, "Der Vorgang wird nicht unterstützt."},
    {error::kFileExists, "Die Datei ist vorhanden."},
    {error::kInvalidParameter, "Falscher Parameter."},
    {error::kDiskFull, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
    {error::kInvalidName, "Der Name ist ungültig."},
    {error::kModNotFound, "Das angegebene Modul wurde nicht gefunden."},
    {error::kProcNotFound, "Die angegebene Prozedur wurde nicht gefunden."},
    {error::kDirNotEmpty, "Das Verzeichnis ist nicht leer."},
    {error::kBusy, "Die angeforderte Ressource wird bereits verwendet."},
    {error::kAlreadyExists, "Eine Datei kann nicht erstellt werden, wenn sie bereits vorhanden ist."},
    {error::kFilenameTooLong, "Der Dateiname ist zu lang."},
    {error::kMoreData, "Weitere Daten sind verfügbar."},
    {error::kNoMoreItems, "Es sind keine Daten mehr verfügbar."},
    {error::kBadDatabase, "Die Konfigurationsregistrierungsdatenbank ist beschädigt."},
    {error::kKeyHasChildren, "Ein Registrierungsschlüssel mit Unterschlüsseln kann nicht gelöscht werden."},
    {error::kCancelled, "Der Vorgang wurde vom Benutzer abgebrochen."},
    {error::kNoAssociation, "Der angegebenen Datei ist keine Anwendung für diesen Vorgang zugeordnet."},
    {error::kIoDevice, "Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden."},
};

// The environment is read again on every call, so a changed locale variable takes effect for the
// next text.
bool UserReadsGerman() { return userLanguage() == "de"; }
}  // namespace

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides whether the C locale is in force;
// only outside it may LANGUAGE override. Example: LANG=de_DE.UTF-8 with LANGUAGE unset gives "de",
// LANGUAGE=fr:de gives "fr", and LANG=C.UTF-8 gives "" whatever LANGUAGE says.
std::string userLanguage() {
    auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        // An unset variable reads as empty, the same as one set to an empty string.
        return value != nullptr ? value : "";
    };
    std::string_view locale = variable("LC_ALL");
    if (locale.empty()) locale = variable("LC_MESSAGES");
    if (locale.empty()) locale = variable("LANG");
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    std::string_view language = variable("LANGUAGE");
    if (language.empty()) language = locale;
    // Cutting at the first '_', '.', '@' or ':' drops territory, encoding and modifier, and any
    // further LANGUAGE entries.
    return std::string(language.substr(0, language.find_first_of("_.@:")));
}

ErrorCode fromErrno(int errnoValue) {
    // Zero means no failure, so a call made with errno still 0 yields kSuccess, which fail then
    // does not record.
    if (errnoValue == 0) return error::kSuccess;
    for (const auto& m : kMappings)
        if (m.errnoValue == errnoValue) return m.code;
    // Any errno value not in the table falls back to kInvalidFunction.
    return error::kInvalidFunction;
}

std::string systemErrorText(ErrorCode code) {
    // German entries are tried first; a code without one falls through to the English texts below.
    if (UserReadsGerman())
        for (const auto& t : kGermanTexts)
            if (t.code == code) return t.text;
    for (const auto& t : kOwnTexts)
        if (t.code == code) return t.text;
    // A code without an own text uses strerror of its first errno row, e.g. kDiskFull reads as
    // strerror(ENOSPC).
    for (const auto& m : kMappings)
        if (m.code == code) return std::strerror(m.errnoValue);
    // A code found in no table, such as 7, gives "Unknown error 7."
    return "Unknown error " + std::to_string(code) + ".";
}

ErrorCode lastError() { return lastErrorCode; }
void setLastError(ErrorCode code) { lastErrorCode = code; }

ErrorCode fail(ErrorCode code) {
    // kSuccess is returned but not recorded, so the last error of an earlier failure stays; only
    // setLastError can reset it.
    if (code != error::kSuccess) lastErrorCode = code;
    return code;
}

ErrorCode failFromErrno() { return fail(fromErrno(errno)); }

}  // namespace setup::platform
