#pragma once

// The display's frame clock. A VGA in the 640x480 mode shows a frame every 800 x 525 pixel
// clocks of 25.175 MHz, 59.94 times a second; the fades are counted in these frames. Frame k
// begins k periods after the start, computed exactly from that ratio so that nothing drifts,
// whatever the monitor's own refresh or vsync do.

#include <chrono>
#include <cstdint>

namespace platform {

inline constexpr double kPixelClockHz = 25'175'000.0;
inline constexpr double kRetraceHz = kPixelClockHz / (800 * 525);

// How many whole units of a clock of `units_per_second` pass in the first `frames` frames:
// frames x 800 x 525 x units_per_second / 25,175,000, rounded down, exact for any run.
// Nanoseconds for the frame deadlines, output samples for the music that keeps step with them.
std::int64_t UnitsInFrames(std::int64_t frames, std::int64_t units_per_second);

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameClock(Clock::time_point start) : start_(start) {}

    // The instant at which frame `k` begins.
    Clock::time_point FrameStart(std::int64_t k) const;

    // The start of the frame that a retrace wait begun at `now` returns at: the next frame
    // boundary after `now`, and never the same frame twice. After a stall (a suspended machine,
    // a dragged window) that is simply the next boundary: missed frames are not made up. A
    // clock that steps back gets the next frame one period on, not when it catches up.
    Clock::time_point NextRetrace(Clock::time_point now);

private:
    Clock::time_point start_;
    std::int64_t last_frame_ = 0;
};

}  // namespace platform
