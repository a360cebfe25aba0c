#pragma once

// Text from outside (a file's bytes, a name or a value on the command line) as it is shown on
// a terminal: a byte the terminal would act on (a control, a C1 control, a byte that is no
// UTF-8) is written \xNN, and a text longer than a message can carry is cut, saying so.

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

// The most bytes of one outside text that a message quotes.
inline constexpr std::size_t kMostShownBytes = 200;

// `text` with control bytes (tab and newline too), C1 controls and bytes that are no UTF-8 as
// \xNN; valid UTF-8 is kept as it is.
std::string Escaped(std::string_view text);

// Escaped, and past kMostShownBytes cut at a character's start with "... (N bytes)".
std::string Shown(std::string_view text);

}  // namespace files
