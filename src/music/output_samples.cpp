/*
 * Turns two float sides into interleaved 16-bit samples, four frames at a time with SSE2 and one
 * by one for the rest. `right` must be as long as `left`, and `interleaved` twice as long.
 */
#include "music/output_samples.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace music {
namespace {

#if defined(__SSE2__)
// Four frames of the sides, in registers, into `interleaved` (eight samples): truncated to 32
// bits, paired left and right, and packed to 16 bits with the clamp that packing does.
void FourFrames(std::int16_t* interleaved, __m128 left, __m128 right)
{
    const __m128i l = _mm_cvttps_epi32(left);
    const __m128i r = _mm_cvttps_epi32(right);
    // The unpacks give l0 r0 l1 r1 and l2 r2 l3 r3, already in output order. The store is the
    // unaligned one, since a span of 16-bit samples promises no 16-byte alignment.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(interleaved),
                     _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r)));
}
#endif

}  // namespace

void ToOutputSamplesFrameByFrame(std::span<const float> left, std::span<const float> right,
                                 std::span<std::int16_t> interleaved)
{
    // Truncates towards zero, then clamps: -1.7 gives -1, and 40000 gives 32767.
    const auto to_output = [](float side) {
        return static_cast<std::int16_t>(
            std::clamp(static_cast<std::int32_t>(side), -32768, 32767));
    };
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        interleaved[2 * frame] = to_output(left[frame]);
        interleaved[2 * frame + 1] = to_output(right[frame]);
    }
}

void ToOutputSamples(std::span<const float> left, std::span<const float> right,
                     std::span<std::int16_t> interleaved)
{
    std::size_t frame = 0;
#if defined(__SSE2__)
    // Of 10 frames this takes 8 and leaves `frame` at 8, so the call below does the last two;
    // without SSE2 it does all ten.
    for (; frame + 4 <= left.size(); frame += 4) {
        FourFrames(&interleaved[2 * frame], _mm_loadu_ps(&left[frame]),
                   _mm_loadu_ps(&right[frame]));
    }
#endif
    ToOutputSamplesFrameByFrame(left.subspan(frame), right.subspan(frame),
                                interleaved.subspan(2 * frame));
}

}  // namespace music
