#pragma once

// The last stage of the card's output: a peak limiter for the rare moments when the voices
// together rise past what 16 bits hold. Below its threshold it does nothing at all (the gain is
// exactly 1). A frame that would pass the threshold lowers the gain at once, to just what keeps
// that frame at the threshold, and the gain then returns towards 1 over tens of milliseconds:
// the sound's shape is kept and only its level dips, where clipping would square its peaks
// off. Both sides take the same gain, so the stereo picture stays where it is.

#include <cstdint>
#include <span>

namespace music {

class Limiter {
public:
    // -0.45 dBFS: the output's truncation to 16 bits never reaches full scale.
    static constexpr float kThreshold = 0.95f * 32768;
    static constexpr double kReleaseSeconds = 0.04;

    // Gain 1, nothing counted.
    void Reset();
    // Limits the two sides in place; `right` is as long as `left`, and `peak` is the loudest
    // sample of the two, as a magnitude (what the DC blocker before it found). Whether it
    // touched the run: when not, every sample is as it was.
    bool Process(std::span<float> left, std::span<float> right, float peak);

    // The frames it has lowered since Reset, the measure of how often it acts.
    std::uint64_t LimitedFrames() const { return limited_frames_; }

private:
    float reduction_ = 0;  // 1 - the gain
    std::uint64_t limited_frames_ = 0;
};

}  // namespace music
