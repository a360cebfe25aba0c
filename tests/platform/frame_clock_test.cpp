#include <gtest/gtest.h>

#include "platform/pc/frame_clock.h"

namespace {

using platform::FrameClock;
using std::chrono::nanoseconds;

TEST(FrameClock, KeepsTheModesRateWithoutDrift)
{
    const FrameClock::Clock::time_point start{};
    const FrameClock clock(start);
    // 64 frames, a whole fade: 64 x 800 x 525 / 25.175 MHz = 1.0677 s.
    EXPECT_EQ((clock.FrameStart(64) - start).count(), 1'067'725'918);
    // A day of frames later the clock is still exact to the nanosecond.
    const std::int64_t day = 5'178'816;  // 86,400 s x 59.94 Hz, rounded down
    const long double exact = static_cast<long double>(day) * 800 * 525 / 25'175'000 * 1e9L;
    EXPECT_NEAR(static_cast<long double>((clock.FrameStart(day) - start).count()), exact, 1.0L);
}

TEST(FrameClock, ReturnsTheNextBoundaryAndNeverTheSameFrameTwice)
{
    const FrameClock::Clock::time_point start{};
    FrameClock clock(start);
    const auto frame = clock.FrameStart(1) - start;
    EXPECT_EQ(clock.NextRetrace(start), clock.FrameStart(1));
    // Called again before that frame began (woken early): still a new frame.
    EXPECT_EQ(clock.NextRetrace(start + frame / 2), clock.FrameStart(2));
    // During frame 5: the start of frame 6.
    EXPECT_EQ(clock.NextRetrace(clock.FrameStart(5) + nanoseconds(1)), clock.FrameStart(6));
    // After a stall of a minute the next boundary, not a sprint through the missed frames.
    const auto later = clock.FrameStart(3'600) + frame / 3;
    EXPECT_EQ(clock.NextRetrace(later), clock.FrameStart(3'601));
    EXPECT_EQ(clock.NextRetrace(clock.FrameStart(3'601)), clock.FrameStart(3'602));
    // A clock that steps back a minute: the next frame a period on, and on from there.
    const auto back = clock.FrameStart(3'602) - std::chrono::seconds(60);
    const auto next = clock.NextRetrace(back);
    EXPECT_GT(next, back);
    EXPECT_LE(next - back, frame + nanoseconds(1));
    EXPECT_EQ(clock.NextRetrace(next), clock.FrameStart(3'604));
    EXPECT_LE(clock.FrameStart(3'604) - next, frame + nanoseconds(1));
}

TEST(UnitsInFrames, CountsWholeUnitsOfTheExactFrameRatio)
{
    struct Case {
        std::int64_t frames;
        std::int64_t units_per_second;
        std::int64_t expected;
    };
    // A frame is 16,800,000,000 / 1,007 ns = 16,683,217.48 ns, and 806,400 / 1,007 = 800.79
    // samples at 48 kHz.
    const Case cases[] = {
        {0, 1'000'000'000, 0},
        {1, 1'000'000'000, 16'683'217},
        {1'007, 1'000'000'000, 16'800'000'000},
        {1, 48'000, 800},
        {2, 48'000, 1'601},
        {1'007, 48'000, 806'400},
        {1'008, 48'000, 807'200},
        {1'007'000'000'000, 48'000, 806'400'000'000'000},
        {1'007'000'000, 1'000'000'000, 16'800'000'000'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::UnitsInFrames(c.frames, c.units_per_second), c.expected)
            << c.frames << " frames at " << c.units_per_second << " a second";
    }
}

}  // namespace
