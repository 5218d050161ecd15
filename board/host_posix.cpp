/*
 * The simulated board's system natively: POSIX calls on the environment's
 * bytes.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/host.h"

namespace board {

std::optional<std::string> ReadSettingsText() {
    const char* text = std::getenv("TOLVANIO_SIM");
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

void WriteComplaint(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

std::string AppendLine(const std::string& path, std::string_view line) {
    // O_APPEND: each write goes to the file's end as one step.
    const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0) return std::strerror(errno);
    const std::string text = std::string(line) + "\n";
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(file, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // The close is where some file systems report a full disk.
    if (close(file) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace board
