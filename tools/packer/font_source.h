#pragma once

// font.txt: the issue's 8x16 font, 256 glyphs in code page 437 order. Each glyph is a line
// `0xNN name` (its code in two hex digits, then anything that names it) followed by 16 rows of
// 8 characters, `#` for a pixel of the character and `.` for none; row 0 is the top, the
// leftmost character is bit 7. Lines starting with `#` (a `#` followed by a space or nothing)
// are comments outside glyphs; blank lines are allowed between glyphs.

#include <array>
#include <cstdint>
#include <optional>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

using FontBytes = std::array<std::uint8_t, issue::kFontBytes>;

std::optional<FontBytes> ParseFont(const SourceFile& file, Diagnostics& diagnostics);

}  // namespace packer
