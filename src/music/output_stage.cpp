#include "music/output_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "music/output_samples.h"
#include "music/vector_paths.h"

namespace music {
namespace {

constexpr float kPole = OutputStage::kPole;
constexpr float kPole2 = OutputStage::kPoles[1];
constexpr float kGain = OutputStage::kGain;
constexpr std::size_t kGroup = 8;

// The vector path, where the processor has one.
const FilterGroups kVectorGroups = VectorFilterGroups();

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
        side[k] -= OutputStage::kPoles[k] * level + kGain * first[k];
        peak = std::max(peak, std::fabs(side[k]));
    }
    for (int k = 0; k < 4; ++k) {
        last = OutputStage::kLaterPoles[k] * level + kGain * second[k] +
               OutputStage::kPoles[k] * carried;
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

// A level this small after silence is none: flushed to zero before it decays into the
// denormal floats, which the processor works on many times slower.
float Settled(float level)
{
    constexpr float kSmallest = 1e-20f;
    return std::fabs(level) < kSmallest ? 0.0f : level;
}

}  // namespace

void OutputStage::Reset()
{
    left_level_ = 0;
    right_level_ = 0;
}

float OutputStage::WriteFrameByFrame(const Spread& buses, std::span<float> left,
                                     std::span<float> right, std::span<std::int16_t> interleaved)
{
    buses.Into(left, right);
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

float OutputStage::Write(const Spread& buses, std::span<float> left, std::span<float> right,
                         std::span<std::int16_t> interleaved)
{
    if (kVectorGroups == nullptr) {
        return WriteFrameByFrame(buses, left, right, interleaved);
    }
    float peak = 0;
    const std::size_t groups = kVectorGroups(buses, left.data(), right.data(), interleaved.data(),
                                             left_level_, right_level_, peak);
    buses.Into(left, right, groups);
    left_level_ = Settled(Remaining(left.subspan(groups), left_level_, peak));
    right_level_ = Settled(Remaining(right.subspan(groups), right_level_, peak));
    ToOutputSamplesFrameByFrame(left.subspan(groups), right.subspan(groups),
                                interleaved.subspan(2 * groups));
    return peak;
}

}  // namespace music
