#pragma once

// A file from outside, read whole into memory. Only a regular file is read: a directory, a FIFO,
// a device or a socket is refused by name, and opening never blocks (a FIFO without a writer
// would wait for ever). At most a given number of bytes is read, so that a link to /dev/zero or
// a file of gigabytes costs no more memory than the largest file its kind may be.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

enum class InputError {
    None,
    CannotOpen,  // nothing of that name, or no permission
    NotRegular,  // a directory, FIFO, device or socket
    ReadFailed,  // a read failed after the open
};

struct InputFile {
    std::vector<std::uint8_t> bytes;
    // The file holds more than the bytes read: its first `limit_bytes` are all there is here.
    bool cut = false;
    InputError error = InputError::None;
    std::string reason;  // what went wrong, as the system says it
};

// Reads at most `limit_bytes` of the file at `path`.
InputFile ReadInputFile(const char* path, std::size_t limit_bytes);

}  // namespace files
