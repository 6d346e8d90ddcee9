// The per-thread last error of the Windows calls.
#include "platform/windows/WinError.h"

#include "platform/windows/detail/ErrnoMapping.h"

#include <cerrno>

namespace {
// Keeps a separate last error for each thread, starting at 0, so a failure in one thread never
// overwrites the code another is about to read. The errno translation only returns a code and
// leaves storing it to the caller.
thread_local DWORD lastError = 0;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD errorCode) { lastError = errorCode; }

namespace winplatform::detail {

DWORD WindowsErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR: return ERROR_DIRECTORY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // An errno without a case of its own, such as ENOSPC, is reported as a write fault.
    default: return ERROR_WRITE_FAULT;
    }
}

} // namespace winplatform::detail
