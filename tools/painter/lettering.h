// The lettering of the pictures, drawn from small bitmaps of our own and blown up with smoothed
// diagonals, the way logos were drawn on a grid of big pixels.
#pragma once

#include <string_view>

#include "painter/canvas.h"

namespace painter {

// Width of one letter of `Letters` in grid cells, and its height.
inline constexpr int kLetterCells = 7;
inline constexpr int kLetterRows = 9;

// The pixels of `text` in the logo's letters, each grid cell `cell` pixels square, the top left
// of the first letter at `origin`, one empty cell between letters. Knows the letters and the
// digit that the pictures spell, and the space.
Mask Letters(std::string_view text, Point origin, int cell);

// The width in pixels that `Letters` gives `text`.
int LettersWidth(std::string_view text, int cell);

}  // namespace painter
