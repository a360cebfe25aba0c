#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/frame_clock.h"
#include "platform/sdl/vsync_watch.h"

namespace {

using platform::FrameClock;
using platform::sdl::VsyncWatch;
using Nanos = std::chrono::nanoseconds;

// A run of frame waits against a monitor of `refresh_hz`: the reader works 2 ms a frame, then
// the present blocks until the monitor's next refresh (in `stall_frame` instead for `stall`, as
// a hidden window's present may), and the wait returns at the later of that and the deadline.
struct Monitor {
    double refresh_hz = 60.0;
    std::optional<int> stall_frame = std::nullopt;
    Nanos stall{0};
};
constexpr Nanos kWork{2'000'000};

struct Outcome {
    std::optional<int> vsync_off_at;
    int frames_lost = 0;  // while vsync was on
};

Outcome Simulate(const Monitor& monitor, int frames)
{
    const FrameClock::Clock::time_point start{};
    FrameClock clock(start);
    VsyncWatch watch;
    const double refresh_ns = 1e9 / monitor.refresh_hz;
    Outcome outcome;
    FrameClock::Clock::time_point now = start;
    std::int64_t next_frame = 1;
    for (int frame = 1; frame <= frames; ++frame) {
        now += kWork;
        const auto deadline = clock.NextRetrace(now);
        for (; clock.FrameStart(next_frame) < deadline; ++next_frame) {
            outcome.frames_lost += outcome.vsync_off_at ? 0 : 1;
        }
        ++next_frame;
        if (outcome.vsync_off_at) {
            now = deadline;
            continue;
        }
        const auto since_start = static_cast<double>((now - start).count());
        auto presented =
            start + Nanos(static_cast<std::int64_t>(
                        (static_cast<std::int64_t>(since_start / refresh_ns) + 1) * refresh_ns));
        if (monitor.stall_frame == frame) {
            presented = now + monitor.stall;
        }
        if (!watch.Keep(presented - now, presented - deadline)) {
            outcome.vsync_off_at = frame;
        }
        now = std::max(presented, deadline);
    }
    return outcome;
}

TEST(VsyncWatch, KeepsVsyncOnMonitorsThatKeepUpWithTheClock)
{
    const std::pair<double, std::string_view> monitors[] = {
        {59.94, "the clock's own rate"},
        {60.0, "a 60 Hz monitor, drifting past the clock"},
        {75.0, "75 Hz"},
        {144.0, "144 Hz"}};
    // Ten minutes of frames: the slow beat of 60 Hz against 59.94 Hz goes round six times.
    constexpr int kTenMinutes = 35'964;
    for (const auto& [hz, what] : monitors) {
        const Outcome outcome = Simulate(Monitor{hz}, kTenMinutes);
        EXPECT_EQ(outcome.vsync_off_at, std::nullopt) << what;
        EXPECT_EQ(outcome.frames_lost, 0) << what;
    }
}

TEST(VsyncWatch, TurnsVsyncOffBeforeASlowMonitorCostsAFrame)
{
    const std::pair<double, std::string_view> monitors[] = {
        {50.0, "a 50 Hz monitor"},
        {59.8, "a monitor a little slower than the clock"},
        {30.0, "a compositor that shows every other frame"}};
    for (const auto& [hz, what] : monitors) {
        const Outcome outcome = Simulate(Monitor{hz}, 10'000);
        EXPECT_NE(outcome.vsync_off_at, std::nullopt) << what;
        EXPECT_EQ(outcome.frames_lost, 0) << what;
    }
}

TEST(VsyncWatch, TurnsVsyncOffAtTheFirstPresentThatHoldsAWindowForLong)
{
    const Outcome outcome = Simulate(Monitor{60.0, 100, Nanos(200'000'000)}, 1'000);
    EXPECT_EQ(outcome.vsync_off_at, 100);
}

}  // namespace
