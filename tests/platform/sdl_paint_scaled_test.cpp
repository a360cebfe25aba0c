#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/paint_scaled.h"

namespace {

using platform::IndexImage;
using platform::sdl::FindSpanColours;
using platform::sdl::PaintScaled;
using platform::sdl::PixelTarget;

using Colours = std::array<std::uint32_t, 16>;

// The byte the buffer starts as: a paint must leave the padding after each row and the bytes
// before the pixels so.
constexpr std::uint8_t kUntouched = 0xA5;
constexpr std::uint16_t kEveryColour = 0xFFFF;

// 21 wide, so that each row ends in a short span and a lone index of its own.
IndexImage TestImage()
{
    IndexImage image{21, 5, {}};
    std::uint32_t seed = 12345;
    for (int n = 0; n < image.width * image.height; ++n) {
        seed = seed * 1103515245u + 12345u;
        image.pixels.push_back(static_cast<std::uint8_t>(seed >> 16 & 0x0F));
    }
    return image;
}

Colours TestColours()
{
    Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i) * 0x00010203u;
    }
    return colours;
}

// A target buffer of the image at `scale`, its pixels starting `offset_bytes` into it. The
// rows are whole 16 bytes apart, with at least 16 bytes of padding.
struct Buffer {
    Buffer(const IndexImage& image, int scale, int offset_bytes)
        : factor(scale),
          offset(offset_bytes),
          pitch((image.width * scale * 4 + 31) / 16 * 16),
          bytes(static_cast<std::size_t>(offset + pitch * image.height * factor), kUntouched)
    {
    }
    PixelTarget Target(bool shown_by_server)
    {
        return {bytes.data() + offset, pitch, factor, shown_by_server};
    }
    // Empty when every pixel shows its index's colour and every other byte is untouched.
    std::string Mismatch(const IndexImage& image, const Colours& colours) const
    {
        for (int y = 0; y < image.height * factor; ++y) {
            const std::uint8_t* row = bytes.data() + offset + y * pitch;
            for (int x = 0; x < image.width * factor; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + x * 4, 4);
                const std::uint8_t index = image.pixels[(y / factor) * image.width + x / factor];
                if (pixel != colours[index]) {
                    return "pixel " + std::to_string(x) + "," + std::to_string(y);
                }
            }
            for (int n = image.width * factor * 4; n < pitch; ++n) {
                if (row[n] != kUntouched) {
                    return "padding of row " + std::to_string(y);
                }
            }
        }
        for (int n = 0; n < offset; ++n) {
            if (bytes[static_cast<std::size_t>(n)] != kUntouched) {
                return "a byte before the pixels";
            }
        }
        return {};
    }

    int factor;
    int offset;
    int pitch;
    std::vector<std::uint8_t> bytes;
};

struct Case {
    int factor;
    int offset_bytes;
    bool shown_by_server;
    const char* why;
};
constexpr Case kCases[] = {
    {1, 0, false, "1x, written through the cache"},
    {2, 0, false, "2x, written through the cache"},
    {3, 0, false, "3x, written through the cache"},
    {4, 0, false, "4x, written through the cache"},
    {5, 0, false, "5x, beyond the factors with tables"},
    {1, 0, true, "1x for the display server"},
    {2, 0, true, "2x for the display server"},
    {3, 0, true, "3x for the display server"},
    {4, 0, true, "4x for the display server"},
    {2, 4, true, "2x for the display server at an odd pixel: no streamed stores"},
    {3, 4, false, "3x at an odd pixel"},
};

TEST(SdlPaintScaled, EnlargesEveryIndexToASquareOfItsColour)
{
    const IndexImage image = TestImage();
    std::vector<std::uint16_t> span_colours;
    FindSpanColours(image, span_colours);
    const Colours colours = TestColours();
    for (const Case& c : kCases) {
        Buffer buffer(image, c.factor, c.offset_bytes);
        PaintScaled(image, span_colours, kEveryColour, colours, buffer.Target(c.shown_by_server));
        EXPECT_EQ(buffer.Mismatch(image, colours), "") << c.why;
    }
}

// A fade step paints only the spans that show a changed colour; the target must end as if it
// had been painted whole, whichever colour changed.
TEST(SdlPaintScaled, RepaintsWhatEachChangedColourShowsAsAWholePaintWould)
{
    const IndexImage image = TestImage();
    std::vector<std::uint16_t> span_colours;
    FindSpanColours(image, span_colours);
    const Colours before = TestColours();
    for (const Case& c : kCases) {
        for (std::size_t changed = 0; changed < before.size(); ++changed) {
            Buffer buffer(image, c.factor, c.offset_bytes);
            PaintScaled(image, span_colours, kEveryColour, before,
                        buffer.Target(c.shown_by_server));
            Colours after = before;
            after[changed] ^= 0x00FFFFFFu;
            PaintScaled(image, span_colours, static_cast<std::uint16_t>(1u << changed), after,
                        buffer.Target(c.shown_by_server));
            EXPECT_EQ(buffer.Mismatch(image, after), "") << c.why << ", colour " << changed;
        }
    }
}

}  // namespace
