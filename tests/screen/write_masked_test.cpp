/*
 * Writes to the eight pixels of one screen byte and reads them back one at a time. Paint lays down
 * known colours, WriteMasked changes some of them, and Column collects the result. The draw mode
 * is shared screen state: Paint switches it to Replace, so a test sets the mode it wants after
 * painting and puts Replace back at the end.
 */
#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/recording_backend.h"

namespace {

using screen::DrawMode;
using testing_support::FreshRecordingBackend;

// Fills the byte column at `at` with the colours of `pixels`, leftmost first.
void Paint(screen::ScreenOffset at, const std::array<std::uint8_t, 8>& pixels)
{
    screen::SetDrawMode(DrawMode::Replace);
    for (int x = 0; x < 8; ++x) {
        // Bit 7 is the leftmost pixel: x = 0 gives the mask 0x80 and x = 7 gives 0x01.
        screen::WriteMasked(at, static_cast<std::uint8_t>(0x80 >> x),
                            pixels[static_cast<std::size_t>(x)]);
    }
}

std::array<std::uint8_t, 8> Column(screen::ScreenOffset at)
{
    std::array<std::uint8_t, 8> pixels{};
    // A row is 80 bytes of eight pixels, so offset 8037 starts at x = 296, y = 100.
    const int x0 = 8 * (at % 80);
    const int y = at / 80;
    for (int x = 0; x < 8; ++x) {
        pixels[static_cast<std::size_t>(x)] = screen::PixelAt(x0 + x, y);
    }
    return pixels;
}

struct WriteCase {
    const char* what;
    DrawMode mode;
    std::uint8_t mask;
    std::uint8_t colour;
    std::array<std::uint8_t, 8> expected;
};

TEST(WriteMasked, WritesTheSelectedPixelsByTheDrawMode)
{
    FreshRecordingBackend();
    screen::SetGraphicsMode();
    const std::array<std::uint8_t, 8> before = {0, 1, 2, 3, 4, 5, 14, 15};
    // In the last case 0x0C selects pixels 4 and 5 and only the low four bits of 0x13 count, so 4
    // and 5 xor 3 become 7 and 6.
    const WriteCase cases[] = {
        {"mask 0 changes nothing", DrawMode::Replace, 0x00, 9, before},
        {"mask 0xFF writes all eight", DrawMode::Replace, 0xFF, 9, {9, 9, 9, 9, 9, 9, 9, 9}},
        {"bit 7 is the leftmost pixel", DrawMode::Replace, 0x81, 7, {7, 1, 2, 3, 4, 5, 14, 7}},
        {"only the low four bits count",
         DrawMode::Replace,
         0x10,
         0xFA,
         {0, 1, 2, 10, 4, 5, 14, 15}},
        {"xor with mask 0 changes nothing", DrawMode::Xor, 0x00, 8, before},
        {"xor flips the colour's bits", DrawMode::Xor, 0xFF, 8, {8, 9, 10, 11, 12, 13, 6, 7}},
        {"xor only where selected", DrawMode::Xor, 0x0C, 0x13, {0, 1, 2, 3, 7, 6, 14, 15}},
    };
    constexpr screen::ScreenOffset kAt = 100 * 80 + 37;
    for (const WriteCase& c : cases) {
        Paint(kAt, before);
        screen::SetDrawMode(c.mode);
        screen::WriteMasked(kAt, c.mask, c.colour);
        EXPECT_EQ(Column(kAt), c.expected) << c.what;
        // The byte to the left was never painted and must still be all 0, so a write that spills
        // over is noticed.
        EXPECT_EQ(Column(kAt - 1), (std::array<std::uint8_t, 8>{})) << c.what << ": neighbour";
    }
    screen::SetDrawMode(DrawMode::Replace);
}

TEST(WriteMasked, InXorModeTwiceRestoresThePixels)
{
    FreshRecordingBackend();
    screen::SetGraphicsMode();
    const std::array<std::uint8_t, 8> before = {4, 5, 4, 5, 0, 15, 3, 6};
    Paint(0, before);
    screen::SetDrawMode(DrawMode::Xor);
    for (int colour = 0; colour < 16; ++colour) {
        // 0xA5 selects pixels 0, 2, 5 and 7. With colour 6 the first of them goes from 4 to 2 and
        // back to 4.
        screen::WriteMasked(0, 0xA5, static_cast<std::uint8_t>(colour));
        screen::WriteMasked(0, 0xA5, static_cast<std::uint8_t>(colour));
        EXPECT_EQ(Column(0), before) << "colour " << colour;
    }
    screen::SetDrawMode(DrawMode::Replace);
}

}  // namespace
