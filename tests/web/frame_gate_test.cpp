#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/web/frame_gate.h"

namespace {

using platform::web::FrameGate;
using platform::web::kFrameMs;

// A display whose animation frames come every `period_ms`, each up to `jitter_ms` early or
// late (a fixed pattern, so the run is the same every time), and a reader that calls the frame wait
// `work_ms` after each frame begins. Returns the instants at which `frames` frames begin.
std::vector<double> FrameStarts(double period_ms, double jitter_ms, double work_ms, int frames,
                                double stall_at_ms = -1, double stall_ms = 0)
{
    FrameGate gate;
    std::vector<double> starts;
    double now = 0.5;
    std::int64_t vsync = 0;
    auto next_animation_frame = [&] {
        double at = 0;
        do {
            ++vsync;
            at = vsync * period_ms + jitter_ms * static_cast<double>((vsync * 7) % 5 - 2) / 2;
            if (stall_at_ms >= 0 && at >= stall_at_ms && at < stall_at_ms + stall_ms) {
                at = -1;  // the page was hidden: no animation frames
            }
        } while (at < now);
        return at;
    };
    while (static_cast<int>(starts.size()) < frames) {
        if (!gate.Release(now)) {
            now = next_animation_frame();
            continue;
        }
        starts.push_back(now);
        now += work_ms;
    }
    return starts;
}

TEST(FrameGate, KeepsSixtyFramesASecondOnDisplaysOfFiftyToTwoHundredFortyHertz)
{
    for (const double hz : {50.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 165.0, 240.0}) {
        const double period = 1000 / hz;
        const std::vector<double> starts = FrameStarts(period, 0, 0.3, 65);
        // A fade of 64 frames lasts 64/60 s, to within one animation frame of the display.
        EXPECT_NEAR(starts[64] - starts[0], 64 * kFrameMs, period) << hz << " Hz";
        // On a display at 60 Hz or faster each frame of the reader begins on an animation
        // frame of its own, the first one past its deadline.
        if (hz >= 60) {
            for (std::size_t k = 1; k < starts.size(); ++k) {
                EXPECT_GE(starts[k] - starts[k - 1], period - 0.01) << hz << " Hz, frame " << k;
                EXPECT_LE(starts[k] - starts[k - 1], kFrameMs + period) << hz << " Hz, frame " << k;
            }
        }
    }
}

TEST(FrameGate, ShowsEveryAnimationFrameOfAJitteryDisplayAtSixtyHertz)
{
    const std::vector<double> starts = FrameStarts(1000.0 / 60, 1.5, 0.3, 600);
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const double interval = starts[k] - starts[k - 1];
        EXPECT_GT(interval, kFrameMs / 2) << "frame " << k << " shares an animation frame";
        EXPECT_LT(interval, kFrameMs * 1.5) << "frame " << k << " skips an animation frame";
    }
}

TEST(FrameGate, AfterAStallGoesOnAtTheDisplaysPaceInsteadOfCatchingUp)
{
    // A second without animation frames (a hidden page) after half a second.
    const std::vector<double> starts = FrameStarts(1000.0 / 60, 0, 0.3, 120, 500, 1000);
    int after_stall = 0;
    for (std::size_t k = 1; k < starts.size(); ++k) {
        if (starts[k - 1] < 1500 && starts[k] >= 1500) {
            after_stall = static_cast<int>(k);
        }
    }
    ASSERT_GT(after_stall, 0);
    for (std::size_t k = static_cast<std::size_t>(after_stall) + 1; k < starts.size(); ++k) {
        EXPECT_GT(starts[k] - starts[k - 1], kFrameMs / 2) << "frame " << k << " sprints";
    }
}

}  // namespace
