/*
 * The cause of a failed write from the system's last error. A write to a
 * file stops short for want of room alone, so a failure with no system
 * error is the disk being full; one that fails outright names it.
 */
#include <windows.h>

#include <cerrno>

#include "platform/file_write.h"

namespace platform {

void BeginFileWrite() { SetLastError(ERROR_SUCCESS); }

int FileWriteFailureCause(int error) {
    switch (GetLastError()) {
        case ERROR_SUCCESS:
            return error == EINVAL || error == EIO || error == 0 ? ENOSPC : error;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return error;
    }
}

}  // namespace platform
