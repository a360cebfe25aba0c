#include "music/limiter.h"

#include <algorithm>
#include <cmath>

#include "music/output_rate.h"

namespace music {
namespace {

// What is left of the gain's reduction after each frame: a time constant of kReleaseSeconds.
// The reduction is kept rather than the gain, whose steps near 1 would fall below a float's.
const float kKeptReduction =
    static_cast<float>(std::exp(-1.0 / (Limiter::kReleaseSeconds * kOutputHz)));
// A reduction smaller than this is none: it changes a full-scale sample by less than half a
// step of the output.
constexpr float kLeastReduction = 1.0f / 65'536;

}  // namespace

void Limiter::Reset()
{
    reduction_ = 0;
    limited_frames_ = 0;
}

bool Limiter::Process(std::span<float> left, std::span<float> right, float peak)
{
    if (reduction_ == 0 && peak <= kThreshold) {
        // Most of the time nothing reaches the threshold and the run is left as it is.
        return false;
    }
    float reduction = reduction_;
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        reduction = reduction < kLeastReduction ? 0.0f : reduction * kKeptReduction;
        const float loudest = std::max(std::fabs(left[frame]), std::fabs(right[frame]));
        if (loudest * (1 - reduction) > kThreshold) {
            reduction = 1 - kThreshold / loudest;
        }
        if (reduction > 0) {
            const float gain = 1 - reduction;
            left[frame] *= gain;
            right[frame] *= gain;
            ++limited_frames_;
        }
    }
    reduction_ = reduction;
    return true;
}

}  // namespace music
