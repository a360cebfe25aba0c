#include "platform/frame_clock.h"

#include <algorithm>

namespace platform {
namespace {

// One frame is 800 * 525 / 25.175 MHz = 16,800,000,000 / 1007 nanoseconds exactly.
constexpr std::int64_t kFrameNanosNumerator = 16'800'000'000;
constexpr std::int64_t kFrameNanosDenominator = 1007;

std::int64_t FrameStartNanos(std::int64_t k)
{
    // Split k so that the product cannot overflow however long the run.
    return (k / kFrameNanosDenominator) * kFrameNanosNumerator +
           (k % kFrameNanosDenominator) * kFrameNanosNumerator / kFrameNanosDenominator;
}

}  // namespace

FrameClock::Clock::time_point FrameClock::FrameStart(std::int64_t k) const
{
    return start_ + std::chrono::nanoseconds(FrameStartNanos(k));
}

FrameClock::Clock::time_point FrameClock::NextRetrace(Clock::time_point now)
{
    const std::int64_t elapsed = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count());
    // The frame now running; the estimate from the mean period is off by at most one.
    std::int64_t k = elapsed * kFrameNanosDenominator / kFrameNanosNumerator;
    while (FrameStartNanos(k + 1) <= elapsed) {
        ++k;
    }
    while (k > 0 && FrameStartNanos(k) > elapsed) {
        --k;
    }
    last_frame_ = std::max(last_frame_ + 1, k + 1);
    return FrameStart(last_frame_);
}

}  // namespace platform
