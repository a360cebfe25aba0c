#pragma once

// An issue folder's files, read whole and the texts taken apart into lines. Every file is read
// through one bounded reader: a regular file only, never blocking on a FIFO, and at most the
// size its kind may have, so that a link to /dev/zero or a file of gigabytes costs no more than
// the largest file that could be sound. A file that cannot be read is said as
// `FILE: error: cannot read: REASON`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packer/diagnostics.h"

namespace packer {

struct SourceFile {
    std::string name;  // as diagnostics name it: the path inside the issue folder
    std::string text;
};

// What a file is, for the most it may hold.
enum class FileKind {
    Text,     // 1 MiB: the longest article is a few tens of KiB
    Picture,  // 16 MiB: a 640x480 picture of 32-bit pixels, uncompressed, is 1.2 MiB
};

// Whether the file `name` of `folder` is in the folder once its links are followed; false, with
// an error, for a link that leads outside it (a key file packed as an article). Links inside
// the folder are followed.
bool InsideTheFolder(const std::filesystem::path& folder, const std::string& name,
                     Diagnostics& diagnostics);

// Nothing, with an error, when the text cannot be read, lies outside the folder or is UTF-16. A
// UTF-8 byte-order mark at its start is dropped.
std::optional<SourceFile> ReadSourceFile(const std::filesystem::path& folder,
                                         const std::string& name, Diagnostics& diagnostics);

// The file's bytes in whole; nothing, with an error under `name`, when they cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, const std::string& name,
                                         FileKind kind, Diagnostics& diagnostics);

// The lines of a text, without their line ends (LF, CR LF or a lone CR). A last line without a
// line end is a line too; `ended` says whether the text's last line had one.
std::vector<std::string_view> SplitLines(std::string_view text, bool* ended = nullptr);

}  // namespace packer
