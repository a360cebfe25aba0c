#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "issue/issue.h"
#include "painter/end_picture.h"

namespace {

constexpr std::uint8_t kInk = 2;
constexpr std::uint8_t kGround = 3;

// WCAG's relative luminance of a colour of the end palette, as the screen widens its 6-bit
// components to 8.
double Luminance(const issue::Palette& palette, std::size_t colour)
{
    std::array<double, 3> linear{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int c = palette[colour * 3 + i];
        const double v = ((c << 2) | (c >> 4)) / 255.0;
        linear[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Ink and ground are too close to tell apart on a screen: whatever else the picture paints is
// the light that shows the emblem, and each of its colours must stand out from the ground.
TEST(EndPicture, ShowsItsEmblemInLightThatStandsOutFromTheGround)
{
    const issue::Palette& palette = issue::Packed().palettes->end;
    const pcx::Image picture = painter::PaintEndPicture();
    std::array<std::size_t, 16> count{};
    for (const std::uint8_t colour : picture.pixels) {
        ++count[colour];
    }
    std::size_t lit = 0;
    for (std::size_t colour = 0; colour < count.size(); ++colour) {
        if (count[colour] == 0 || colour == kInk || colour == kGround) {
            continue;
        }
        lit += count[colour];
        EXPECT_GE(Contrast(Luminance(palette, colour), Luminance(palette, kGround)), 3.0)
            << "colour " << colour << " on " << count[colour] << " pixels";
    }
    // The emblem stays ink on ground, the light only drawn over and around it.
    EXPECT_GT(count[kGround], count[kInk]);
    EXPECT_GT(count[kInk], lit);
    EXPECT_GT(lit, picture.pixels.size() / 200) << "too little light to see the emblem by";
}

}  // namespace
