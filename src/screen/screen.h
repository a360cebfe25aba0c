#pragma once

// The screen as the reader uses it: 640x480 pixels of 4-bit colour indices in the 16-colour
// mode, written in byte columns of eight pixels through one masked write. The model keeps the
// mode's four bit planes, so one masked write touches four bytes, as the VGA's write mode 2
// does: bit p of the colour goes to plane p of each pixel the mask selects, combined with what
// the pixel held by the current drawing mode.
//
// A ScreenOffset is y * 80 + x / 8 and addresses a byte column; bit 7 of a mask is its leftmost
// pixel. +80 is one pixel row lower, +1280 one 16-row text line lower.

#include <cstdint>

#include "platform/platform.h"

namespace screen {

using ScreenOffset = std::uint16_t;

inline constexpr ScreenOffset kScreenBytes = platform::kPlaneBytes;  // offsets 0 to 38,399

enum class DrawMode { Replace, Xor };

// Switches to 640x480 with 16 colours; every pixel becomes colour 0, and the display shows the
// mode's default colours until the first SetPalette.
void SetGraphicsMode();
// Switches back to the 80x25 text mode.
void SetTextMode();

// Selects masked colour-index writes, the one kind of write this model has, in Replace mode.
void ResetDrawing();
void SetDrawMode(DrawMode mode);

// For each pixel of the byte column at `at` whose bit is set in `mask`: in Replace mode it
// becomes `colour`, in Xor mode its old index XOR `colour`. Only the low four bits of the colour
// count. Offsets beyond the screen change nothing that is shown, so they are not written.
void WriteMasked(ScreenOffset at, std::uint8_t mask, std::uint8_t colour);

// The colour index of pixel (x, y), for tests and tools that look at the screen.
std::uint8_t PixelAt(int x, int y);

// The video memory the display shows.
const platform::VideoMemory& Memory();

}  // namespace screen
