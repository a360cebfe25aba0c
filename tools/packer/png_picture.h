#pragma once

// A picture that comes as a PNG, as any paint program writes one: of any colour type, depth or
// interlacing. The screen shows colour indices, so every pixel's colour must be one of the 16
// colours of the palette the picture is shown through, as the screen shows them: each 6-bit
// component widened to 8 bits as (c << 2) | (c >> 4). Transparency and gamma are not looked at:
// the file's numbers are taken as they stand, so that what a paint program's colour picker says
// is what is matched.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "pcx/pcx.h"

namespace packer {

// 8-bit red, green and blue, three bytes a pixel, row by row.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // empty unless the picture is 640x480
};

// Whether the file begins with the PNG signature.
bool IsPng(std::span<const std::uint8_t> file);

// The picture's size and, when it is the screen's size, its pixels; nothing, with the one-line
// reason in `error`, when the file is not a PNG that can be read.
std::optional<RgbPicture> ReadPng(std::span<const std::uint8_t> file, std::string& error);

// Each pixel as the index of its colour in `palette`. Where the palette shows one colour under
// several indices, the first of them in `preference` is taken (all 16 indices, in the order the
// picture's role favours). An 8-bit component matches the palette's 0 to 63 by its six high
// bits, as the DAC takes it. A colour that is not in the palette is refused, at the first pixel
// that has it with the palette's nearest colour, one error for each such colour up to eight.
std::optional<pcx::Image> MatchColours(const RgbPicture& picture, const issue::Palette& palette,
                                       std::span<const std::uint8_t, 16> preference,
                                       const std::string& name, const std::string& palette_name,
                                       Diagnostics& diagnostics);

}  // namespace packer
