#pragma once

// The card's output is AC-coupled, as every sound card's is: a first-order high-pass a few
// hertz low on each side takes out what a sample's own offset, or a voice held on its last
// byte, would leave standing, so that no constant eats into the headroom.

#include <span>

namespace music {

class DcBlocker {
public:
    static constexpr double kCutoffHz = 5.0;

    // Back to rest, as at power-on.
    void Reset();
    // Filters the two sides in place; `right` is as long as `left`.
    void Process(std::span<float> left, std::span<float> right);

private:
    struct Side {
        float input = 0;
        float output = 0;
    };
    static void Filter(Side& side, std::span<float> samples);

    Side left_;
    Side right_;
};

}  // namespace music
