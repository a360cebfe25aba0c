#pragma once

// One voice's frames mixed into its bus: linear interpolation between the byte under the
// position and the next one, at the voice's gain.
//
// The position is a byte address in 32.32 fixed point, moving on by the step each frame. A
// step below one byte a frame (period 113 at 48 kHz is 0.65) keeps the frames of a group of
// eight within seven neighbouring bytes: where the processor has AVX2, a group of such a voice
// fetches its pairs of bytes with one load and one shuffle and works its eight frames at once
// (vector_paths.h). The PC trackers' highest notes step further, and go the plain way. Every frame
// goes through the same operations in the same order on either path, without fused multiply-adds,
// so both give the same samples bit for bit; the web build has the plain one.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace music {

inline constexpr int kMaxRunFrames = 1024;

// Mixes `frames` frames of one voice into `mix`, at most kMaxRunFrames: linear interpolation
// between the byte under the position and the next one, which is `next_byte` on the block's
// last byte (kEdge) and the memory's next byte before it.
//
// The bytes under the frames are fetched first, a frame at a time (on the last byte there is
// only the one pair), and the arithmetic runs after them in a loop without indirect loads,
// which the compiler works on several frames at once. The fraction between the two bytes is the
// position's low word, which moves on by the step's low word whatever the carries into the byte
// address.
template <bool kRamp, bool kEdge>
void MixRun(const std::int8_t* data, std::uint64_t& position, std::uint64_t step, float* mix,
            int frames, std::int32_t& gain, std::int32_t gain_step, int next_byte)
{
    // Each frame's two bytes as one little-endian word, read in one load: the byte under the
    // position in the low eight bits, the next one (with its sign) above them.
    static_assert(std::endian::native == std::endian::little);
    std::array<std::int32_t, kMaxRunFrames> pairs;
    std::uint64_t p = position;
    // A run on the block's last byte stays on it to its end: one pair serves every frame, and
    // a short run (a loop's end comes round often) costs no fetching.
    const auto edge_pair =
        kEdge ? static_cast<std::int16_t>(next_byte * 256 +
                                          static_cast<std::uint8_t>(data[position >> 32]))
              : std::int16_t{0};
    if constexpr (kEdge) {
        p += step * static_cast<std::uint64_t>(frames);
    } else {
#pragma GCC unroll 4
        for (int frame = 0; frame < frames; ++frame) {
            std::int16_t pair = 0;
            std::memcpy(&pair, data + (p >> 32), sizeof pair);
            pairs[frame] = pair;
            p += step;
        }
    }
    constexpr float kPerFraction = 1.0f / static_cast<float>(1 << 24);
    auto fraction = static_cast<std::uint32_t>(position);
    const auto fraction_step = static_cast<std::uint32_t>(step);
    std::int32_t g = gain;
    const auto steady_gain = static_cast<float>(gain >> 16);
    for (int frame = 0; frame < frames; ++frame) {
        const std::int32_t pair = kEdge ? edge_pair : pairs[frame];
        const auto s0 = static_cast<float>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(pair) << 24) >> 24);
        const auto s1 = static_cast<float>(pair >> 8);
        const float between = static_cast<float>(fraction >> 8) * kPerFraction;
        const float sample = s0 + (s1 - s0) * between;
        mix[frame] += sample * (kRamp ? static_cast<float>(g >> 16) : steady_gain);
        fraction += fraction_step;
        if (kRamp) {
            g += gain_step;
        }
    }
    position = p;
    if (kRamp) {
        gain = g;
    }
}

}  // namespace music
