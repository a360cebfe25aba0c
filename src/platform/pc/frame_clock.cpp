#include "platform/pc/frame_clock.h"

#include <algorithm>
#include <numeric>

namespace platform {
namespace {

constexpr std::int64_t kPixelClocksPerFrame = 800 * 525;
constexpr std::int64_t kPixelClocksPerSecond = 25'175'000;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

std::int64_t FrameStartNanos(std::int64_t k)
{
    return UnitsInFrames(k, kNanosPerSecond);
}

}  // namespace

std::int64_t UnitsInFrames(std::int64_t frames, std::int64_t units_per_second)
{
    // A frame is numerator / denominator units, in lowest terms: 16,800,000,000 / 1,007
    // nanoseconds, 806,400 / 1,007 samples at 48 kHz. The frames are split by the denominator
    // so that no product can overflow however long the run.
    const std::int64_t numerator = kPixelClocksPerFrame * units_per_second;
    const std::int64_t divisor = std::gcd(numerator, kPixelClocksPerSecond);
    const std::int64_t per_frame = numerator / divisor;
    const std::int64_t denominator = kPixelClocksPerSecond / divisor;
    return (frames / denominator) * per_frame + (frames % denominator) * per_frame / denominator;
}

FrameClock::Clock::time_point FrameClock::FrameStart(std::int64_t k) const
{
    return start_ + std::chrono::nanoseconds(FrameStartNanos(k));
}

FrameClock::Clock::time_point FrameClock::NextRetrace(Clock::time_point now)
{
    const std::int64_t elapsed = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count());
    // The frame now running: estimated by the period rounded down, which runs ahead by about a
    // frame for each week of running, then corrected step by step.
    std::int64_t k = elapsed / FrameStartNanos(1);
    while (FrameStartNanos(k + 1) <= elapsed) {
        ++k;
    }
    while (k > 0 && FrameStartNanos(k) > elapsed) {
        --k;
    }
    last_frame_ = std::max(last_frame_ + 1, k + 1);
    // Never more than two frames ahead of `now`, except where the clock stepped back (seen only
    // under a fault injector): the wait would freeze the reader, and hold off a SIGTERM, until
    // the clock caught up again. The frames are counted on from now instead.
    const auto ahead = FrameStart(last_frame_) - now;
    if (ahead > std::chrono::nanoseconds(2 * FrameStartNanos(1))) {
        start_ = now - std::chrono::nanoseconds(FrameStartNanos(last_frame_ - 1));
    }
    return FrameStart(last_frame_);
}

}  // namespace platform
