#pragma once

// The card's output stage: it spreads the two mix buses over the sides, blocks their DC, finds
// the loudest sample and writes the 16-bit samples.
//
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
#include "music/pan_spread.h"

namespace music {

class OutputStage {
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
    float Write(const Spread& buses, std::span<float> left, std::span<float> right,
                std::span<std::int16_t> interleaved);
    // The same without the vector instructions.
    float WriteFrameByFrame(const Spread& buses, std::span<float> left, std::span<float> right,
                            std::span<std::int16_t> interleaved);

private:
    // Each side's low-passed level after the last frame.
    float left_level_ = 0;
    float right_level_ = 0;
};

}  // namespace music
