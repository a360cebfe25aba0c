#pragma once

namespace music {

// Every part of the player renders at one rate: the card's mixer, the tick clock and whoever
// pulls the samples.
inline constexpr int kOutputHz = 48'000;

}  // namespace music
