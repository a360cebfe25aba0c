#include "music/dc_blocker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "music/output_rate.h"
#include "music/output_samples.h"

namespace music {
namespace {

// The pole, which puts the -3 dB point at kCutoffHz, its powers over a group of eight frames,
// and the low-pass's gain.
constexpr auto kPole =
    static_cast<float>(1.0 - 2.0 * std::numbers::pi * DcBlocker::kCutoffHz / kOutputHz);
constexpr float kPole2 = kPole * kPole;
constexpr float kPole4 = kPole2 * kPole2;
constexpr std::array<float, 4> kPoles = {kPole, kPole2, kPole2* kPole, kPole4};
constexpr std::array<float, 4> kLaterPoles = {kPole4 * kPole, kPole4* kPole2, kPole4* kPole2* kPole,
                                              kPole4* kPole4};
constexpr float kGain = 1.0f - kPole;
constexpr std::size_t kGroup = 8;

// The weighted sums of four frames up to each, a lane at a time in the order of the vector
// path's operations: s[k] = x[k] + pole * x[k-1], then p[k] = s[k] + pole^2 * s[k-2] (zero
// before the four).
std::array<float, 4> WeightedSums(const float* x)
{
    std::array<float, 4> sums{};
    for (int k = 0; k < 4; ++k) {
        sums[k] = x[k] + kPole * (k >= 1 ? x[k - 1] : 0.0f);
    }
    std::array<float, 4> prefix{};
    for (int k = 0; k < 4; ++k) {
        prefix[k] = sums[k] + kPole2 * (k >= 2 ? sums[k - 2] : 0.0f);
    }
    return prefix;
}

// One group of eight frames of one side, as the vector path works it: the level at frame k of
// the first four is pole^(k+1) * level + gain * p[k]; of the second four, (pole^(k+5) * level
// + gain * q[k]) + pole^(k+1) * (gain * p[3]), which waits on the group's starting level only.
float GroupOfEight(float* side, float level, float& peak)
{
    const std::array<float, 4> first = WeightedSums(side);
    const std::array<float, 4> second = WeightedSums(side + 4);
    const float carried = kGain * first[3];
    float last = level;
    for (int k = 0; k < 4; ++k) {
        side[k] -= kPoles[k] * level + kGain * first[k];
        peak = std::max(peak, std::fabs(side[k]));
    }
    for (int k = 0; k < 4; ++k) {
        last = kLaterPoles[k] * level + kGain * second[k] + kPoles[k] * carried;
        side[4 + k] -= last;
        peak = std::max(peak, std::fabs(side[4 + k]));
    }
    return last;
}

// The frames after the last group of eight, one by one.
float Remaining(std::span<float> side, float level, float& peak)
{
    for (float& sample : side) {
        level = kPole * level + kGain * sample;
        sample -= level;
        peak = std::max(peak, std::fabs(sample));
    }
    return level;
}

#if defined(__SSE2__)
// A group of eight frames of one side, its first four and its last four.
struct VectorFrames {
    __m128 first;
    __m128 second;
};

__m128 VectorSums(__m128 x)
{
    const __m128 sums = _mm_add_ps(
        x,
        _mm_mul_ps(_mm_set1_ps(kPole), _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x), 4))));
    return _mm_add_ps(sums, _mm_mul_ps(_mm_set1_ps(kPole2), _mm_castsi128_ps(_mm_slli_si128(
                                                                _mm_castps_si128(sums), 8))));
}

// The group of eight in two registers, stored and kept in `out` for the 16-bit samples; `peak`
// gathers the magnitudes.
__m128 VectorGroup(float* side, __m128 level, __m128& peak, VectorFrames& out)
{
    const __m128 poles = _mm_loadu_ps(kPoles.data());
    const __m128 later_poles = _mm_loadu_ps(kLaterPoles.data());
    const __m128 gain = _mm_set1_ps(kGain);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFF'FFFF));
    const __m128 x = _mm_loadu_ps(side);
    const __m128 y = _mm_loadu_ps(side + 4);
    const __m128 first = _mm_mul_ps(gain, VectorSums(x));
    const __m128 second = _mm_mul_ps(gain, VectorSums(y));
    const __m128 carried = _mm_shuffle_ps(first, first, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 first_levels = _mm_add_ps(_mm_mul_ps(poles, level), first);
    const __m128 second_levels =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(later_poles, level), second), _mm_mul_ps(poles, carried));
    const __m128 first_out = _mm_sub_ps(x, first_levels);
    const __m128 second_out = _mm_sub_ps(y, second_levels);
    _mm_storeu_ps(side, first_out);
    _mm_storeu_ps(side + 4, second_out);
    out = {first_out, second_out};
    peak = _mm_max_ps(
        peak, _mm_max_ps(_mm_and_ps(first_out, magnitude), _mm_and_ps(second_out, magnitude)));
    return _mm_shuffle_ps(second_levels, second_levels, _MM_SHUFFLE(3, 3, 3, 3));
}

float HorizontalMax(__m128 value)
{
    value = _mm_max_ps(value, _mm_shuffle_ps(value, value, _MM_SHUFFLE(1, 0, 3, 2)));
    value = _mm_max_ps(value, _mm_shuffle_ps(value, value, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(value);
}
#endif

// A level this small after silence is none: flushed to zero before it decays into the
// denormal floats, which the processor works on many times slower.
float Settled(float level)
{
    constexpr float kSmallest = 1e-20f;
    return std::fabs(level) < kSmallest ? 0.0f : level;
}

}  // namespace

void DcBlocker::Reset()
{
    left_level_ = 0;
    right_level_ = 0;
}

float DcBlocker::ProcessFrameByFrame(std::span<float> left, std::span<float> right,
                                     std::span<std::int16_t> interleaved)
{
    float peak = 0;
    const std::size_t groups = left.size() / kGroup * kGroup;
    for (std::size_t frame = 0; frame < groups; frame += kGroup) {
        left_level_ = GroupOfEight(&left[frame], left_level_, peak);
        right_level_ = GroupOfEight(&right[frame], right_level_, peak);
    }
    left_level_ = Settled(Remaining(left.subspan(groups), left_level_, peak));
    right_level_ = Settled(Remaining(right.subspan(groups), right_level_, peak));
    ToOutputSamplesFrameByFrame(left, right, interleaved);
    return peak;
}

float DcBlocker::Process(std::span<float> left, std::span<float> right,
                         std::span<std::int16_t> interleaved)
{
#if defined(__SSE2__)
    // The two sides' groups interleaved, so that each waits on its own previous group only; each
    // group goes out as 16-bit samples while it is in the registers.
    __m128 left_level = _mm_set1_ps(left_level_);
    __m128 right_level = _mm_set1_ps(right_level_);
    __m128 left_peaks = _mm_setzero_ps();
    __m128 right_peaks = _mm_setzero_ps();
    const std::size_t groups = left.size() / kGroup * kGroup;
    VectorFrames left_out{};
    VectorFrames right_out{};
    for (std::size_t frame = 0; frame < groups; frame += kGroup) {
        left_level = VectorGroup(&left[frame], left_level, left_peaks, left_out);
        right_level = VectorGroup(&right[frame], right_level, right_peaks, right_out);
        ToOutputSamples(&interleaved[2 * frame], left_out.first, right_out.first);
        ToOutputSamples(&interleaved[2 * frame + kGroup], left_out.second, right_out.second);
    }
    float peak = HorizontalMax(_mm_max_ps(left_peaks, right_peaks));
    left_level_ = Settled(Remaining(left.subspan(groups), _mm_cvtss_f32(left_level), peak));
    right_level_ = Settled(Remaining(right.subspan(groups), _mm_cvtss_f32(right_level), peak));
    ToOutputSamplesFrameByFrame(left.subspan(groups), right.subspan(groups),
                                interleaved.subspan(2 * groups));
    return peak;
#else
    return ProcessFrameByFrame(left, right, interleaved);
#endif
}

}  // namespace music
