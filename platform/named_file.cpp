/*
 * A file replaced by a whole one, on the system's halves of
 * named_file_system.h.
 */
#include "platform/named_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_write.h"
#include "platform/named_file_system.h"

namespace platform {

namespace {

// Writes `bytes` to `file` and closes it; the first failure, if any.
text::Outcome<> WriteAndClose(std::FILE* file, std::string_view bytes) {
    errno = 0;
    BeginFileWrite();
    int cause = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0)
        cause = FileWriteFailureCause(errno != 0 ? errno : EIO);
    errno = 0;
    BeginFileWrite();
    if (std::fclose(file) != 0 && cause == 0)
        cause = FileWriteFailureCause(errno != 0 ? errno : EIO);
    if (cause != 0) return ErrnoFailure(cause);
    return {};
}

}  // namespace

text::Failure ErrnoFailure(int error) {
    const int cause = error != 0 ? error : EIO;
    return text::Failure{std::strerror(cause), cause};
}

text::Outcome<> ReplaceWhole(const std::string& path, std::string_view bytes) {
    // A device or a pipe is written into: moving a file over it would put
    // a file in the place of the device (and, for root, of /dev/full).
    if (IsNoDiskFile(path)) {
        errno = 0;
        std::FILE* device = OpenFile(path, "wb");
        if (device == nullptr) return ErrnoFailure(errno);
        return WriteAndClose(device, bytes);
    }
    // The process's own name beside the file, so that what a killed run
    // left there is never in the way of the next.
    const std::string beside = path + "." + std::to_string(CurrentProcessNumber()) + ".partial";
    errno = 0;
    std::FILE* file = OpenNewFile(beside);
    if (file == nullptr) return ErrnoFailure(errno);
    text::Outcome<> written = WriteAndClose(file, bytes);
    if (written) written = MoveOver(beside, path);
    if (!written) RemoveFile(beside);
    return written;
}

}  // namespace platform
