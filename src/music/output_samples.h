#pragma once

// The mixer's two sides, in floating point, as the interleaved 16-bit samples the sound device
// takes: truncated toward zero and clamped to the 16-bit range. A side holds at most a few
// times that range, never near the 32-bit one.

#include <cstdint>
#include <span>

namespace music {

// Writes `left.size()` frames; `right` is as long and `interleaved` twice as long.
void ToOutputSamples(std::span<const float> left, std::span<const float> right,
                     std::span<std::int16_t> interleaved);
// The same a frame at a time, without the processor's vector instructions: where they are
// missing, and for the frames after the last whole group of four.
void ToOutputSamplesFrameByFrame(std::span<const float> left, std::span<const float> right,
                                 std::span<std::int16_t> interleaved);

}  // namespace music
