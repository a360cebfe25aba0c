// MasterVolume, heard through ModulePlayer: a voice sounds at its note volume times the master
// volume over 64, rounded to the nearest of the card's steps, halves up; a new value counts
// from the next tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "music/module_builder.h"
#include "music/player_support.h"
#include "platform/pc/dos_memory.h"
#include "platform/pc/module_player.h"

namespace music_test {
namespace {

constexpr int kFramesPerTick = 960;  // at tempo 125
constexpr int kSettled = 600;        // frames into a tick, well after the card's ramp

// A sample without an offset, one byte up and one down: the output's DC blocker leaves its
// level as it is.
SampleSpec Alternating()
{
    SampleSpec sample;
    sample.data = Square(512, 2, 64);
    sample.loop_length_words = 256;
    return sample;
}

// One channel of that sample; tick v (speed 1) sets volume v, for v = 0 to 64.
std::vector<std::uint8_t> VolumeLadder()
{
    ModuleBuilder builder;
    builder.Sample(1, Alternating()).Orders({0, 1});
    builder.Cell({0, 0, 0, kC2, 1, 0xC, 0}).Cell({0, 0, 1, 0, 0, 0xF, 1});
    for (int row = 1; row < 64; ++row) {
        builder.Cell({0, row, 0, 0, 0, 0xC, row});
    }
    builder.Cell({1, 0, 0, 0, 0, 0xC, 64});
    return builder.Bytes();
}

// The loudest sample of the left side over the settled part of the first tick of a note at
// `volume`, played from a fresh load at master volume `master`: two that hear the same voice
// registers give the same sound.
int Level(int volume, std::uint16_t master)
{
    ModuleBuilder builder;
    builder.Sample(1, Alternating()).Cell({0, 0, 0, kC2, 1, 0xC, volume});
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    EXPECT_EQ(player.LoadModuleBytes(builder.Bytes()), music::LoadResult::Ok);
    player.MasterVolume() = master;
    player.StartPlayback();
    std::vector<std::int16_t> sound(2 * kFramesPerTick);
    player.Render(sound);
    int level = 0;
    for (int frame = kSettled; frame < kFramesPerTick; ++frame) {
        level = std::max(level, std::abs(static_cast<int>(sound[2 * frame])));
    }
    return level;
}

TEST(MasterVolume, EveryNoteVolumeAtEveryMasterVolumeSoundsAtTheRoundedStep)
{
    std::vector<int> full;
    for (int volume = 0; volume <= 64; ++volume) {
        full.push_back(Level(volume, 64));
    }
    ASSERT_GT(full[1], 0);
    for (int volume = 0; volume <= 64; ++volume) {
        // Each side is truncated to whole samples: a step off by at most one either way.
        EXPECT_NEAR(full[volume], full[64] * volume / 64.0, 2)
            << "the card's steps are even, step " << volume;
    }
    for (int master = 0; master < 64; ++master) {
        for (int volume = 0; volume <= 64; ++volume) {
            const long step = std::lround(volume * master / 64.0);
            EXPECT_EQ(Level(volume, static_cast<std::uint16_t>(master)), full[step])
                << "note volume " << volume << ", master volume " << master;
        }
    }
}

// The ladder from its start at master volume 64, switched to `switched` halfway through tick 1
// when `switched` is set: four ticks of the left side.
std::vector<std::int16_t> LadderLeft(std::uint16_t master, std::uint16_t switched)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    EXPECT_EQ(player.LoadModuleBytes(VolumeLadder()), music::LoadResult::Ok);
    player.MasterVolume() = master;
    player.StartPlayback();
    std::vector<std::int16_t> first(2 * (kFramesPerTick + kFramesPerTick / 2));
    player.Render(first);
    player.MasterVolume() = switched;
    std::vector<std::int16_t> rest(2 * (2 * kFramesPerTick + kFramesPerTick / 2));
    player.Render(rest);
    first.insert(first.end(), rest.begin(), rest.end());
    std::vector<std::int16_t> left;
    for (std::size_t frame = 0; frame < first.size() / 2; ++frame) {
        left.push_back(first[2 * frame]);
    }
    return left;
}

TEST(MasterVolume, ANewValueCountsFromTheNextTickWithoutAFade)
{
    const auto at_64 = LadderLeft(64, 64);
    const auto at_32 = LadderLeft(32, 32);
    // Halfway through tick 1 (volume 1 x 64), the master volume drops to 32.
    const auto switched = LadderLeft(64, 32);
    const auto tick = [](const std::vector<std::int16_t>& left, int index) {
        return std::vector<std::int16_t>(left.begin() + index * kFramesPerTick,
                                         left.begin() + (index + 1) * kFramesPerTick);
    };
    EXPECT_EQ(tick(switched, 1), tick(at_64, 1)) << "the rest of tick 1 keeps the old value";
    EXPECT_NE(tick(switched, 2), tick(at_64, 2));
    // At 32 from the start, tick 1 (1 x 32) rounds up to the step 1 x 64 gives: from tick 2 on
    // (2 x 32, 3 x 32) the switched ladder sounds the same, with nothing of a fade between.
    EXPECT_EQ(switched, at_32);
}

// The end sequence's fade: the reader's thread lowers MasterVolume one unit at a time while the
// sound device's thread renders; no lock, and no data race (run it under ThreadSanitizer).
TEST(MasterVolume, TheReaderFadesItWhileTheSoundThreadRenders)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    ASSERT_EQ(player.LoadModuleBytes(VolumeLadder()), music::LoadResult::Ok);
    player.MasterVolume() = 64;
    player.StartPlayback();
    std::atomic<bool> faded{false};
    std::thread device([&] {
        std::vector<std::int16_t> sound(2 * 512);
        while (!faded.load()) {
            player.Render(sound);
        }
    });
    while (player.MasterVolume().load() > 0) {
        player.MasterVolume().fetch_sub(1);
        std::this_thread::yield();
    }
    faded = true;
    device.join();
    std::vector<std::int16_t> sound(2 * 2 * kFramesPerTick);
    player.Render(sound);
    EXPECT_EQ(sound[2 * (2 * kFramesPerTick - 1)], 0) << "silent from the tick after it reached 0";
}

}  // namespace
}  // namespace music_test
