#pragma once

// The card's output is AC-coupled, as every sound card's is: a first-order high-pass a few
// hertz low on each side takes out what a sample's own offset, or a voice held on its last
// byte, would leave standing, so that no constant eats into the headroom.
//
// It subtracts from each side that side's own level seen through a one-pole low-pass at
// kCutoffHz: R (1 - 1/z) / (1 - R/z), R the pole, a zero at DC. The low-pass runs eight frames
// at a time, their sums worked out together (prefix sums weighted by the pole's powers) so
// that only one step in eight waits on the one before; frames after the last group of eight
// run one by one. Where the processor's vector instructions are missing, the same arithmetic
// runs a frame at a time and gives the same samples.
//
// Its output is the card's as well, unless the limiter after it has something to lower: it
// writes the 16-bit samples of each group while the group is at hand, rather than in a pass of
// its own over the sides, and the card writes them again only when the limiter acted.

#include <cstdint>
#include <span>

namespace music {

class DcBlocker {
public:
    static constexpr double kCutoffHz = 5.0;

    // Back to rest, as at power-on.
    void Reset();
    // Filters the two sides in place (`right` is as long as `left`) and writes them into
    // `interleaved`, twice as long, as ToOutputSamples does: the loudest sample it wrote, as a
    // magnitude.
    float Process(std::span<float> left, std::span<float> right,
                  std::span<std::int16_t> interleaved);
    // The same without the vector instructions.
    float ProcessFrameByFrame(std::span<float> left, std::span<float> right,
                              std::span<std::int16_t> interleaved);

private:
    // Each side's low-passed level after the last frame.
    float left_level_ = 0;
    float right_level_ = 0;
};

}  // namespace music
