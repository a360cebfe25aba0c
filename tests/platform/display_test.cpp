#include <gtest/gtest.h>

#include "platform/display.h"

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

}  // namespace
