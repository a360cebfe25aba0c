#pragma once

// The text mode's cursor blinks by itself, whatever the program does: the VGA shows it for 8 of
// its frames and hides it for the next 8, and the 720x400 mode shows a frame every 900 x 449
// dots of 28.322 MHz, 70.09 frames a second. So it changes every 114.1 ms, counted from the
// start of the run.

#include <chrono>

namespace platform {

enum class Cursor { Shown, Hidden };

// The cursor at `since_start` after the start of the run.
Cursor CursorAt(std::chrono::nanoseconds since_start);

// When, after the start of the run, the cursor next changes after `since_start`.
std::chrono::nanoseconds NextCursorChange(std::chrono::nanoseconds since_start);

}  // namespace platform
