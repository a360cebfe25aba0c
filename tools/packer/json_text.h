#pragma once

// Text put into a JSON file as a string.

#include <string>
#include <string_view>

namespace packer {

// `text`, UTF-8, as a quoted JSON string: " and \ escaped, and every control byte as \u00XX.
std::string JsonString(std::string_view text);

}  // namespace packer
