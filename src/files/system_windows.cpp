#include "files/system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

namespace files {
namespace {

// Windows' own paths are UTF-16; ours are UTF-8. A path that is not UTF-8 names no file.
std::wstring Wide(const std::string& path)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), length);
    return wide;
}

Standing Described(const struct _stat64& status)
{
    Standing standing;
    // Windows keeps a read-only bit, no owner's, group's and others' bits.
    standing.permissions = 0666;
    standing.size_bytes = static_cast<std::uint64_t>(status.st_size);
    if ((status.st_mode & _S_IFMT) == _S_IFREG) {
        standing.kind = Kind::Regular;
    } else if ((status.st_mode & _S_IFMT) == _S_IFDIR) {
        standing.kind = Kind::Directory;
    } else if ((status.st_mode & _S_IFMT) == _S_IFCHR || (status.st_mode & _S_IFMT) == _S_IFIFO) {
        standing.kind = Kind::Stream;
    } else {
        standing.kind = Kind::Other;
    }
    return standing;
}

Standing Looked(int result, const struct _stat64& status)
{
    if (result == 0) {
        return Described(status);
    }
    return {.kind = Kind::Missing, .error_number = errno == ENOENT ? 0 : errno};
}

int ErrnoOf(DWORD error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

}  // namespace

Standing StandingAt(const std::string& path)
{
    // A symbolic link or a junction is a reparse point; _wstat64 would follow it.
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return {.kind = Kind::Link};
    }
    return LedToBy(path);
}

Standing LedToBy(const std::string& path)
{
    struct _stat64 status {};
    const int result = _wstat64(Wide(path).c_str(), &status);
    return Looked(result, status);
}

int WriteRefusal(const std::string& path)
{
    constexpr int kWrite = 2;
    return _waccess(Wide(path).c_str(), kWrite) == 0 ? 0 : errno;
}

int OpenForReading(const std::string& path)
{
    return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

Standing StandingOf(int fd)
{
    struct _stat64 status {};
    const int result = _fstat64(fd, &status);
    return Looked(result, status);
}

long ReadSome(int fd, void* into, std::size_t bytes)
{
    return _read(fd, into, static_cast<unsigned>(bytes));
}

void CloseDescriptor(int fd)
{
    _close(fd);
}

std::FILE* OpenStreamForWriting(const std::string& path)
{
    return _wfopen(Wide(path).c_str(), L"wb");
}

std::FILE* OpenCopyOfDescriptor(int fd)
{
    const int copy = _dup(fd);
    std::FILE* file = copy >= 0 ? _fdopen(copy, "wb") : nullptr;
    if (file == nullptr && copy >= 0) {
        const int error_number = errno;
        _close(copy);
        errno = error_number;
    }
    return file;
}

std::FILE* CreateNewFile(const std::string& path)
{
    const int fd =
        _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        const int error_number = errno;
        _close(fd);
        RemoveFile(path);
        errno = error_number;
    }
    return file;
}

int SetPermissions(std::FILE* file, unsigned permissions)
{
    // A file replaced was writable (WriteRefusal), which is all Windows keeps of it.
    static_cast<void>(file);
    static_cast<void>(permissions);
    return 0;
}

int SyncToDisk(std::FILE* file)
{
    return _commit(_fileno(file)) == 0 ? 0 : errno;
}

bool Seekable(std::FILE* file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return GetFileType(handle) == FILE_TYPE_DISK;
}

int ReplaceWith(const std::string& from, const std::string& to)
{
    // rename() on Windows refuses a target that exists.
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
               ? 0
               : ErrnoOf(GetLastError());
}

void RemoveFile(const std::string& path)
{
    _wunlink(Wide(path).c_str());
}

}  // namespace files
