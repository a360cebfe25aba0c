#pragma once

// The page's frame clock. The browser calls back once per frame of the display, which may run
// at 50 Hz, 60 Hz or 240 Hz; the reader's frames come 60 times a second whatever it does, so
// that a fade of 64 frames lasts 1.07 s on any monitor. The gate lays a grid of deadlines
// 1/60 s apart over the browser's clock and lets a frame of the reader begin at the first
// moment past each deadline: an animation frame of a fast display, or the wait's own start
// when a slow display (50 Hz) has left the reader a frame behind. 60 and not the VGA's 59.94:
// a 60 Hz display would otherwise skip a frame every 17 seconds.

#include <cstdint>

namespace platform::web {

inline constexpr double kFrameMs = 1000.0 / 60;

class FrameGate {
public:
    // True when the reader's next frame begins at `now_ms` (the browser's clock, in
    // milliseconds): the wait returns. False: the wait goes on to the next animation frame. The
    // first call starts the grid and waits a whole frame.
    bool Release(double now_ms);

private:
    double DeadlineMs(std::int64_t frame) const { return start_ms_ + kFrameMs * frame; }

    double start_ms_ = 0;
    // The frame whose deadline comes next; 0 before the grid is laid.
    std::int64_t next_frame_ = 0;
};

}  // namespace platform::web
