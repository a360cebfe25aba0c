// The per-voice loop with AVX2, for x86-64 processors that have it; chosen at run time, as the
// build itself assumes no more than SSE2.

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "music/output_rate.h"
#include "music/voice_mix.h"

namespace music {
namespace {

constexpr int kGroup = 8;

// Eight frames span at most seven bytes only while a frame moves on by less than one byte, which
// the card's fastest period (113) keeps it to.
static_assert(7'093'790.0 / 2 / 113 / kOutputHz < 1.0);

// A group's eight frames read from the eight bytes at the byte under its first frame: frame k's
// two bytes are those `carries` (0 to 6) further on. Each frame's lane is shuffled to hold its
// first byte in bits 16 to 23 and the next one in bits 24 to 31, so that shifts right with the
// sign give both as numbers.
__attribute__((target("avx2"))) int MixGroupsAvx2(const std::int8_t* data, std::uint64_t& position,
                                                  std::uint64_t step, float* mix, int frames,
                                                  float gain)
{
    // k steps for k = 0 to 7: the low word, which the fraction moves by, and the whole bytes.
    std::array<std::int32_t, kGroup> steps_low{};
    std::array<std::int32_t, kGroup> steps_high{};
    for (int k = 0; k < kGroup; ++k) {
        const std::uint64_t steps = step * static_cast<std::uint64_t>(k);
        steps_low[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(steps));
        steps_high[k] = static_cast<std::int32_t>(steps >> 32);
    }
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps_low.data()));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(steps_high.data()));
    // The unsigned comparison that finds a carry, as a signed one with the top bits flipped.
    const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
    // Bytes 0 and 1 of each lane stay zero; byte 2 takes the frame's byte, byte 3 the next.
    const __m256i pair_bytes = _mm256_set1_epi32(0x0100'8080);
    const __m256 per_fraction = _mm256_set1_ps(1.0f / static_cast<float>(1 << 24));
    const __m256 gains = _mm256_set1_ps(gain);
    const std::uint64_t group_step = step * kGroup;
    std::uint64_t p = position;
    const int groups = frames / kGroup * kGroup;
    for (int frame = 0; frame < groups; frame += kGroup) {
        const auto first = static_cast<std::int32_t>(static_cast<std::uint32_t>(p));
        const __m256i start = _mm256_set1_epi32(first ^ INT32_MIN);
        // The fractions, with their top bits flipped; a fraction that wrapped past the start's
        // carried into the byte address.
        const __m256i flipped = _mm256_add_epi32(start, low);
        const __m256i carried = _mm256_cmpgt_epi32(start, flipped);
        const __m256i carries = _mm256_sub_epi32(high, carried);
        const __m256i fractions = _mm256_xor_si256(flipped, top_bit);
        const __m256i at = _mm256_slli_epi32(carries, 16);
        const __m256i order =
            _mm256_add_epi32(_mm256_add_epi32(at, _mm256_slli_epi32(at, 8)), pair_bytes);
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + (p >> 32)));
        const __m256i pairs = _mm256_shuffle_epi8(_mm256_broadcastq_epi64(bytes), order);
        const __m256 s0 = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 8), 24));
        const __m256 s1 = _mm256_cvtepi32_ps(_mm256_srai_epi32(pairs, 24));
        const __m256 between =
            _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 8)), per_fraction);
        const __m256 sample = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_sub_ps(s1, s0), between));
        float* out = mix + frame;
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_mul_ps(sample, gains)));
        p += group_step;
    }
    position = p;
    return groups;
}

}  // namespace

MixGroups VectorMixGroups()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? MixGroupsAvx2 : nullptr;
}

}  // namespace music
