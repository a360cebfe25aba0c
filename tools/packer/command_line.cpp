#include "packer/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

namespace packer {
namespace {

constexpr std::array<std::pair<std::string_view, Command>, 5> kCommands = {{
    {"check", Command::Check},
    {"build", Command::Build},
    {"preview", Command::Preview},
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
    command.folder = arguments[1];
    if (command.command == Command::New) {
        return arguments.size() == 2 && !arguments[1].starts_with("-") ? std::optional(command)
                                                                       : std::nullopt;
    }
    std::size_t i = 2;
    if (command.command == Command::Palette) {
        if (arguments.size() != 3 || arguments[2].starts_with("-")) {
            return std::nullopt;
        }
        command.output = arguments[2];
        return command;
    }
    if (command.command == Command::Preview) {
        if (arguments.size() < 3 || arguments[2].starts_with("-")) {
            return std::nullopt;
        }
        command.output = arguments[i++];
    }
    for (; i < arguments.size(); i += 2) {
        if (i + 1 == arguments.size()) {
            return std::nullopt;
        }
        const std::string& option = arguments[i];
        const std::string& value = arguments[i + 1];
        if (option == "-o" && command.command == Command::Build) {
            command.output = value;
        } else if (option == "--background") {
            command.pictures.background = value;
        } else if (option == "--end") {
            command.pictures.end = value;
        } else {
            return std::nullopt;
        }
    }
    if (command.command == Command::Build && command.output.empty()) {
        return std::nullopt;
    }
    return command;
}

}  // namespace packer
