/*
 * Wraps a C stream so that the first error sticks. Open prepares the descriptor and hands it to
 * the stream, Write and SeekTo refuse to work once an error is kept, and Close gives the verdict
 * on the whole run of calls. The failing steps go through Fail, which records the system's error
 * number for Error to turn into text.
 */
#include "files/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

OutputFile::~OutputFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool OutputFile::Open(const std::string& path)
{
    path_ = path;
    error_number_ = 0;
    // O_NONBLOCK for the open only: a FIFO without a reader then fails with ENXIO instead of
    // waiting; the writes that follow block as usual, so that a slow pipe loses nothing.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Fail(errno);
    }
    const int flags = fcntl(fd, F_GETFL);
    // Only the one flag is taken out; the others are set back as they were read.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Saved first, because close may overwrite errno.
        const int error_number = errno;
        close(fd);
        return Fail(error_number);
    }
    // From here the stream owns the descriptor, and fclose closes both.
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error_number = errno;
        close(fd);
        return Fail(error_number);
    }
    return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes)
{
    if (file_ == nullptr || error_number_ != 0) {
        return false;
    }
    // Cleared so that a short write which sets no errno is not blamed on an older error.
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
    // Moving by 0 from the current place changes nothing; it only asks, and a pipe answers with
    // -1.
    return file_ != nullptr && lseek(fileno(file_), 0, SEEK_CUR) >= 0;
}

bool OutputFile::SeekTo(long offset)
{
    if (file_ == nullptr || error_number_ != 0) {
        return false;
    }
    // fseek first writes out what is buffered, so a full disk can show up here too.
    if (std::fseek(file_, offset, SEEK_SET) != 0) {
        return Fail(errno);
    }
    return true;
}

bool OutputFile::Close()
{
    if (file_ == nullptr) {
        // A second Close repeats the earlier verdict.
        return error_number_ == 0;
    }
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    const int flush_error = errno;
    // Closed even after a failed flush, so that the descriptor is released.
    const bool closed = std::fclose(file_) == 0;
    const int close_error = errno;
    file_ = nullptr;
    if (!flushed) {
        Fail(flush_error);
    } else if (!closed) {
        Fail(close_error);
    }
    return error_number_ == 0;
}

std::string OutputFile::Error() const
{
    return path_ + ": " + std::strerror(error_number_);
}

bool OutputFile::Fail(int error_number)
{
    // Later errors are dropped, as they often only follow from the first.
    if (error_number_ == 0) {
        // A short write that left errno alone still lost bytes.
        error_number_ = error_number != 0 ? error_number : EIO;
    }
    return false;
}

}  // namespace files
