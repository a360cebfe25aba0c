#pragma once

// The mixer's two sides, in floating point, as the interleaved 16-bit samples the sound device
// takes: truncated toward zero and clamped to the 16-bit range. A side holds at most a few
// times that range, never near the 32-bit one.

#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace music {

// Writes `left.size()` frames; `right` is as long and `interleaved` twice as long.
void ToOutputSamples(std::span<const float> left, std::span<const float> right,
                     std::span<std::int16_t> interleaved);
// The same a frame at a time, without the processor's vector instructions: where they are
// missing, and for the frames after the last whole group of four.
void ToOutputSamplesFrameByFrame(std::span<const float> left, std::span<const float> right,
                                 std::span<std::int16_t> interleaved);
#if defined(__SSE2__)
// Four frames of the sides, in registers, into `interleaved` (eight samples): truncated to 32
// bits, paired left and right, and packed to 16 bits with the clamp that packing does.
// Inline, for the loops that call it on every group.
inline void ToOutputSamples(std::int16_t* interleaved, __m128 left, __m128 right)
{
    const __m128i l = _mm_cvttps_epi32(left);
    const __m128i r = _mm_cvttps_epi32(right);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(interleaved),
                     _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r)));
}
#endif

}  // namespace music
