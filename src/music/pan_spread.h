#pragma once

// The pan rule of the card's output: how its two mix buses share the left and the right side.

#include <cstddef>
#include <span>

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

}  // namespace music
