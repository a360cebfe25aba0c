#pragma once

// The composer from text to module: reads the source, synthesises every instrument and lays
// out the module's bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modcompose/source.h"

namespace modcompose {

struct ComposeResult {
    std::vector<std::uint8_t> module;  // empty when the source has an error
    SourceError error;
};

ComposeResult Compose(std::string_view source);

// The error as compilers print theirs, "PATH:LINE: error: MESSAGE", so editors can jump to it.
std::string Describe(const SourceError& error, std::string_view path);

}  // namespace modcompose
