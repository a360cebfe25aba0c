// The sides become 16-bit samples truncated toward zero and clamped, and the vector path gives
// what the frame-by-frame one gives, for every length of the groups of four.

#include "music/output_samples.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(OutputSamples, TruncateTowardZeroAndClampToSixteenBits)
{
    // Frames of a left and a right side, and the samples they give.
    const struct {
        float left;
        float right;
        std::int16_t left_sample;
        std::int16_t right_sample;
    } cases[] = {
        {0.0f, 1.5f, 0, 1},
        {0.99f, -0.99f, 0, 0},
        {-1.5f, 100.25f, -1, 100},
        {32767.0f, -32768.0f, 32767, -32768},
        {32767.9f, -32768.9f, 32767, -32768},
        {32768.0f, -32769.0f, 32767, -32768},
        {325'120.0f, -325'120.0f, 32767, -32768},
        {-2.0f, 2.0f, -2, 2},
        {-20'000.5f, 12'345.75f, -20'000, 12'345},
    };
    std::vector<float> left;
    std::vector<float> right;
    for (const auto& test : cases) {
        left.push_back(test.left);
        right.push_back(test.right);
    }
    std::vector<std::int16_t> interleaved(2 * left.size());
    music::ToOutputSamples(left, right, interleaved);
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(interleaved[2 * frame], cases[frame].left_sample);
        EXPECT_EQ(interleaved[2 * frame + 1], cases[frame].right_sample);
    }
}

TEST(OutputSamples, GroupsOfFourGiveWhatFramesOneByOneGive)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> side(-400'000.0f, 400'000.0f);
    for (std::size_t frames = 0; frames <= 13; ++frames) {
        SCOPED_TRACE(frames);
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            left[frame] = side(random) / (frame % 3 == 0 ? 1.0f : 16.0f);
            right[frame] = side(random) / (frame % 2 == 0 ? 1.0f : 64.0f);
        }
        std::vector<std::int16_t> grouped(2 * frames + 2, 7);
        std::vector<std::int16_t> one_by_one(2 * frames + 2, 7);
        music::ToOutputSamples(left, right, std::span(grouped).first(2 * frames));
        music::ToOutputSamplesFrameByFrame(left, right, std::span(one_by_one).first(2 * frames));
        EXPECT_EQ(grouped, one_by_one) << "and nothing written past the frames";
    }
}

}  // namespace
