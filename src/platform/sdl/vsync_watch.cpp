#include "platform/sdl/vsync_watch.h"

#include "platform/pc/frame_clock.h"

namespace platform::sdl {
namespace {

using Nanos = std::chrono::nanoseconds;

constexpr Nanos kFrame{static_cast<Nanos::rep>(1e9 / kRetraceHz)};
// A monitor of 59.94 Hz or more never holds a present longer than one of its refreshes, so a
// longer hold is a throttled or hidden window, and a single one is enough to tell.
constexpr Nanos kLongestHonestHold = kFrame * 3 / 2;
// Returning half a frame late is what a slower monitor does again and again, while a monitor
// at the right rate does it only after a hiccup of the machine; a few of these are allowed.
constexpr Nanos kLate = kFrame / 2;
constexpr int kLatePresentsAllowed = 2;

}  // namespace

bool VsyncWatch::Keep(Nanos held, Nanos late)
{
    if (held > kLongestHonestHold) {
        return false;
    }
    if (late > kLate) {
        ++late_presents_;
    }
    return late_presents_ <= kLatePresentsAllowed;
}

}  // namespace platform::sdl
