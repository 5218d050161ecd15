/*
 * The files a user names, natively: the POSIX calls. A file is the device
 * and inode it lives at; a name not there yet is its folder's real path
 * and its own last part, compared byte for byte as the file system does.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/named_file.h"
#include "platform/named_file_system.h"

namespace platform {
namespace {

std::optional<std::pair<dev_t, ino_t>> Identity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

// The folder resolved to its real path (links, "." and ".." gone) and the
// name's last part; the path as given when the folder cannot be resolved.
std::string WholePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string whole = std::string(real) + "/" + leaf;
    std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own buffer
    return whole;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

text::Outcome<> CheckWritable(const std::string& path) {
    errno = 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
        made = fd >= 0;
    }
    if (fd < 0) return ErrnoFailure(errno);
    ::close(fd);
    if (made) ::unlink(path.c_str());
    return {};
}

bool NameOneFile(const std::string& a, const std::string& b) {
    const auto first = Identity(a);
    const auto second = Identity(b);
    if (first || second) return first == second;
    return WholePath(a) == WholePath(b);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool IsNoDiskFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::FILE* OpenNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

text::Outcome<> MoveOver(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return ErrnoFailure(errno);
    return {};
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

unsigned long CurrentProcessNumber() { return static_cast<unsigned long>(::getpid()); }

}  // namespace platform
