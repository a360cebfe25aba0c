#pragma once

// The card's output is AC-coupled, as every sound card's is: a first-order high-pass a few
// hertz low on each side takes out what a sample's own offset, or a voice held on its last
// byte, would leave standing, so that no constant eats into the headroom.
//
// It subtracts from each side that side's own level seen through a one-pole low-pass at
// kCutoffHz: R (1 - 1/z) / (1 - R/z), R the pole, a zero at DC. The low-pass runs eight frames
// at a time, their sums worked out together (prefix sums weighted by the pole's powers) so
// that only one step in eight waits on the one before; frames after the last group of eight
// run one by one. Where the processor has AVX2, a group's two sides go through the vector
// instructions side by side; elsewhere the same arithmetic runs a frame at a time and gives the
// same samples.
//
// It takes the sides as the card's two mix buses spread over them, and makes each group's
// sides while the group is at hand, rather than in a pass of its own over the buffer. Its
// output is the card's as well, unless the limiter after it has something to lower: it writes
// the 16-bit samples of each group at once too, and the card writes them again only when the
// limiter acted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>

#include "music/output_rate.h"

namespace music {

// The two sides as two buses spread over them, a frame at a time:
// left = first * first_left + second * second_left, and the right alike.
struct Spread {
    std::span<const float> first;
    std::span<const float> second;
    float first_left = 0;
    float second_left = 0;
    float first_right = 0;
    float second_right = 0;

    // Sides already made, as they are.
    static Spread Sides(std::span<const float> left, std::span<const float> right)
    {
        return {left, right, 1, 0, 0, 1};
    }

    // The sides of the frames from `from` on into `left` and `right`, a frame at a time.
    void Into(std::span<float> left, std::span<float> right, std::size_t from = 0) const
    {
        for (std::size_t frame = from; frame < left.size(); ++frame) {
            const float a = first[frame];
            const float b = second[frame];
            left[frame] = a * first_left + b * second_left;
            right[frame] = a * first_right + b * second_right;
        }
    }
};

class DcBlocker {
public:
    static constexpr double kCutoffHz = 5.0;

    // The pole, which puts the -3 dB point at kCutoffHz, its powers over a group of eight
    // frames, and the low-pass's gain.
    static constexpr auto kPole =
        static_cast<float>(1.0 - 2.0 * std::numbers::pi * kCutoffHz / kOutputHz);
    static constexpr std::array<float, 4> kPoles = {kPole, kPole* kPole, kPole* kPole* kPole,
                                                    kPole* kPole*(kPole* kPole)};
    static constexpr std::array<float, 4> kLaterPoles = {kPoles[3] * kPole, kPoles[3] * kPoles[1],
                                                         kPoles[3] * kPoles[1] * kPole,
                                                         kPoles[3] * kPoles[3]};
    static constexpr float kGain = 1.0f - kPole;

    // Back to rest, as at power-on.
    void Reset();
    // Writes the filtered sides of `buses` into `left` and `right`, each as long as the buses,
    // and into `interleaved`, twice as long, as ToOutputSamples does: the loudest sample it
    // wrote, as a magnitude. The buses may be `left` and `right` themselves.
    float Process(const Spread& buses, std::span<float> left, std::span<float> right,
                  std::span<std::int16_t> interleaved);
    // The same without the vector instructions.
    float ProcessFrameByFrame(const Spread& buses, std::span<float> left, std::span<float> right,
                              std::span<std::int16_t> interleaved);

private:
    // Each side's low-passed level after the last frame.
    float left_level_ = 0;
    float right_level_ = 0;
};

}  // namespace music
