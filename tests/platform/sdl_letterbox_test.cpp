#include <gtest/gtest.h>

#include <string_view>

#include "platform/sdl/letterbox.h"

namespace {

using platform::sdl::LargestWholeFactor;
using platform::sdl::Letterbox;
using platform::sdl::Placement;
using platform::sdl::Size;

constexpr Size kGraphics{640, 480};
constexpr Size kText{640, 400};

TEST(Letterbox, CentresTheLargestWholeMultipleThatFits)
{
    struct Case {
        Size output;
        Size screen;
        Placement expected;
        std::string_view why;
    };
    const Case cases[] = {
        {{1280, 960}, kGraphics, {0, 0, 1280, 960}, "an exact fit has no bars"},
        {{1920, 1080}, kGraphics, {320, 60, 1280, 960}, "a wide screen: bars on all sides"},
        {{1280, 960}, kText, {0, 80, 1280, 800}, "the text screen in a graphics-sized window"},
        {{1279, 960}, kGraphics, {319, 240, 640, 480}, "a pixel short of 2x falls back to 1x"},
        {{2560, 1600}, kText, {0, 0, 2560, 1600}, "a high-DPI output of twice the points"},
        {{2560, 1600}, kGraphics, {320, 80, 1920, 1440}, "graphics on the same output: 3x"},
        {{320, 240}, kGraphics, {0, 0, 320, 240}, "smaller than the screen: shrunk to fit"},
        {{400, 200}, kGraphics, {67, 0, 266, 200}, "smaller and wide: the height decides"},
        {{0, 0}, kGraphics, {0, 0, 0, 0}, "a minimised window shows nothing"},
    };
    for (const Case& c : cases) {
        const Placement got = Letterbox(c.output, c.screen);
        EXPECT_EQ(got.x, c.expected.x) << c.why;
        EXPECT_EQ(got.y, c.expected.y) << c.why;
        EXPECT_EQ(got.width, c.expected.width) << c.why;
        EXPECT_EQ(got.height, c.expected.height) << c.why;
    }
}

TEST(Letterbox, ChoosesTheWindowFactorByTheUsableArea)
{
    struct Case {
        Size usable;
        int factor;
        std::string_view why;
    };
    const Case cases[] = {
        {{1920, 1040}, 2, "a 1080p desktop with a panel"},
        {{1280, 1024}, 2, "both sides allow 2x"},
        {{3840, 2100}, 4, "the height limits a 4K desktop"},
        {{1366, 740}, 1, "a small laptop"},
        {{600, 400}, 1, "nothing fits: still 1x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestWholeFactor(c.usable, kGraphics), c.factor) << c.why;
    }
}

}  // namespace
