// The card's vector paths with AVX2, for the x86-64 processors that have it.

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "music/output_rate.h"
#include "music/vector_paths.h"

namespace music {
namespace {

constexpr int kGroup = 8;

// Eight frames span at most seven bytes only while a frame moves on by less than one byte, which
// the card's fastest period (113) keeps it to.
static_assert(7'093'790.0 / 2 / 113 / kOutputHz < 1.0);

// What a voice's eight frames from `p` on add to its bus. A group's frames read from the eight
// bytes at the byte under its first frame: frame k's two bytes are those its fraction's carries
// (0 to 6) further on, and its lane is shuffled to hold the first of them in bits 16 to 23 and
// the next one in bits 24 to 31, so that shifts right with the sign give both as numbers.
struct VoiceGroups {
    // For k = 0 to 7: k steps' low word, which the fraction moves by, and where each frame's
    // bytes are shuffled from when its fraction does not carry.
    __m256i steps_low;
    __m256i orders;
    __m256 gains;
};

__attribute__((target("avx2"))) __m256 GroupOfEight(const std::int8_t* data, std::uint64_t p,
                                                    const VoiceGroups& voice)
{
    // The unsigned comparison that finds a carry, as a signed one with the top bits flipped.
    const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
    // A carry moves a frame's two bytes one on: bytes 2 and 3 of its lane each name one more.
    const __m256i one_on = _mm256_set1_epi32(0x0101'0000);
    const __m256 per_fraction = _mm256_set1_ps(1.0f / static_cast<float>(1 << 24));
    const auto first = static_cast<std::int32_t>(static_cast<std::uint32_t>(p));
    const __m256i start = _mm256_set1_epi32(first ^ INT32_MIN);
    // The fractions, with their top bits flipped; a fraction that wrapped past the start's
    // carried into the byte address.
    const __m256i flipped = _mm256_add_epi32(start, voice.steps_low);
    const __m256i carried = _mm256_cmpgt_epi32(start, flipped);
    const __m256i order = _mm256_add_epi32(voice.orders, _mm256_and_si256(carried, one_on));
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + (p >> 32)));
    const __m256i pairs = _mm256_shuffle_epi8(_mm256_broadcastq_epi64(bytes), order);
    const __m256 s0 = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 8), 24));
    const __m256 s1 = _mm256_cvtepi32_ps(_mm256_srai_epi32(pairs, 24));
    const __m256i fractions = _mm256_xor_si256(flipped, top_bit);
    const __m256 between =
        _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 8)), per_fraction);
    const __m256 sample = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_sub_ps(s1, s0), between));
    return _mm256_mul_ps(sample, voice.gains);
}

__attribute__((target("avx2"))) void MixSteadyAvx2(const std::int8_t* data, std::uint64_t& position,
                                                   std::uint64_t step, float* mix, int frames,
                                                   float gain)
{
    std::array<std::int32_t, kGroup> steps_low{};
    std::array<std::int32_t, kGroup> orders{};
    for (int k = 0; k < kGroup; ++k) {
        const std::uint64_t steps = step * static_cast<std::uint64_t>(k);
        steps_low[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(steps));
        // Bytes 0 and 1 of the lane stay zero; byte 2 takes the frame's byte, byte 3 the next.
        const auto whole_bytes = static_cast<std::int32_t>(steps >> 32);
        orders[k] = whole_bytes * 0x0101'0000 + 0x0100'8080;
    }
    const VoiceGroups voice = {
        .steps_low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps_low.data())),
        .orders = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(orders.data())),
        .gains = _mm256_set1_ps(gain),
    };
    const std::uint64_t group_step = step * kGroup;
    std::uint64_t p = position;
    const int groups = frames / kGroup * kGroup;
    for (int frame = 0; frame < groups; frame += kGroup) {
        float* out = mix + frame;
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), GroupOfEight(data, p, voice)));
        p += group_step;
    }
    // The frames after the last whole group: a group whose later lanes neither read nor write.
    const int rest = frames - groups;
    if (rest > 0) {
        const __m256i lanes =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        float* out = mix + groups;
        _mm256_maskstore_ps(
            out, lanes,
            _mm256_add_ps(_mm256_maskload_ps(out, lanes), GroupOfEight(data, p, voice)));
        p += step * static_cast<std::uint64_t>(rest);
    }
    position = p;
}

// The DC blocker's group of eight frames of both sides at once: the left side's four frames in
// the low half of a register, the right side's in the high half, each half worked as the
// plain loop works four frames of one side.
__attribute__((target("avx2"))) __m256 WeightedSums(__m256 x)
{
    const __m256 sums = _mm256_add_ps(
        x, _mm256_mul_ps(_mm256_set1_ps(OutputStage::kPole),
                         _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(x), 4))));
    return _mm256_add_ps(
        sums, _mm256_mul_ps(_mm256_set1_ps(OutputStage::kPoles[1]),
                            _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(sums), 8))));
}

// Both halves of a register given the same four floats.
__attribute__((target("avx2"))) __m256 Twice(const float* four)
{
    return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(four));
}

__attribute__((target("avx2"))) std::size_t FilterGroupsAvx2(const Spread& buses, float* left,
                                                             float* right,
                                                             std::int16_t* interleaved,
                                                             float& left_level, float& right_level,
                                                             float& peak)
{
    const __m256 poles = Twice(OutputStage::kPoles.data());
    const __m256 later_poles = Twice(OutputStage::kLaterPoles.data());
    const __m256 gain = _mm256_set1_ps(OutputStage::kGain);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFF'FFFF));
    const __m256 to_first =
        _mm256_setr_m128(_mm_set1_ps(buses.first_left), _mm_set1_ps(buses.first_right));
    const __m256 to_second =
        _mm256_setr_m128(_mm_set1_ps(buses.second_left), _mm_set1_ps(buses.second_right));
    __m256 level = _mm256_setr_m128(_mm_set1_ps(left_level), _mm_set1_ps(right_level));
    __m256 peaks = _mm256_setzero_ps();
    const std::size_t groups = buses.first.size() / kGroup * kGroup;
    for (std::size_t frame = 0; frame < groups; frame += kGroup) {
        const float* first = &buses.first[frame];
        const float* second = &buses.second[frame];
        const __m256 x = _mm256_add_ps(_mm256_mul_ps(Twice(first), to_first),
                                       _mm256_mul_ps(Twice(second), to_second));
        const __m256 y = _mm256_add_ps(_mm256_mul_ps(Twice(first + 4), to_first),
                                       _mm256_mul_ps(Twice(second + 4), to_second));
        const __m256 first_sums = _mm256_mul_ps(gain, WeightedSums(x));
        const __m256 second_sums = _mm256_mul_ps(gain, WeightedSums(y));
        const __m256 carried = _mm256_shuffle_ps(first_sums, first_sums, _MM_SHUFFLE(3, 3, 3, 3));
        const __m256 first_levels = _mm256_add_ps(_mm256_mul_ps(poles, level), first_sums);
        const __m256 second_levels =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(later_poles, level), second_sums),
                          _mm256_mul_ps(poles, carried));
        const __m256 first_out = _mm256_sub_ps(x, first_levels);
        const __m256 second_out = _mm256_sub_ps(y, second_levels);
        _mm256_storeu2_m128(right + frame, left + frame, first_out);
        _mm256_storeu2_m128(right + frame + 4, left + frame + 4, second_out);
        peaks = _mm256_max_ps(peaks, _mm256_max_ps(_mm256_and_ps(first_out, magnitude),
                                                   _mm256_and_ps(second_out, magnitude)));
        level = _mm256_shuffle_ps(second_levels, second_levels, _MM_SHUFFLE(3, 3, 3, 3));
        // Truncated to 32 bits, the left side's eight frames and the right's, paired left and
        // right, and packed to 16 bits with the clamp that packing does.
        const __m256i early = _mm256_cvttps_epi32(first_out);
        const __m256i late = _mm256_cvttps_epi32(second_out);
        const __m256i lefts = _mm256_permute2x128_si256(early, late, 0x20);
        const __m256i rights = _mm256_permute2x128_si256(early, late, 0x31);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(interleaved + 2 * frame),
                            _mm256_packs_epi32(_mm256_unpacklo_epi32(lefts, rights),
                                               _mm256_unpackhi_epi32(lefts, rights)));
    }
    const __m128 both = _mm_max_ps(_mm256_castps256_ps128(peaks), _mm256_extractf128_ps(peaks, 1));
    const __m128 pairs = _mm_max_ps(both, _mm_movehl_ps(both, both));
    peak = std::max(peak, _mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1))));
    left_level = _mm256_cvtss_f32(level);
    right_level = _mm_cvtss_f32(_mm256_extractf128_ps(level, 1));
    return groups;
}

}  // namespace

MixSteady VectorMixSteady()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? MixSteadyAvx2 : nullptr;
}

FilterGroups VectorFilterGroups()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? FilterGroupsAvx2 : nullptr;
}

}  // namespace music
