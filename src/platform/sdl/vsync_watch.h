#pragma once

// Whether presenting with vsync still keeps to the frame clock. Vsync only stops tearing: the
// frames are paced by the clock, and a present that waits for the monitor must never hold a
// frame past its deadline for long. A monitor slower than 59.94 Hz, a compositor that throttles
// a covered window, or a driver whose vsync blocks for a whole refresh of its own lie about
// that; the watch sees it in the presents' timing, and vsync goes off for the rest of the run.

#include <chrono>

namespace platform::sdl {

class VsyncWatch {
public:
    // Takes one frame drawn with vsync: how long drawing and presenting held the program, and
    // how far past the frame's deadline it returned (negative when early). False once vsync is
    // to go off.
    bool Keep(std::chrono::nanoseconds held, std::chrono::nanoseconds late);

private:
    int late_presents_ = 0;
};

}  // namespace platform::sdl
