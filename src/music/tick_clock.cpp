#include "music/tick_clock.h"

namespace music {

void TickClock::Reset()
{
    carry_ = 0;
    tempo_ = 125;
}

std::uint32_t TickClock::NextTickFrames(int tempo)
{
    const auto new_tempo = static_cast<std::uint32_t>(tempo);
    if (new_tempo != tempo_) {
        // The carried fraction, in the new tempo's units (a rounding only at tempo changes).
        carry_ = carry_ * new_tempo / tempo_;
        tempo_ = new_tempo;
    }
    const std::uint32_t total = kFramesTimesTempo + carry_;
    carry_ = total % tempo_;
    return total / tempo_;
}

}  // namespace music
