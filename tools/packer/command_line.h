#pragma once

// The command line of mag-pack, which mag-preview shares: `mag-pack preview` hands its whole
// command line on to mag-preview, the program that draws the screens.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packer/issue_folder.h"

namespace packer {

enum class Command { Check, Build, Preview, New, Palette };

struct PackerCommand {
    Command command = Command::Check;
    std::filesystem::path folder;
    // build: the C++ file or the packed issue file to write; preview: the folder of pictures;
    // palette: the folder of the paint programs' palettes
    std::filesystem::path output;
    PictureFiles pictures;
};

inline constexpr std::string_view kPackerUsage =
    "Usage: mag-pack check DIR [--background FILE] [--end FILE]\n"
    "       mag-pack preview DIR OUT [--background FILE] [--end FILE]\n"
    "       mag-pack build DIR -o FILE.cpp|FILE [--background FILE] [--end FILE]\n"
    "       mag-pack new DIR\n"
    "       mag-pack palette DIR OUT\n";

// Nothing when the arguments (without the program's name) are not one of the usage's lines.
std::optional<PackerCommand> ParsePackerCommand(const std::vector<std::string>& arguments);

}  // namespace packer
