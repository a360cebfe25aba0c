#pragma once

// A file a program writes: a trace, a screenshot, a WAV file, the packed issue. Every write, the
// flush and the close are checked, and the first failure is kept with the system's reason, so
// that a full disk or /dev/full is said and not taken for success. Opening never blocks: a FIFO
// with no reader is refused at once.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace files {

class OutputFile {
public:
    OutputFile() = default;
    // Closes the file if it is still open; a failure then is not reported (the run is ending
    // for another reason already).
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates `path`, or empties it. False when it cannot be opened: Error() says why.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // A write has failed already, and Error() says why.
    bool Failed() const { return error_number_ != 0; }

    // Appends `bytes`. False once any write has failed; nothing is written after that.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);

    // Whether the file can be written again at an earlier offset (a pipe cannot).
    bool Seekable() const;
    // Goes to `offset` bytes from the start for the writes that follow; false as Write.
    bool SeekTo(long offset);

    // Writes out what is buffered and closes the file: false when that or anything before it
    // failed.
    bool Close();

    // "PATH: REASON" for the first failure.
    std::string Error() const;

private:
    bool Fail(int error_number);

    std::FILE* file_ = nullptr;
    std::string path_;
    int error_number_ = 0;  // of the first failure; 0 while none has happened
};

}  // namespace files
