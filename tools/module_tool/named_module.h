#pragma once

// The module a music tool is given on its command line, read and loaded into the tool's engine,
// or one line on standard error that says why not: "PROGRAM: cannot read NAME: REASON" or
// "PROGRAM: NAME refused, code N", N being the player's load result.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "music/engine.h"

namespace module_tool {

// What a tool makes of the file's bytes before they are loaded; nothing refuses them as
// damaged.
using Prepare =
    std::function<std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t> bytes)>;

// True once `engine` holds the module.
bool LoadNamedModule(const char* program, const char* name, music::Engine& engine,
                     const Prepare& prepare = {});

}  // namespace module_tool
