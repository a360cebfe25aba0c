// The card's output stages: the DC blocker passes what is heard and takes out what stands
// still; the limiter leaves everything below its threshold as it is, holds a peak at the
// threshold without overshoot and gives the level back smoothly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "music/limiter.h"
#include "music/output_rate.h"
#include "music/output_samples.h"
#include "music/output_stage.h"

namespace {

std::vector<float> Sine(double hz, double amplitude, int frames)
{
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        samples[frame] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * frame / music::kOutputHz));
    }
    return samples;
}

// The stages run over the sound in runs of the mixer's length, as the card calls them.
constexpr std::size_t kRun = 1024;

void InRuns(music::OutputStage& blocker, std::vector<float>& left, std::vector<float>& right)
{
    std::vector<std::int16_t> interleaved(2 * kRun);
    for (std::size_t start = 0; start < left.size(); start += kRun) {
        const std::size_t frames = std::min(kRun, left.size() - start);
        const std::span left_run = std::span(left).subspan(start, frames);
        const std::span right_run = std::span(right).subspan(start, frames);
        blocker.Write(music::Spread::Sides(left_run, right_run), left_run, right_run,
                      std::span(interleaved).first(2 * frames));
    }
}

// Whether the limiter said it touched any run.
bool InRuns(music::Limiter& limiter, std::vector<float>& left, std::vector<float>& right)
{
    bool touched = false;
    for (std::size_t start = 0; start < left.size(); start += kRun) {
        const std::size_t frames = std::min(kRun, left.size() - start);
        float peak = 0;
        for (std::size_t frame = start; frame < start + frames; ++frame) {
            peak = std::max({peak, std::fabs(left[frame]), std::fabs(right[frame])});
        }
        touched |= limiter.Process(std::span(left).subspan(start, frames),
                                   std::span(right).subspan(start, frames), peak);
    }
    return touched;
}

double Peak(const std::vector<float>& samples, std::size_t from)
{
    double peak = 0;
    for (std::size_t frame = from; frame < samples.size(); ++frame) {
        peak = std::max(peak, std::fabs(static_cast<double>(samples[frame])));
    }
    return peak;
}

TEST(OutputStage, PassesWhatIsHeardAndTakesOutWhatStandsStill)
{
    // A tone's level after a second, against what went in.
    const struct {
        double hz;
        double low;
        double high;
    } cases[] = {
        {0, 0, 1e-4},          // an offset is gone, but for what float sums round off
        {1, 0.15, 0.25},       // well below the cut-off
        {5, 0.68, 0.73},       // the cut-off: -3 dB
        {40, 0.99, 1.001},     // the lowest bass passes
        {1000, 0.999, 1.001},  // and everything above it, within 0.01 dB
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.hz);
        const int frames = 2 * music::kOutputHz;
        std::vector<float> left =
            test.hz == 0 ? std::vector<float>(frames, 10'000.0f) : Sine(test.hz, 10'000, frames);
        std::vector<float> right(left.size(), 0.0f);
        music::OutputStage blocker;
        InRuns(blocker, left, right);
        const double level = Peak(left, music::kOutputHz) / 10'000;
        EXPECT_GE(level, test.low);
        EXPECT_LE(level, test.high);
        EXPECT_EQ(Peak(right, 0), 0) << "each side has its own";
    }
}

TEST(OutputStage, GroupsOfEightGiveWhatFramesOneByOneGiveAndTheLoudestSample)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> bus(-400'000.0f, 400'000.0f);
    music::OutputStage grouped;
    music::OutputStage one_by_one;
    // Runs of every length up to 19 one after another, each carrying the state of the last:
    // two buses spread as the card's placement spreads them, then sides made already.
    for (std::size_t frames = 0; frames <= 19; ++frames) {
        for (const bool made : {false, true}) {
            SCOPED_TRACE(testing::Message() << frames << (made ? " frames of sides" : " frames"));
            std::vector<float> first(frames);
            std::vector<float> second(frames);
            for (std::size_t frame = 0; frame < frames; ++frame) {
                first[frame] = bus(random) + 50'000;
                second[frame] = bus(random) - 50'000;
            }
            const music::Spread spread =
                made ? music::Spread::Sides(first, second)
                     : music::Spread{first, second, 0.09375f, 0.03125f, 0.03125f, 0.09375f};
            std::vector<float> left(frames);
            std::vector<float> right(frames);
            std::vector<float> left_too(frames);
            std::vector<float> right_too(frames);
            // Filled with what neither writes, so that a sample left unwritten shows.
            std::vector<std::int16_t> interleaved(2 * frames, 12'345);
            std::vector<std::int16_t> interleaved_too(2 * frames, -12'345);
            const float peak = grouped.Write(spread, left, right, interleaved);
            EXPECT_EQ(peak,
                      one_by_one.WriteFrameByFrame(spread, left_too, right_too, interleaved_too));
            EXPECT_EQ(left, left_too);
            EXPECT_EQ(right, right_too);
            EXPECT_EQ(interleaved, interleaved_too);
            std::vector<std::int16_t> converted(2 * frames);
            music::ToOutputSamplesFrameByFrame(left, right, converted);
            EXPECT_EQ(interleaved, converted) << "the filtered sides as 16-bit samples";
            float loudest = 0;
            for (std::size_t frame = 0; frame < frames; ++frame) {
                loudest = std::max({loudest, std::fabs(left[frame]), std::fabs(right[frame])});
            }
            EXPECT_EQ(peak, loudest);
        }
    }
}

TEST(Limiter, BelowItsThresholdNothingChanges)
{
    // A loud tone and a quiet one, each just below the threshold on one side.
    std::vector<float> left = Sine(440, music::Limiter::kThreshold - 1, music::kOutputHz);
    std::vector<float> right = Sine(3000, music::Limiter::kThreshold - 1, music::kOutputHz);
    const std::vector<float> original_left = left;
    const std::vector<float> original_right = right;
    music::Limiter limiter;
    EXPECT_FALSE(InRuns(limiter, left, right)) << "the card's 16-bit samples are kept as well";
    EXPECT_EQ(left, original_left);
    EXPECT_EQ(right, original_right);
    EXPECT_EQ(limiter.LimitedFrames(), 0u);
}

TEST(Limiter, HoldsAPeakAtTheThresholdAndGivesTheLevelBackSmoothly)
{
    // 20 ms at twice the threshold on the left, then half the threshold for a second; the
    // right side quiet throughout, limited alike.
    constexpr int kLoudFrames = music::kOutputHz / 50;
    const double threshold = music::Limiter::kThreshold;
    std::vector<float> left = Sine(440, 2 * threshold, kLoudFrames);
    const std::vector<float> after = Sine(440, threshold / 2, music::kOutputHz);
    left.insert(left.end(), after.begin(), after.end());
    std::vector<float> right = Sine(440, threshold / 4, static_cast<int>(left.size()));
    const std::vector<float> original_left = left;
    const std::vector<float> original_right = right;
    music::Limiter limiter;
    EXPECT_TRUE(InRuns(limiter, left, right)) << "the card writes its 16-bit samples again";

    EXPECT_LE(Peak(left, 0), threshold * (1 + 1e-6)) << "no overshoot";
    EXPECT_GT(Peak(std::vector<float>(left.begin(), left.begin() + kLoudFrames), 0),
              0.99 * threshold);
    // The gain of each frame (read where the tone is not near a zero crossing) only ever
    // falls during the burst and only ever rises after it, by a small step a frame.
    double previous_gain = 1;
    std::size_t back_to_one = 0;
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        EXPECT_FLOAT_EQ(left[frame] * original_right[frame], right[frame] * original_left[frame])
            << "both sides take the same gain, frame " << frame;
        if (std::fabs(original_right[frame]) < threshold / 16) {
            continue;
        }
        const double gain = right[frame] / original_right[frame];
        if (frame > kLoudFrames + music::kOutputHz / 440) {
            EXPECT_GE(gain, previous_gain - 1e-6) << "frame " << frame;
            EXPECT_LE(gain - previous_gain, 0.01) << "frame " << frame;
        }
        if (gain == 1 && back_to_one == 0 && frame > kLoudFrames) {
            back_to_one = frame;
        }
        previous_gain = gain;
    }
    // Back to exactly 1 within half a second of the burst, and left so from there.
    ASSERT_GT(back_to_one, 0u);
    EXPECT_LT(back_to_one, static_cast<std::size_t>(kLoudFrames + music::kOutputHz / 2));
    EXPECT_TRUE(std::equal(left.begin() + static_cast<std::ptrdiff_t>(back_to_one), left.end(),
                           original_left.begin() + static_cast<std::ptrdiff_t>(back_to_one)));
    // Tens of milliseconds: a 40 ms release has recovered most of the way after 100 ms.
    const std::size_t later = kLoudFrames + music::kOutputHz / 10;
    EXPECT_GT(limiter.LimitedFrames(), later);
    EXPECT_LT(limiter.LimitedFrames(), back_to_one + 1);
}

}  // namespace
