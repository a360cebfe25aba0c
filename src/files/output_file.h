#pragma once

// A file a program writes: a trace, a screenshot, a WAV file, the packed issue. Every write, the
// flush and the close are checked, and the first failure is kept with the system's reason, so
// that a full disk or /dev/full is said and not taken for success.
//
// An output is whole or untouched. A file is written to a temporary beside it (same folder, a
// name claimed with O_EXCL) and renamed over the path only once every byte is written and on
// the disk; on any failure, or when the object goes before Close, the temporary is removed and
// whatever stood at the path is left as it was. Nothing but that temporary is ever deleted.
//
// What may stand at the path:
//   nothing, or a regular file the user may write: replaced whole (keeping its permissions);
//   a terminal, pipe, socket or character device (/dev/null, /dev/stdout on a terminal): a
//     stream, written in place, since it cannot be renamed over; opening it never blocks, so a
//     FIFO with no reader is refused at once;
//   /dev/stdout, /dev/stderr, /dev/fd/N: the process's own descriptor, whatever the shell
//     opened for it, written through a copy of the descriptor;
//   a folder, a read-only file: refused, left alone;
//   a link: refused unless it leads to a stream as above, so that no file is written through
//     a link planted in an output folder and no link is deleted.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace files {

class OutputFile {
public:
    OutputFile() = default;
    // Removes the temporary of a file not closed, leaving the path as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts writing `path`. False when it cannot be written: Error() says why.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // A write has failed already, and Error() says why.
    bool Failed() const { return !reason_.empty(); }

    // Appends `bytes`. False once any write has failed; nothing is written after that.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);

    // Whether the file can be written again at an earlier offset (a pipe cannot).
    bool Seekable() const;
    // Goes to `offset` bytes from the start for the writes that follow; false as Write.
    bool SeekTo(long offset);

    // Writes out what is buffered, closes the file and puts it in place: false, with the path
    // left as it was, when that or anything before it failed.
    bool Close();

    // Closes the file without putting it in place: the path stays as it was.
    void Abandon();

    // "PATH: REASON" for the first failure.
    std::string Error() const;

private:
    bool Fail(int error_number);
    bool Fail(std::string reason);
    bool OpenStream();
    bool OpenTemporary(unsigned permissions);
    void RemoveTemporary();

    std::FILE* file_ = nullptr;
    std::string path_;
    // Where the bytes go until Close; empty for a stream, which is written in place.
    std::string temporary_;
    std::string reason_;  // of the first failure; empty while none has happened
};

}  // namespace files
