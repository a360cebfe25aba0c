#pragma once

// Text on the graphics screen: 8x16 glyphs from the font at byte columns, and numbers of
// three digits. A glyph has no background: each of its 16 row bytes is the mask of one masked
// write, so only the character's own pixels are written, in the current drawing mode.

#include <cstdint>

#include "screen/screen.h"

namespace screen {

// Draws the glyph of `code` with its top row at `at` and the 15 rows below, in `colour`.
void DrawGlyph(std::uint8_t code, ScreenOffset at, std::uint8_t colour);

// Draws `value` as three decimal digits with leading zeros at `at`, at + 1 and at + 2, and
// returns at + 2, the offset of the last digit.
ScreenOffset DrawNumber(std::uint8_t value, ScreenOffset at, std::uint8_t colour);

}  // namespace screen
