// What ModulePlayer's Render gives the sound device: silence until playback starts, channels
// placed L R R L, a full-scale voice at libxmp's level, eight channels at full volume limited
// rather than clipped, and no clicks where volume or sample change.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "music/engine.h"
#include "music/limiter.h"
#include "music/module_builder.h"
#include "music/output_rate.h"
#include "music/player_support.h"
#include "platform/pc/dos_memory.h"
#include "platform/pc/module_player.h"

namespace music_test {
namespace {

SampleSpec Looped(std::vector<std::int8_t> data)
{
    SampleSpec sample;
    sample.loop_length_words = static_cast<int>(data.size() / 2);
    sample.data = std::move(data);
    return sample;
}

// Renders `seconds` of `file` at master volume 64.
std::vector<std::int16_t> Play(const std::vector<std::uint8_t>& file, double seconds)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    EXPECT_EQ(player.LoadModuleBytes(file), music::LoadResult::Ok);
    player.MasterVolume() = 64;
    player.StartPlayback();
    std::vector<std::int16_t> sound(2 * static_cast<std::size_t>(seconds * music::kOutputHz));
    player.Render(sound);
    return sound;
}

TEST(Sound, SilentUntilPlaybackStartsAndAfterItStops)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    ModuleBuilder builder;
    builder.Sample(1, Looped(Constant(64, 100))).Cell({0, 0, 0, kC2, 1});
    ASSERT_EQ(player.LoadModuleBytes(builder.Bytes()), music::LoadResult::Ok);
    std::vector<std::int16_t> sound(2 * 960, 7);
    player.Render(sound);
    EXPECT_EQ(std::count(sound.begin(), sound.end(), 0), 2 * 960) << "before StartPlayback";
    player.StartPlayback();
    player.Render(sound);
    EXPECT_NE(sound[2 * 900], 0);
    player.StopPlayback();
    player.Render(sound);
    EXPECT_EQ(std::count(sound.begin(), sound.end(), 0), 2 * 960) << "after StopPlayback";
}

TEST(Sound, ChannelsArePlacedLeftRightRightLeftWithoutHardPanning)
{
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        ModuleBuilder builder("8CHN");
        builder.Sample(1, Looped(Constant(64, 100))).Cell({0, 0, channel, kC2, 1});
        const auto sound = Play(builder.Bytes(), 0.05);
        const int left = sound[2 * 2000];
        const int right = sound[2 * 2000 + 1];
        const bool on_the_left = channel % 4 == 0 || channel % 4 == 3;
        EXPECT_GT(on_the_left ? left : right, 2 * (on_the_left ? right : left));
        EXPECT_GT(std::min(left, right), 0) << "heard on both sides";
    }
}

// The sample's extremes, 127 and -128, two bytes each: a full-scale voice without an offset.
SampleSpec Extremes()
{
    std::vector<std::int8_t> extremes = Square(256, 4, 127);
    for (std::int8_t& byte : extremes) {
        byte = byte < 0 ? std::int8_t{-128} : byte;
    }
    return Looped(extremes);
}

TEST(Sound, AFullScaleVoiceAtFullVolumePeaksAtMinusSixDecibels)
{
    // The peak of channel 0 (a left one) on each side, in samples, at each separation:
    // -6 dBFS is 16384, shared between the sides by the placement.
    const struct {
        int separation;
        int left;
        int right;
    } cases[] = {{100, 16384, 0}, {50, 12288, 4096}, {0, 8192, 8192}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.separation);
        ModuleBuilder builder;
        builder.Sample(1, Extremes()).Cell({0, 0, 0, kC2, 1});
        music::Engine engine;
        ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
        engine.SetSeparation(test.separation);
        const std::atomic<std::uint16_t> master{64};
        std::vector<std::int16_t> sound(2 * music::kOutputHz / 4);
        engine.Render(sound, master);
        int left = 0;
        int right = 0;
        for (std::size_t frame = 0; frame < sound.size() / 2; ++frame) {
            left = std::max(left, std::abs(static_cast<int>(sound[2 * frame])));
            right = std::max(right, std::abs(static_cast<int>(sound[2 * frame + 1])));
        }
        // Within 0.1 dB, what the DC blocker's slope leaves of the peaks.
        EXPECT_NEAR(left, test.left, 0.012 * test.left);
        EXPECT_NEAR(right, test.right, 0.012 * test.right);
        EXPECT_EQ(engine.LimitedFrames(), 0u);
    }
}

TEST(Sound, EightChannelsAtFullVolumeAreLimitedNotClipped)
{
    ModuleBuilder builder("8CHN");
    builder.Sample(1, Extremes());
    for (int channel = 0; channel < 8; ++channel) {
        builder.Cell({0, 0, channel, kC2, 1});
    }
    music::Engine engine;
    ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
    const std::atomic<std::uint16_t> master{64};
    std::vector<std::int16_t> sound(2 * music::kOutputHz / 2);
    engine.Render(sound, master);
    // Four voices on a side would reach twice full scale; the limiter holds them at its
    // threshold, short of the output's ends.
    const auto [low, high] = std::minmax_element(sound.begin(), sound.end());
    EXPECT_GE(*low, -static_cast<int>(music::Limiter::kThreshold));
    EXPECT_LE(*high, static_cast<int>(music::Limiter::kThreshold));
    EXPECT_GT(*high, 0.9 * music::Limiter::kThreshold) << "the level is kept up to it";
    EXPECT_GT(engine.LimitedFrames(), sound.size() / 4) << "it acts while they play";
}

TEST(Sound, VolumeAndSampleChangesAreRampedSoNothingClicks)
{
    // Constant samples: any step in the output is a click.
    const SampleSpec high = Looped(Constant(512, 100));
    const SampleSpec low = Looped(Constant(512, -100));
    // Silence, then a constant that loops.
    SampleSpec offset = Looped(Constant(2048, 100));
    std::fill(offset.data.begin(), offset.data.begin() + 1024, 0);
    offset.loop_start_words = 512;
    offset.loop_length_words = 512;
    const struct {
        const char* change;
        std::vector<CellSpec> cells;
    } cases[] = {
        {"a note starts", {{0, 1, 0, kC2, 1}}},
        {"the volume drops to 0", {{0, 0, 0, kC2, 1}, {0, 1, 0, 0, 0, 0xC, 0}}},
        {"the note is cut", {{0, 0, 0, kC2, 1}, {0, 1, 0, 0, 0, 0xE, 0xC2}}},
        {"a note of another sample replaces it", {{0, 0, 0, kC2, 1}, {0, 1, 0, kE2, 2}}},
        {"a note starts in the middle of its sample", {{0, 1, 0, kC2, 3, 0x9, 4}}},
        {"the tremolo swings the volume", {{0, 0, 0, kC2, 1, 0x7, 0xFF}, {0, 1, 0, 0, 0, 0x7, 0}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.change);
        ModuleBuilder builder;
        builder.Sample(1, high).Sample(2, low).Sample(3, offset);
        for (const CellSpec& cell : test.cells) {
            builder.Cell(cell);
        }
        const auto sound = Play(builder.Bytes(), 0.5);
        int level = 0;
        int largest_step = 0;
        for (std::size_t frame = 1; frame < sound.size() / 2; ++frame) {
            level = std::max(level, std::abs(sound[2 * frame]));
            largest_step =
                std::max(largest_step, std::abs(sound[2 * frame] - sound[2 * frame - 2]));
        }
        ASSERT_GT(level, 1000);
        EXPECT_LE(largest_step, level / 10) << "a change over fewer than ten frames";
    }
}

}  // namespace
}  // namespace music_test
