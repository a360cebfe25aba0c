#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/web/frame_gate.h"

namespace {

using platform::web::FrameGate;
using platform::web::kFrameMs;

struct Display {
    double period_ms = 1000.0 / 60;
    // Each timestamp is up to this much early or late, in a fixed pattern.
    double jitter_ms = 0;
    // No animation frames from `hidden_from_ms` for `hidden_ms` (a hidden page).
    double hidden_from_ms = -1;
    double hidden_ms = 0;

    double Timestamp(std::int64_t vsync) const
    {
        const double wobble = static_cast<double>((vsync * 7919) % 13) / 6.0 - 1;
        return static_cast<double>(vsync) * period_ms + jitter_ms * wobble;
    }
    bool Hidden(double at_ms) const
    {
        return hidden_from_ms >= 0 && at_ms >= hidden_from_ms && at_ms < hidden_from_ms + hidden_ms;
    }
};

struct Begun {
    std::int64_t vsync;  // the animation frame it began in
    double at_ms;
};

// A reader that first waits for a frame at `first_wait_ms`, then works `work_ms` on each frame
// (frame `long_frame` takes `long_frame_ms` more) before it waits for the next, as WaitFrame
// does: a frame owed begins at once, else the next animation frame after now is asked for.
std::vector<Begun> ReaderFrames(const Display& display, double first_wait_ms, double work_ms,
                                int frames, int long_frame = -1, double long_frame_ms = 0)
{
    FrameGate gate;
    std::vector<Begun> begun;
    double now = first_wait_ms;
    std::int64_t vsync = 0;
    while (static_cast<int>(begun.size()) < frames) {
        bool begins = gate.TakeOwed();
        while (!begins) {
            // The callback comes on the first display frame after the request; only the
            // timestamp it is handed wobbles.
            do {
                ++vsync;
            } while (static_cast<double>(vsync) * display.period_ms <= now ||
                     display.Hidden(static_cast<double>(vsync) * display.period_ms));
            now = static_cast<double>(vsync) * display.period_ms;
            begins = gate.AnimationFrame(display.Timestamp(vsync));
        }
        begun.push_back({vsync, display.Timestamp(vsync)});
        now += work_ms + (static_cast<int>(begun.size()) - 1 == long_frame ? long_frame_ms : 0);
    }
    return begun;
}

// On a steady 60 Hz display each animation frame begins exactly one frame, whatever the phase
// of the first wait against the display's frames and however long the work takes, through the
// jitter of the timestamps, once the interval is measured and before.
TEST(FrameGate, BeginsOneFramePerAnimationFrameOfASixtyHertzDisplayAtEveryPhase)
{
    for (const double hz : {60.0, 59.94}) {
        for (const double jitter_ms : {0.0, 1.5}) {
            for (const double work_ms : {0.3, 3.0, 9.0, 14.0}) {
                for (double phase_ms = 0; phase_ms < 1000 / hz; phase_ms += 0.25) {
                    const Display display{1000 / hz, jitter_ms};
                    const std::vector<Begun> begun =
                        ReaderFrames(display, 100 + phase_ms, work_ms, 300);
                    for (std::size_t k = 1; k < begun.size(); ++k) {
                        ASSERT_EQ(begun[k].vsync - begun[k - 1].vsync, 1)
                            << hz << " Hz, jitter " << jitter_ms << " ms, work " << work_ms
                            << " ms, phase " << phase_ms << " ms, frame " << k;
                    }
                }
            }
        }
    }
}

TEST(FrameGate, KeepsTheVgaRateOnDisplaysOfOtherRates)
{
    for (const double hz : {50.0, 75.0, 90.0, 120.0, 144.0, 165.0, 240.0}) {
        for (const double jitter_ms : {0.0, 1.0}) {
            const double period_ms = 1000 / hz;
            const std::vector<Begun> begun = ReaderFrames({period_ms, jitter_ms}, 5.3, 0.3, 600);
            // A fade of 64 frames lasts 64 VGA frames, to within one frame of the display.
            for (const std::size_t from : {std::size_t{0}, std::size_t{300}}) {
                EXPECT_NEAR(begun[from + 64].at_ms - begun[from].at_ms, 64 * kFrameMs,
                            period_ms + 2 * jitter_ms)
                    << hz << " Hz from frame " << from;
            }
            // Faster than the reader's frames, the display shows each in a frame of its own; a
            // slower one shows at most two in one.
            for (std::size_t k = 1; k < begun.size(); ++k) {
                if (hz > 60) {
                    ASSERT_GE(begun[k].vsync - begun[k - 1].vsync, 1) << hz << " Hz, frame " << k;
                } else {
                    ASSERT_FALSE(k >= 2 && begun[k].vsync == begun[k - 2].vsync)
                        << hz << " Hz, frame " << k;
                }
            }
        }
    }
}

TEST(FrameGate, MakesUpDisplayFramesMissedToALongFrameOfWork)
{
    // Frame 100 takes 40 ms: two display frames pass without one for the reader, and the two
    // frames owed begin at once after the next; from then on one per animation frame again.
    const std::vector<Begun> begun = ReaderFrames({}, 3, 0.5, 200, 100, 40);
    for (std::size_t k = 1; k < begun.size(); ++k) {
        const auto on_time = static_cast<std::int64_t>(k == 101 || k == 102 ? 103 : k);
        EXPECT_EQ(begun[k].vsync - begun[0].vsync, on_time) << "frame " << k;
    }
}

TEST(FrameGate, AfterAStallGoesOnAtTheDisplaysPaceInsteadOfCatchingUp)
{
    Display display;
    display.hidden_from_ms = 500;
    display.hidden_ms = 1000;
    const std::vector<Begun> begun = ReaderFrames(display, 3, 0.3, 120);
    std::size_t after = 0;
    for (std::size_t k = 1; k < begun.size(); ++k) {
        if (begun[k - 1].at_ms < 1500 && begun[k].at_ms >= 1500) {
            after = k;
        }
    }
    ASSERT_GT(after, 0U);
    for (std::size_t k = after + 1; k < begun.size(); ++k) {
        EXPECT_EQ(begun[k].vsync - begun[k - 1].vsync, 1) << "frame " << k << " sprints";
    }
}

TEST(FrameGate, AfterAPauseLeavesTheLastPictureUpForAWholeDisplayFrame)
{
    FrameGate gate;
    const double period_ms = 1000.0 / 60;
    for (int vsync = 1; vsync <= 30; ++vsync) {
        ASSERT_EQ(gate.AnimationFrame(vsync * period_ms), vsync > 1);
    }
    gate.Pause();
    // A key 100 ms later: the animation frame after it shows what the key drew, the next begins
    // the frame after.
    EXPECT_FALSE(gate.AnimationFrame(37 * period_ms));
    EXPECT_FALSE(gate.TakeOwed());
    EXPECT_TRUE(gate.AnimationFrame(38 * period_ms));
    EXPECT_NEAR(gate.DisplayIntervalMs(), period_ms, 1e-9);
}

}  // namespace
