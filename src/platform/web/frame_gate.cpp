#include "platform/web/frame_gate.h"

#include <algorithm>
#include <cmath>

namespace platform::web {
namespace {

// Displays within 2% of 60 Hz (59.94 Hz and 60 Hz ones, and the 59 Hz of some laptops) are
// followed frame for frame.
constexpr double kSixtyHertzMs = 1000.0 / 60;
constexpr double kLockTolerance = 0.02;
// Further behind than this, the page was hidden or the machine stalled: the clock starts anew
// from now rather than sprinting through the missed frames.
constexpr double kStallMs = 4 * kFrameMs;
// Intervals measured before the display is taken for a 60 Hz one.
constexpr int kIntervalsToMeasure = 5;

}  // namespace

bool FrameGate::TakeOwed()
{
    if (owed_ == 0) {
        return false;
    }
    --owed_;
    return true;
}

bool FrameGate::AnimationFrame(double timestamp_ms)
{
    if (!running_) {
        running_ = true;
        last_ms_ = timestamp_ms;
        deadline_ms_ = timestamp_ms + kFrameMs;
        owed_ = 0;
        return false;
    }
    const double elapsed_ms = timestamp_ms - last_ms_;
    last_ms_ = timestamp_ms;
    if (elapsed_ms > kStallMs) {
        deadline_ms_ = timestamp_ms + kFrameMs;
        owed_ = 0;
        return true;
    }
    Measure(elapsed_ms);
    int due = 0;
    if (LockedToDisplay()) {
        // Display frames that passed without an animation frame for the reader are owed.
        due = std::max(1, static_cast<int>(std::lround(elapsed_ms / DisplayIntervalMs())));
        deadline_ms_ = timestamp_ms + kFrameMs;
    } else {
        // Each deadline goes to the animation frame nearest it: the first one past the point
        // half a display frame before it.
        const double interval_ms = DisplayIntervalMs();
        while (deadline_ms_ - interval_ms / 2 <= timestamp_ms) {
            ++due;
            deadline_ms_ += kFrameMs;
        }
    }
    if (due == 0) {
        return false;
    }
    owed_ = due - 1;
    return true;
}

double FrameGate::DisplayIntervalMs() const
{
    if (measured_ == 0) {
        return 0;
    }
    // The median: a display frame missed now and then, or a jittery timestamp, moves it not.
    const std::ptrdiff_t count = measured_;
    std::array sorted = intervals_ms_;
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
    return sorted[static_cast<std::size_t>(count / 2)];
}

void FrameGate::Measure(double interval_ms)
{
    intervals_ms_[next_interval_] = interval_ms;
    next_interval_ = (next_interval_ + 1) % intervals_ms_.size();
    measured_ = std::min(measured_ + 1, static_cast<int>(intervals_ms_.size()));
}

bool FrameGate::LockedToDisplay() const
{
    const double interval_ms = DisplayIntervalMs();
    return measured_ >= kIntervalsToMeasure &&
           std::abs(interval_ms - kSixtyHertzMs) <= kLockTolerance * kSixtyHertzMs;
}

}  // namespace platform::web
