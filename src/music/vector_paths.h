#pragma once

// The card's vector paths, for x86-64 processors with AVX2: chosen at run time, as the build
// itself assumes no more than SSE2. Elsewhere (the web build) there are none and the plain loops
// do all the work. Each works eight frames at a time and gives its plain loop's samples bit for
// bit.

#include <cstddef>
#include <cstdint>

#include "music/output_stage.h"

namespace music {

// Mixes `frames` frames of a voice at a steady gain (`gain`, the gain's integer part) whose
// frames all lie short of its block's last byte, as MixRun<false, false> would, and moves
// `position` past them. The memory must hold SampleMemory::kPadBytes after the last byte.
using MixSteady = void (*)(const std::int8_t* data, std::uint64_t& position, std::uint64_t step,
                           float* mix, int frames, float gain);

// Filters the whole groups of eight among the frames of `buses`, as
// OutputStage::WriteFrameByFrame does, from the two sides' levels on; writes the filtered sides
// and the 16-bit samples, raises `peak` to their loudest magnitude and leaves the levels after
// the last group: the frames done, a multiple of eight.
using FilterGroups = std::size_t (*)(const Spread& buses, float* left, float* right,
                                     std::int16_t* interleaved, float& left_level,
                                     float& right_level, float& peak);

// The vector paths the processor has, or none (nullptr): asked once, at start.
MixSteady VectorMixSteady();
FilterGroups VectorFilterGroups();

}  // namespace music
