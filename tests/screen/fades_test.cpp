/*
 * Runs palette steps and fades and compares what a recording backend saw with values worked out
 * separately. Uniform and Shown do the conversions: a Palette is a flat row of components, three
 * to a colour, while the backend records 16 colours a frame. The order in the frame tests matters:
 * install a fresh backend, run the fade, then call EndFrame, because a frame is recorded only when
 * the next wait begins and the last one would otherwise be lost.
 */
#include <gtest/gtest.h>

#include "screen/palette.h"
#include "support/recording_backend.h"

namespace {

using screen::Palette;
using testing_support::FreshRecordingBackend;
using testing_support::ShownColours;

Palette Uniform(std::uint8_t value)
{
    Palette palette;
    palette.fill(value);
    return palette;
}

ShownColours Shown(const Palette& palette)
{
    ShownColours shown{};
    // Entry i takes components 3i to 3i + 2, so entry 15 reads 45, 46 and 47.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    return shown;
}

// Every step of a fade moves each component one unit toward the target until it arrives.
TEST(StepToward, BringsEveryPairOfComponentsTogetherOneUnitAtATime)
{
    for (int from = 0; from < 64; ++from) {
        for (int to = 0; to < 64; ++to) {
            Palette current = Uniform(static_cast<std::uint8_t>(from));
            const Palette target = Uniform(static_cast<std::uint8_t>(to));
            // The greatest distance is 63, so step 64 also checks that a component stays put after
            // arriving.
            for (int step = 1; step <= 64; ++step) {
                screen::StepToward(current, target);
                const int distance = std::abs(to - from);
                // From 10 to 7 the distance is 3: step 2 expects 8, step 3 expects 7, and later
                // steps still expect 7.
                const int expected = step >= distance ? to : from + (to > from ? step : -step);
                ASSERT_EQ(current[0], expected)
                    << "from " << from << " to " << to << ", step " << step;
            }
        }
    }
}

TEST(FadePalette, ShowsEachOfItsSixtyFourStepsInAFrameOfItsOwn)
{
    auto& backend = FreshRecordingBackend();
    Palette current = Uniform(0);
    current[5] = 63;
    Palette target = Uniform(40);
    target[7] = 1;
    screen::FadePalette(current, target);
    // The first wait records nothing, so 64 waits give 63 frames and this call adds the last.
    backend.EndFrame();

    ASSERT_EQ(backend.frames.size(), 64u);
    // Worked out by hand: each component moves one unit a frame toward its target and stays
    // there. Entry 1's blue (component 5) comes down from 63 and reaches 40 in frame 23; entry 2's
    // green (7) rises to 1 in frame 1; the others rise from 0 to 40 by frame 40.
    struct Row {
        std::size_t frame;
        std::uint8_t blue_of_1;
        std::uint8_t green_of_2;
        std::uint8_t others;
    };
    // The rows sit on both sides of each arrival, frames 22 to 24 and 39 to 41, and at both ends
    // of the fade.
    const Row rows[] = {
        {1, 62, 1, 1},   {2, 61, 1, 2},   {22, 41, 1, 22}, {23, 40, 1, 23}, {24, 40, 1, 24},
        {39, 40, 1, 39}, {40, 40, 1, 40}, {41, 40, 1, 40}, {64, 40, 1, 40},
    };
    for (const Row& row : rows) {
        Palette expected = Uniform(row.others);
        expected[5] = row.blue_of_1;
        expected[7] = row.green_of_2;
        EXPECT_EQ(backend.frames[row.frame - 1], Shown(expected)) << "frame " << row.frame;
    }
    EXPECT_EQ(current, target);
}

TEST(FadePalette, BetweenEqualPalettesStillTakesSixtyFourFrames)
{
    auto& backend = FreshRecordingBackend();
    // This has to be a copy, since FadePalette changes its first argument. With no distance to
    // cover, the frame count must still be 64.
    Palette current = screen::MenuPalette();
    screen::FadePalette(current, screen::MenuPalette());
    backend.EndFrame();
    ASSERT_EQ(backend.frames.size(), 64u);
    for (const ShownColours& frame : backend.frames) {
        EXPECT_EQ(frame, Shown(screen::MenuPalette()));
    }
}

TEST(SetPalette, ShowsColourSixThroughDacRegisterTwenty)
{
    auto& backend = FreshRecordingBackend();
    Palette palette = Uniform(0);
    // Each component holds its own index, so colour 6 must come out as 18, 19, 20 and a mix-up of
    // entries would show.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<std::uint8_t>(i);
    }
    // EndFrame and Dac read the display pointer that a frame wait stores, so a wait has to come
    // before them.
    screen::WaitRetrace();
    screen::SetPalette(palette);
    backend.EndFrame();
    const platform::DacColour entry6 = {18, 19, 20};
    EXPECT_EQ(backend.Dac()[20], entry6);
    EXPECT_EQ(backend.Dac()[6], entry6) << "register 6 is loaded too, though not shown";
    EXPECT_EQ(backend.frames.back(), Shown(palette));
}

TEST(TextFades, HideTheTextInSixtyFourFramesAndBringItBackInSixty)
{
    auto& backend = FreshRecordingBackend();
    // A copy again: FadeTextOut changes the menu palette itself, and a reference would be compared
    // with its own new value.
    const Palette stored = screen::MenuPalette();
    screen::FadeTextOut();
    backend.EndFrame();
    ASSERT_EQ(backend.frames.size(), 64u);
    const Palette& article = screen::ArticlePalette();
    for (std::size_t k = 0; k < 48; ++k) {
        // Components 36 to 41 are entries 12 and 13. They end as entries 4 and 5 of the article
        // palette: component 38 takes article[14], for example.
        const bool text_colour = k >= 36 && k < 42;
        EXPECT_EQ(screen::MenuPalette()[k], text_colour ? article[k - 24] : stored[k])
            << "component " << k;
    }
    for (const ShownColours& frame : backend.frames) {
        for (std::size_t entry = 0; entry < 16; ++entry) {
            if (entry != 12 && entry != 13) {
                EXPECT_EQ(frame[entry], Shown(stored)[entry]) << "entry " << entry;
            }
        }
    }

    // Clears the 64 frames of the fade out, so that the count below covers the fade in alone.
    backend.Reset();
    screen::FadeTextIn();
    backend.EndFrame();
    EXPECT_EQ(backend.frames.size(), 60u);
    EXPECT_EQ(screen::MenuPalette(), stored);
    EXPECT_EQ(screen::MenuPalette(), screen::ArticlePalette());
}

TEST(TextFades, FadeInOfWhiteTextChangesNothingAndStillTakesSixtyFrames)
{
    auto& backend = FreshRecordingBackend();
    const Palette stored = screen::MenuPalette();
    screen::FadeTextIn();
    backend.EndFrame();
    ASSERT_EQ(backend.frames.size(), 60u);
    // The length is fixed even when no colour has to move, and the first frame already shows what
    // the last does.
    EXPECT_EQ(backend.frames.front(), backend.frames.back());
    EXPECT_EQ(screen::MenuPalette(), stored);
}

}  // namespace
