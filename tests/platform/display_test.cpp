#include <gtest/gtest.h>

#include "platform/display.h"

#include <string>
#include <vector>

namespace {

// Widening repeats the component's top bits below it: the six bits stay the top of the byte,
// so that 0 stays black, 63 becomes full 255, and no two components meet.
TEST(Widen, KeepsTheSixBitsOnTopAndRepeatsTheirHighestTwoBelow)
{
    int previous = -1;
    for (int c = 0; c < 64; ++c) {
        const int wide = platform::Widen(static_cast<std::uint8_t>(c));
        EXPECT_EQ(wide >> 2, c) << "component " << c;
        EXPECT_EQ(wide & 3, c >> 4) << "component " << c;
        EXPECT_GT(wide, previous) << "component " << c;
        previous = wide;
    }
    EXPECT_EQ(platform::Widen(63), 255);
    EXPECT_EQ(platform::Widen(32), 130);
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
    platform::RenderIndices(display, image);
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
    // The cursor, behind the last character, covers the whole cell.
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(image.pixels[static_cast<std::size_t>(13 * 720 + 6 * 9 + x)], 7) << "dot " << x;
    }
}

}  // namespace
