#pragma once

// The song's clock in output frames. A tick lasts 2.5 / tempo seconds (50 ticks a second at
// tempo 125): 120,000 / tempo frames at 48 kHz, which is rarely whole. The fraction is carried
// over from tick to tick, so the ticks keep step with the output for ever.

#include <cstdint>

namespace music {

class TickClock {
public:
    // Frames per second times 2.5.
    static constexpr std::uint32_t kFramesTimesTempo = 120'000;

    void Reset();
    // The frames until the next tick, for a tick at `tempo` (32 to 255).
    std::uint32_t NextTickFrames(int tempo);

private:
    // The part of a frame carried over, in units of 1 / tempo_ frames.
    std::uint32_t carry_ = 0;
    std::uint32_t tempo_ = 125;
};

}  // namespace music
