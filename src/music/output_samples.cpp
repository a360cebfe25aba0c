#include "music/output_samples.h"

#include <algorithm>
#include <cstddef>

namespace music {

void ToOutputSamplesFrameByFrame(std::span<const float> left, std::span<const float> right,
                                 std::span<std::int16_t> interleaved)
{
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
    for (; frame + 4 <= left.size(); frame += 4) {
        ToOutputSamples(&interleaved[2 * frame], _mm_loadu_ps(&left[frame]),
                        _mm_loadu_ps(&right[frame]));
    }
#endif
    ToOutputSamplesFrameByFrame(left.subspan(frame), right.subspan(frame),
                                interleaved.subspan(2 * frame));
}

}  // namespace music
