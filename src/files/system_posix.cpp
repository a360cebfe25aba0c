#include "files/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {
namespace {

Standing Described(const struct stat& status)
{
    Standing standing;
    standing.permissions = status.st_mode & 0777;
    standing.size_bytes = static_cast<std::uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode)) {
        standing.kind = Kind::Regular;
    } else if (S_ISDIR(status.st_mode)) {
        standing.kind = Kind::Directory;
    } else if (S_ISLNK(status.st_mode)) {
        standing.kind = Kind::Link;
    } else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        standing.kind = Kind::Stream;
    } else {
        standing.kind = Kind::Other;
    }
    return standing;
}

Standing Looked(int result, const struct stat& status)
{
    if (result == 0) {
        return Described(status);
    }
    return {.kind = Kind::Missing, .error_number = errno == ENOENT ? 0 : errno};
}

}  // namespace

Standing StandingAt(const std::string& path)
{
    struct stat status {};
    const int result = lstat(path.c_str(), &status);
    return Looked(result, status);
}

Standing LedToBy(const std::string& path)
{
    struct stat status {};
    const int result = stat(path.c_str(), &status);
    return Looked(result, status);
}

int WriteRefusal(const std::string& path)
{
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int OpenForReading(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

Standing StandingOf(int fd)
{
    struct stat status {};
    const int result = fstat(fd, &status);
    return Looked(result, status);
}

long ReadSome(int fd, void* into, std::size_t bytes)
{
    return read(fd, into, bytes);
}

void CloseDescriptor(int fd)
{
    close(fd);
}

std::FILE* OpenStreamForWriting(const std::string& path)
{
    // O_NONBLOCK for the open only: the writes that follow block as usual, so that a slow pipe
    // loses nothing.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* file =
        flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        const int error_number = errno;
        close(fd);
        errno = error_number;
    }
    return file;
}

std::FILE* OpenCopyOfDescriptor(int fd)
{
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (file == nullptr && copy >= 0) {
        const int error_number = errno;
        close(copy);
        errno = error_number;
    }
    return file;
}

std::FILE* CreateNewFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int error_number = errno;
        close(fd);
        unlink(path.c_str());
        errno = error_number;
    }
    return file;
}

int SetPermissions(std::FILE* file, unsigned permissions)
{
    return fchmod(fileno(file), permissions) == 0 ? 0 : errno;
}

int SyncToDisk(std::FILE* file)
{
    return fdatasync(fileno(file)) == 0 ? 0 : errno;
}

bool Seekable(std::FILE* file)
{
    return lseek(fileno(file), 0, SEEK_CUR) >= 0;
}

int ReplaceWith(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void RemoveFile(const std::string& path)
{
    unlink(path.c_str());
}

}  // namespace files
