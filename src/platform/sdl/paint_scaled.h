#pragma once

// The colour indices turned into 32-bit pixels, each index a square of `factor` by `factor`
// pixels: the pass over the picture that every frame of a fade costs when the window is drawn
// on the processor. A fade step changes some of the 16 colours, and in the screens the
// pixels of those are about a third of the screen, so a target that still holds the picture
// gets only the spans of indices that use a changed colour written anew.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc/display.h"

namespace platform::sdl {

// Indices per span; at the factor of 2 a span is one 64-byte cache line of each pixel row.
constexpr int kSpanIndices = 8;

// For each span of `image`, row by row, the colours it uses: bit i for colour i, which the low
// four bits of an index select. The last span of a row is short when the width is no multiple
// of kSpanIndices.
void FindSpanColours(const IndexImage& image, std::vector<std::uint16_t>& span_colours);

struct PixelTarget {
    // Where the picture's top left pixel goes; rows are `pitch_bytes` apart.
    std::uint8_t* pixels = nullptr;
    std::ptrdiff_t pitch_bytes = 0;
    int factor = 1;
    // The pixels are read next by the display server, not by this process: they are written
    // past the processor's cache where it can.
    bool shown_by_server = false;
};

// Writes the spans of `image` that use a colour in `changed` (bits as in FindSpanColours)
// through `colours` into `target`: image.height * factor rows, each of image.width * factor
// pixels of four bytes. `span_colours` is FindSpanColours of `image`. The other pixels, and
// the bytes of a row past its pixels, are left as they are.
void PaintScaled(const IndexImage& image, std::span<const std::uint16_t> span_colours,
                 std::uint16_t changed, const std::array<std::uint32_t, 16>& colours,
                 const PixelTarget& target);

}  // namespace platform::sdl
