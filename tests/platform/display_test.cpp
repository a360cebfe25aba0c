#include <gtest/gtest.h>

#include "platform/display.h"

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

}  // namespace
