/*
 * The simulated board's system natively: POSIX calls on the environment's
 * bytes.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/host.h"
#include "text/message_quote.h"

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

text::Outcome<> AppendLine(const std::string& path, std::string_view line) {
    // O_APPEND: each write goes to the file's end as one step.
    const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0) return text::Failure{std::strerror(errno)};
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
    if (error != 0) return text::Failure{std::strerror(error)};
    return {};
}

namespace {

// flock's lock belongs to the open file, not to the process: a second open
// of the file in this very process is refused as another process's is, and
// the lock goes with the descriptor's close, or the process's end.
class LockedFile : public BoardHold {
public:
    explicit LockedFile(int file) : file_(file) {}
    ~LockedFile() override { close(file_); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    int file_;
};

}  // namespace

std::string BoardHoldPath(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tolvanio-sim-" +
           name + ".lock";
}

text::Outcome<std::unique_ptr<BoardHold>> ClaimBoard(const std::string& name) {
    const std::string path = BoardHoldPath(name);
    const int file = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return text::Failure{text::QuoteForMessage(path, path.size()) + ": " +
                             std::strerror(errno)};
    int locked = 0;
    do {
        locked = flock(file, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return std::unique_ptr<BoardHold>(std::make_unique<LockedFile>(file));
    const int error = errno;
    close(file);
    if (error != EWOULDBLOCK)
        return text::Failure{text::QuoteForMessage(path, path.size()) + ": " +
                             std::strerror(error)};
    return std::unique_ptr<BoardHold>();
}

}  // namespace board
