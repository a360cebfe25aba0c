#include "music/dc_blocker.h"

#include <numbers>

#include "music/output_rate.h"

namespace music {
namespace {

// y[n] = x[n] - x[n-1] + kPole * y[n-1]: a zero at DC and a pole just inside it, which puts
// the -3 dB point at kCutoffHz.
constexpr auto kPole =
    static_cast<float>(1.0 - 2.0 * std::numbers::pi * DcBlocker::kCutoffHz / kOutputHz);

}  // namespace

void DcBlocker::Reset()
{
    left_ = Side{};
    right_ = Side{};
}

void DcBlocker::Process(std::span<float> left, std::span<float> right)
{
    Filter(left_, left);
    Filter(right_, right);
}

void DcBlocker::Filter(Side& side, std::span<float> samples)
{
    float input = side.input;
    float output = side.output;
    for (float& sample : samples) {
        output = sample - input + kPole * output;
        input = sample;
        sample = output;
    }
    side.input = input;
    side.output = output;
}

}  // namespace music
