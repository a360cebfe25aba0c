#include "packer/command_line.h"
#include "files/utf8_path.h"

#include <algorithm>
#include <array>
#include <utility>

#include "files/output_place.h"

namespace packer {
namespace {

constexpr std::array<std::pair<std::string_view, Command>, 6> kCommands = {{
    {"check", Command::Check},
    {"build", Command::Build},
    {"preview", Command::Preview},
    {"export", Command::Export},
    {"new", Command::New},
    {"palette", Command::Palette},
}};

}  // namespace

std::optional<PackerCommand> ParsePackerCommand(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    PackerCommand command;
    const auto* known = std::find_if(kCommands.begin(), kCommands.end(), [&](const auto& entry) {
        return entry.first == arguments[0];
    });
    if (known == kCommands.end()) {
        return std::nullopt;
    }
    command.command = known->second;
    if (arguments[1].starts_with("-")) {
        return std::nullopt;
    }
    command.folder = files::PathOf(arguments[1]);
    if (command.command == Command::New) {
        return arguments.size() == 2 && !arguments[1].starts_with("-") ? std::optional(command)
                                                                       : std::nullopt;
    }
    std::size_t i = 2;
    if (command.command == Command::Palette) {
        if (arguments.size() != 3 || arguments[2].starts_with("-")) {
            return std::nullopt;
        }
        command.output = files::PathOf(arguments[2]);
        return command;
    }
    if (command.command == Command::Preview || command.command == Command::Export) {
        if (arguments.size() < 3 || arguments[2].starts_with("-")) {
            return std::nullopt;
        }
        command.output = files::PathOf(arguments[i++]);
    }
    for (; i < arguments.size(); i += 2) {
        if (i + 1 == arguments.size()) {
            return std::nullopt;
        }
        const std::string& option = arguments[i];
        std::filesystem::path* value = nullptr;
        if (option == "-o" && command.command == Command::Build) {
            value = &command.output;
        } else if (option == "--background") {
            value = &command.pictures.background;
        } else if (option == "--end") {
            value = &command.pictures.end;
        }
        // A second one would silently win over the first.
        if (value == nullptr || !value->empty() || arguments[i + 1].empty()) {
            return std::nullopt;
        }
        *value = files::PathOf(arguments[i + 1]);
    }
    if (command.command == Command::Build && command.output.empty()) {
        return std::nullopt;
    }
    return command;
}

std::optional<std::string> OutputOverInput(const PackerCommand& command)
{
    std::vector<std::string> pictures;
    for (const std::filesystem::path& picture :
         {command.pictures.background, command.pictures.end}) {
        if (!picture.empty()) {
            pictures.push_back(files::Utf8Of(picture));
        }
    }
    const std::string folder = files::Utf8Of(command.folder);
    return files::OutputOverInput(files::Utf8Of(command.output),
                                  {.files = pictures, .folders = {&folder, 1}});
}

}  // namespace packer
