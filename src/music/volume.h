#pragma once

namespace music {

// A note's volume, a sample's default volume and the master volume all run from 0 to 64, as
// ProTracker and the card count them.
inline constexpr int kMaxVolume = 64;

}  // namespace music
