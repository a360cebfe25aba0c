#include <gtest/gtest.h>

#include "platform/pc/display.h"

#include <string>
#include <vector>

namespace {

// Widening repeats the component's top bits below it: the six bits stay the top of the byte,
// so that 0 stays black, 63 becomes full 255, and no two components meet.
TEST(Widen, KeepsTheSixBitsOnTopAndRepeatsTheirHighestTwoBelow)
{
    // Every 6-bit component and the byte the screen shows for it.
    constexpr int kWidened[64] = {
        0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,
        65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
        130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
        195, 199, 203, 207, 211, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
    };
    for (int c = 0; c < 64; ++c) {
        EXPECT_EQ(platform::Widen(static_cast<std::uint8_t>(c)), kWidened[c]) << "component " << c;
    }
}

TEST(DefaultDac, ShowsTheSixteenColoursOfTheModeThroughTheAttributeMap)
{
    platform::Display display;
    display.dac = platform::DefaultDac();
    const auto shown = platform::ShownColours(display);
    const std::array<platform::DacColour, 16> expected = {{
        {0, 0, 0},
        {0, 0, 42},
        {0, 42, 0},
        {0, 42, 42},
        {42, 0, 0},
        {42, 0, 42},
        {42, 21, 0},
        {42, 42, 42},
        {21, 21, 21},
        {21, 21, 63},
        {21, 63, 21},
        {21, 63, 63},
        {63, 21, 21},
        {63, 21, 63},
        {63, 63, 21},
        {63, 63, 63},
    }};
    EXPECT_EQ(shown, expected);
}

// The text mode is 720x400: cells of 9 dots, the 9th repeating the 8th only for the line glyphs
// 0xC0 to 0xDF, so that their lines join and letters keep a gap. The font here sets only the
// 8th dot of every scan line of every glyph, so the 9th shows which rule a glyph got.
TEST(RenderIndices, DrawsTheTextModeInCellsOfNineDots)
{
    std::vector<std::uint8_t> font(256 * 16, 0x01);
    platform::Console console;
    const std::string codes = {'A', '\xBF', '\xC0', '\xC4', '\xDF', '\xE0'};
    console.Write(codes);
    platform::Display display;
    display.console = &console;
    display.font = font;
    platform::IndexImage image;
    platform::RenderIndices(display, platform::Cursor::Shown, image);
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 400);
    const struct {
        int column;
        bool ninth_dot;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, false}};
    constexpr int kScanLine = 5;
    for (const auto& c : cases) {
        const auto at = static_cast<std::size_t>(kScanLine * 720 + c.column * 9);
        EXPECT_EQ(image.pixels[at + 6], 0) << "column " << c.column << ", 7th dot";
        EXPECT_EQ(image.pixels[at + 7], 7) << "column " << c.column << ", 8th dot";
        EXPECT_EQ(image.pixels[at + 8], c.ninth_dot ? 7 : 0) << "column " << c.column;
    }
    // The cursor, behind the last character, covers the whole cell's scan lines 13 and 14;
    // in the blink's other half the cell shows its glyph (the 8th dot) alone.
    platform::IndexImage blinked;
    platform::RenderIndices(display, platform::Cursor::Hidden, blinked);
    for (const int y : {12, 13, 14, 15}) {
        for (int x = 0; x < 9; ++x) {
            const auto at = static_cast<std::size_t>(y * 720 + 6 * 9 + x);
            const int glyph = x == 7 ? 7 : 0;
            EXPECT_EQ(image.pixels[at], y == 13 || y == 14 ? 7 : glyph)
                << "line " << y << ", dot " << x;
            EXPECT_EQ(blinked.pixels[at], glyph) << "line " << y << ", dot " << x;
        }
    }
}

}  // namespace
