#pragma once

// The issue's font as a TrueType font, for the archive's pages: every glyph of the 8x16 bitmap
// drawn as its pixels, each run of lit pixels a rectangle of the outline, so that a browser
// shows the letters, lines and blocks of the reader's screen at any size. The font is
// monospaced: a cell is half an em wide and one em high, so at 16 pixels to the em a pixel of
// the bitmap is a pixel of the page, and lines set one em apart join as they do on the screen.
// Glyph n is byte n of the code page; the character map takes each character of code page 437
// (platform::CodePointOf437) to its byte's glyph.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "issue/issue.h"

namespace packer {

inline constexpr int kFontUnitsPerPixel = 64;
inline constexpr int kFontUnitsPerEm = 16 * kFontUnitsPerPixel;
// The baseline lies four pixel rows above the cell's bottom, below the letters of the font.
inline constexpr int kFontDescentPixels = 4;

// The font file; `family` names it in its name table.
std::vector<std::uint8_t> TrueTypeFont(std::span<const std::uint8_t, issue::kFontBytes> font,
                                       const std::string& family);

}  // namespace packer
