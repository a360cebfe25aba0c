#pragma once

// The page's frame clock. The browser calls back once per frame of the display, which may run
// at 50 Hz, 60 Hz or 240 Hz, and hands each callback the frame's own timestamp; the gate
// decides from those timestamps alone, never from the moment a wait happens to begin, which
// would tie the outcome to how long the reader's work took.
//
// On a display of about 60 Hz (its interval measured from the timestamps) each animation frame
// begins exactly one frame of the reader: the reader follows the display, 0.1% fast on a 60 Hz
// one, and a fade never shows two of its steps in one frame nor one step in two. On any other
// display the reader's frames keep the VGA's 59.94 Hz on a grid of deadlines, each begun on the
// animation frame nearest its deadline: a 64-step fade lasts 1.07 s at 50 Hz or 144 Hz alike.
// Display frames the page missed (a long frame of work) are made up at once, as frames owed;
// after a real stall (a hidden page, a suspended machine) the clock starts anew instead.

#include <array>
#include <cstddef>

namespace platform::web {

// The VGA's frame: 800 x 525 clocks of 25.175 MHz.
inline constexpr double kFrameMs = 1000.0 * 800 * 525 / 25'175'000;

class FrameGate {
public:
    // At the start of a frame wait: true when a frame of the reader is owed and begins at once,
    // without waiting for the next animation frame.
    bool TakeOwed();

    // An animation frame with the browser's timestamp `timestamp_ms`, in milliseconds: true when
    // a frame of the reader begins in it (and TakeOwed may give more).
    bool AnimationFrame(double timestamp_ms);

    // The reader waits for a key, not a frame: the next frame wait starts the clock anew. The
    // animation frame that starts it begins no frame, so that what the reader drew before it
    // stays on the screen for a whole display frame.
    void Pause()
    {
        running_ = false;
        owed_ = 0;
    }

    // The display's frame interval, the median of the last ones measured, in milliseconds; 0
    // before the first.
    double DisplayIntervalMs() const;

private:
    void Measure(double interval_ms);
    bool LockedToDisplay() const;

    bool running_ = false;
    double last_ms_ = 0;
    // Deadline of the reader's next frame on the 59.94 Hz grid.
    double deadline_ms_ = 0;
    int owed_ = 0;
    // The last intervals between consecutive animation frames, oldest overwritten first.
    std::array<double, 15> intervals_ms_{};
    std::size_t next_interval_ = 0;
    int measured_ = 0;
};

}  // namespace platform::web
