#pragma once

// What the archive says of the music: the module's own name, its channels and orders,
// and how long it plays before it comes round to where it began again. The module is the one
// the reader plays, as the issue folder's reading gives it (PackedIssue::module): the folder's
// LANTERN.MOD, or the one composed from music/lantern.txt as the build composes it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace packer {

struct ModuleFacts {
    std::string file = "LANTERN.MOD";
    std::string name;  // the module's title, its first 20 bytes, as UTF-8
    int channels = 0;
    int orders = 0;
    std::size_t bytes = 0;
    // Once through the song, from its start until it jumps back or ends; nothing when it plays
    // on for over an hour without either.
    std::optional<double> seconds;
};

// Nothing when the player refuses the module, which a folder that reads never has.
std::optional<ModuleFacts> FactsOfModule(std::span<const std::uint8_t> bytes);

}  // namespace packer
