#include "platform/installer/errors.hpp"

#include <cerrno>
#include <cstring>

namespace setup::platform {

namespace {
thread_local ErrorCode lastErrorCode = error::kSuccess;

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
}  // namespace

ErrorCode fromErrno(int errnoValue) {
    if (errnoValue == 0) return error::kSuccess;
    for (const auto& m : kMappings)
        if (m.errnoValue == errnoValue) return m.code;
    return error::kInvalidFunction;
}

std::string systemErrorText(ErrorCode code) {
    for (const auto& t : kOwnTexts)
        if (t.code == code) return t.text;
    for (const auto& m : kMappings)
        if (m.code == code) return std::strerror(m.errnoValue);
    return "Unknown error " + std::to_string(code) + ".";
}

ErrorCode lastError() { return lastErrorCode; }
void setLastError(ErrorCode code) { lastErrorCode = code; }

ErrorCode fail(ErrorCode code) {
    if (code != error::kSuccess) lastErrorCode = code;
    return code;
}

ErrorCode failFromErrno() { return fail(fromErrno(errno)); }

}  // namespace setup::platform
