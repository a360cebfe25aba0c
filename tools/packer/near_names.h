#pragma once

// "Did you mean": the known name nearest a name that is not known, for the messages of a file
// that names things (a key, a palette, a file of the folder).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace packer {

// The letters that must change, be added or go to turn `a` into `b`, case aside.
int EditDistance(std::string_view a, std::string_view b);

// The name of `known` nearest `name`, if one is near enough to be what was meant: at most two
// edits away, and fewer than half of the name's letters.
std::optional<std::string> NearestName(std::string_view name,
                                       std::span<const std::string_view> known);

}  // namespace packer
