#pragma once

// The colour indices turned into 32-bit pixels, each index a square of `factor` by `factor`
// pixels: the one pass over the whole picture that every frame of a fade costs when the window
// is drawn on the processor.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display.h"

namespace platform::sdl {

// Writes `image` through `colours`, which the low four bits of each index select, into `out`:
// image.height * factor rows `pitch_bytes` apart, each of image.width * factor pixels of four
// bytes. The bytes of a row past its pixels are left as they are.
void PaintScaled(const IndexImage& image, const std::array<std::uint32_t, 16>& colours, int factor,
                 std::uint8_t* out, std::ptrdiff_t pitch_bytes);

}  // namespace platform::sdl
