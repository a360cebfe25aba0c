#include "files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/system.h"

namespace files {
namespace {

constexpr std::size_t kReadChunkBytes = 65'536;

InputFile Failure(InputError error, std::string reason)
{
    InputFile failed;
    failed.error = error;
    failed.reason = std::move(reason);
    return failed;
}

// Reads until the end of the file or until `limit_bytes` and one more are in: the one more is
// how a file longer than the limit is told from one exactly that long.
InputFile ReadOpen(int fd, std::size_t limit_bytes, std::size_t size_hint)
{
    InputFile read;
    read.bytes.reserve(std::min(size_hint, limit_bytes + 1));
    std::vector<std::uint8_t> chunk(kReadChunkBytes);
    while (read.bytes.size() <= limit_bytes) {
        const std::size_t want = std::min(chunk.size(), limit_bytes + 1 - read.bytes.size());
        const long got = ReadSome(fd, chunk.data(), want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Failure(InputError::ReadFailed, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        read.bytes.insert(read.bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    if (read.bytes.size() > limit_bytes) {
        read.bytes.resize(limit_bytes);
        read.cut = true;
    }
    return read;
}

}  // namespace

InputFile ReadInputFile(const char* path, std::size_t limit_bytes)
{
    const int fd = OpenForReading(path);
    if (fd < 0) {
        return Failure(InputError::CannotOpen, std::strerror(errno));
    }
    const Standing standing = StandingOf(fd);
    InputFile read;
    if (standing.error_number != 0) {
        read = Failure(InputError::ReadFailed, std::strerror(standing.error_number));
    } else if (standing.kind == Kind::Directory) {
        read = Failure(InputError::NotRegular, "a directory, not a file");
    } else if (standing.kind != Kind::Regular) {
        read = Failure(InputError::NotRegular, "not a regular file");
    } else {
        read = ReadOpen(fd, limit_bytes, static_cast<std::size_t>(standing.size_bytes));
    }
    CloseDescriptor(fd);
    return read;
}

}  // namespace files
