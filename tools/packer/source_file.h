#pragma once

// An issue folder's text files, read whole and taken apart into lines.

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

// Nothing, with an error, when the file cannot be read.
std::optional<SourceFile> ReadSourceFile(const std::filesystem::path& folder,
                                         const std::string& name, Diagnostics& diagnostics);

// The file's bytes in whole, for binary files.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The lines of a text, without their line ends (LF, CR LF or a lone CR). A last line without a
// line end is a line too; `ended` says whether the text's last line had one.
std::vector<std::string_view> SplitLines(std::string_view text, bool* ended = nullptr);

}  // namespace packer
