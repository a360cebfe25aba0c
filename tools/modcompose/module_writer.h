#pragma once

// Lays a song and its samples out as an 8-channel ProTracker module.

#include <array>
#include <cstdint>
#include <vector>

#include "modcompose/song.h"
#include "modcompose/synth.h"

namespace modcompose {

std::vector<std::uint8_t> WriteModule(const Song& song,
                                      const std::array<Sample, kSampleSlots>& samples);

}  // namespace modcompose
