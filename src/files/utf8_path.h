#pragma once

// Paths are UTF-8 strings in every program here, on every system; std::filesystem's own are
// UTF-16 on Windows, where its narrow conversions take the local code page instead.

#include <filesystem>
#include <string>
#include <string_view>

namespace files {

std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);

}  // namespace files
