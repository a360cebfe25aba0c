#include "platform/web/frame_gate.h"

namespace platform::web {
namespace {

// Animation frames arrive with a millisecond or two of jitter; one a little before its
// deadline still shows that frame, or a 60 Hz display would drop every other one.
constexpr double kEarlyMs = 3;
// Further behind than this, the page was hidden or the machine stalled: the grid is laid anew
// from now rather than sprinting through the missed frames.
constexpr double kStallMs = 4 * kFrameMs;

}  // namespace

bool FrameGate::Release(double now_ms)
{
    if (next_frame_ == 0 || now_ms - DeadlineMs(next_frame_) > kStallMs) {
        const bool stalled = next_frame_ != 0;
        start_ms_ = now_ms;
        next_frame_ = 1;
        return stalled;
    }
    if (now_ms < DeadlineMs(next_frame_) - kEarlyMs) {
        return false;
    }
    ++next_frame_;
    return true;
}

}  // namespace platform::web
