#pragma once
// Error codes of the installer's system layer.
//
// The installer reasons in the numbered error codes of the services it was written against
// ("access denied" means a file is in use, "file not found" ends a search, ...), so the
// layer reports in those numbers and maps the POSIX errno values onto them in one place.
// Every failing call of the layer also records its code as the calling thread's last
// error, so that a caller may report "the last error" without carrying the code along.
#include <cstdint>
#include <string>

namespace setup::platform {

using ErrorCode = std::uint32_t;

namespace error {
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kInvalidFunction = 1;
inline constexpr ErrorCode kFileNotFound = 2;
inline constexpr ErrorCode kPathNotFound = 3;
inline constexpr ErrorCode kTooManyOpenFiles = 4;
inline constexpr ErrorCode kAccessDenied = 5;
inline constexpr ErrorCode kInvalidHandle = 6;
inline constexpr ErrorCode kNotEnoughMemory = 8;
inline constexpr ErrorCode kNoMoreFiles = 18;
inline constexpr ErrorCode kWriteProtect = 19;
inline constexpr ErrorCode kSharingViolation = 32;
inline constexpr ErrorCode kHandleEof = 38;
inline constexpr ErrorCode kNotSupported = 50;
inline constexpr ErrorCode kFileExists = 80;
inline constexpr ErrorCode kInvalidParameter = 87;
inline constexpr ErrorCode kDiskFull = 112;
inline constexpr ErrorCode kInvalidName = 123;
inline constexpr ErrorCode kModNotFound = 126;
inline constexpr ErrorCode kProcNotFound = 127;
inline constexpr ErrorCode kDirNotEmpty = 145;
inline constexpr ErrorCode kBusy = 170;
inline constexpr ErrorCode kAlreadyExists = 183;
inline constexpr ErrorCode kFilenameTooLong = 206;
inline constexpr ErrorCode kMoreData = 234;
inline constexpr ErrorCode kNoMoreItems = 259;
inline constexpr ErrorCode kBadDatabase = 1009;  // the registry store file is damaged
inline constexpr ErrorCode kKeyHasChildren = 1020;
inline constexpr ErrorCode kCancelled = 1223;
inline constexpr ErrorCode kNoAssociation = 1155;  // no program opens this kind of file
inline constexpr ErrorCode kIoDevice = 1117;
}  // namespace error

// The error code for a POSIX errno value (ENOENT -> kFileNotFound, ETXTBSY -> kAccessDenied, ...).
ErrorCode fromErrno(int errnoValue);

// The system's text for an error code, in the user's language: German when the user's
// locale says so (the layer's own German texts), else the C library's text (strerror of the
// matching errno value) or the layer's own English one for codes without one.
std::string systemErrorText(ErrorCode code);

// The user's language as the C library finds it in the environment: the first entry of
// LANGUAGE unless the locale is "C", then LC_ALL, LC_MESSAGES and LANG; its language part
// only ("de" for "de_DE.UTF-8"), empty for the C locale. The layer's texts follow it.
std::string userLanguage();

// The calling thread's last error, as recorded by the last failing call of the layer.
ErrorCode lastError();
void setLastError(ErrorCode code);

// Records `code` as the last error (when it is not kSuccess) and returns it.
ErrorCode fail(ErrorCode code);
// Records and returns the code of the current errno value.
ErrorCode failFromErrno();

}  // namespace setup::platform
