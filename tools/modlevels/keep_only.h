#pragma once

// A copy of a module in which only some channels, or only some samples, sound: what lets one
// part of a song be measured as it plays among the others. The song itself is left as it is,
// so every order, row, speed and tempo comes when it came before.

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "music/module.h"

namespace modlevels {

struct Keep {
    std::bitset<music::kMaxChannels> channels;    // channel 1 is bit 0
    std::bitset<music::kMaxSamples + 1> samples;  // sample 1 is bit 1
};

// Both sets full: the module as it is.
Keep KeepAll();

// The file with the notes of every channel outside `keep.channels` taken out (their effects
// stay, as speed, tempo and pattern breaks may be among them), and the bytes of every sample
// outside `keep.samples` made silent (a channel may play several samples, and a note without
// a sample number replays the last one). Nothing when the layout is refused.
std::optional<std::vector<std::uint8_t>> KeepOnly(std::span<const std::uint8_t> file,
                                                  const Keep& keep);

}  // namespace modlevels
