#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/shown_text.h"

namespace files {
namespace {

bool IsStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// The temporary's name leaves room for its dot and number within the 255 bytes of a name.
constexpr std::size_t kMostKeptNameBytes = 200;
// Temporaries left by runs that were killed take their numbers; past this many, the folder is
// taken to be in trouble.
constexpr int kMostTemporaryTries = 1000;

}  // namespace

OutputFile::~OutputFile()
{
    Abandon();
}

void OutputFile::Abandon()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    RemoveTemporary();
}

bool OutputFile::Open(const std::string& path)
{
    Abandon();
    path_ = path;
    reason_.clear();
    struct stat standing {};
    if (lstat(path.c_str(), &standing) != 0) {
        return errno == ENOENT ? OpenTemporary(0666) : Fail(errno);
    }
    if (S_ISLNK(standing.st_mode)) {
        struct stat led_to {};
        if (stat(path.c_str(), &led_to) == 0 && IsStream(led_to.st_mode)) {
            return OpenStream();
        }
        return Fail("a link stands there, and an output is never written through one");
    }
    if (IsStream(standing.st_mode)) {
        return OpenStream();
    }
    if (S_ISDIR(standing.st_mode)) {
        return Fail(EISDIR);
    }
    if (!S_ISREG(standing.st_mode)) {
        return Fail("not a regular file, a terminal or a pipe");
    }
    // The rename needs only the folder's permission; the file's own is what the user set.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return Fail(errno);
    }
    return OpenTemporary(standing.st_mode & 07777);
}

bool OutputFile::OpenStream()
{
    // O_NONBLOCK for the open only: a FIFO without a reader then fails with ENXIO instead of
    // waiting; the writes that follow block as usual, so that a slow pipe loses nothing.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Fail(errno);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error_number = errno;
        close(fd);
        return Fail(error_number);
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error_number = errno;
        close(fd);
        return Fail(error_number);
    }
    return true;
}

bool OutputFile::OpenTemporary(unsigned permissions)
{
    const std::filesystem::path target(path_);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return Fail(EISDIR);
    }
    const std::string kept = "." + name.substr(0, kMostKeptNameBytes);
    int fd = -1;
    for (int n = 1; n <= kMostTemporaryTries && fd < 0; ++n) {
        const std::string suffix = n == 1 ? ".tmp" : "." + std::to_string(n) + ".tmp";
        temporary_ = (target.parent_path() / (kept + suffix)).string();
        // O_EXCL also refuses a link planted under the temporary's name.
        fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        const int error_number = errno;
        temporary_.clear();
        return Fail(error_number);
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error_number = errno;
        close(fd);
        RemoveTemporary();
        return Fail(error_number);
    }
    // A file replaced keeps the permissions it had; a new one takes the umask's, from open.
    if (permissions != 0666 && fchmod(fd, permissions) != 0) {
        const int error_number = errno;
        std::fclose(file_);
        file_ = nullptr;
        RemoveTemporary();
        return Fail(error_number);
    }
    return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes)
{
    if (file_ == nullptr || Failed()) {
        return false;
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        return Fail(errno);
    }
    return true;
}

bool OutputFile::Write(std::string_view text)
{
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool OutputFile::Seekable() const
{
    return file_ != nullptr && lseek(fileno(file_), 0, SEEK_CUR) >= 0;
}

bool OutputFile::SeekTo(long offset)
{
    if (file_ == nullptr || Failed()) {
        return false;
    }
    if (std::fseek(file_, offset, SEEK_SET) != 0) {
        return Fail(errno);
    }
    return true;
}

bool OutputFile::Close()
{
    if (file_ == nullptr) {
        return !Failed();
    }
    errno = 0;
    if (std::fflush(file_) != 0) {
        Fail(errno);
    }
    // On the disk before the rename, so that after a crash the path holds the old file or the
    // new one, never a new name over missing bytes.
    if (!temporary_.empty() && !Failed() && fdatasync(fileno(file_)) != 0) {
        Fail(errno);
    }
    errno = 0;
    if (std::fclose(file_) != 0) {
        Fail(errno);
    }
    file_ = nullptr;
    if (!temporary_.empty() && !Failed()) {
        if (std::rename(temporary_.c_str(), path_.c_str()) == 0) {
            temporary_.clear();
        } else {
            Fail(errno);
        }
    }
    RemoveTemporary();
    return !Failed();
}

std::string OutputFile::Error() const
{
    return Shown(path_) + ": " + reason_;
}

bool OutputFile::Fail(int error_number)
{
    // A short write that left errno alone still lost bytes.
    return Fail(std::strerror(error_number != 0 ? error_number : EIO));
}

bool OutputFile::Fail(std::string reason)
{
    if (reason_.empty()) {
        reason_ = std::move(reason);
    }
    return false;
}

void OutputFile::RemoveTemporary()
{
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace files
