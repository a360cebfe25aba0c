#pragma once

// The command line of mag-pack, which mag-preview shares: `mag-pack preview` and `mag-pack
// export` hand their whole command line on to mag-preview, the program that draws the screens.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packer/issue_folder.h"

namespace packer {

enum class Command { Check, Build, Preview, Export, New, Palette };

struct PackerCommand {
    Command command = Command::Check;
    std::filesystem::path folder;
    // build: the C++ file or the packed issue file to write; preview, export: the folder;
    // palette: the folder of the paint programs' palettes
    std::filesystem::path output;
    PictureFiles pictures;
};

inline constexpr std::string_view kPackerUsage =
    "Usage: mag-pack check DIR [--background FILE] [--end FILE]\n"
    "       mag-pack preview DIR OUT [--background FILE] [--end FILE]\n"
    "       mag-pack export DIR OUT [--background FILE] [--end FILE]\n"
    "       mag-pack build DIR -o FILE.cpp|FILE [--background FILE] [--end FILE]\n"
    "       mag-pack new DIR\n"
    "       mag-pack palette DIR OUT\n";

// Nothing when the arguments (without the program's name) are not one of the usage's lines, or
// give an option twice.
std::optional<PackerCommand> ParsePackerCommand(const std::vector<std::string>& arguments);

// Why the command's output may not be written: it is one of the pictures it reads, or lies
// inside the issue folder (a C++ file over titles.txt, pictures among the articles).
std::optional<std::string> OutputOverInput(const PackerCommand& command);

}  // namespace packer
