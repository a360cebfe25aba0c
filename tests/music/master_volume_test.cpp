// MasterVolume, heard through ModulePlayer: a voice sounds at its note volume times the master
// volume over 64, rounded to the nearest of the card's steps, halves up; a new value counts
// from the next tick.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "music/module_builder.h"
#include "music/player_support.h"
#include "platform/dos_memory.h"
#include "platform/module_player.h"

namespace music_test {
namespace {

constexpr int kFramesPerTick = 960;  // at tempo 125
constexpr int kSettled = 600;        // frames into a tick, well after the card's ramp

// One channel of a constant sample; tick v (speed 1) sets volume v, for v = 0 to 64.
std::vector<std::uint8_t> VolumeLadder()
{
    SampleSpec sample;
    sample.data = Constant(512, 64);
    sample.loop_length_words = 256;
    ModuleBuilder builder;
    builder.Sample(1, sample).Orders({0, 1});
    builder.Cell({0, 0, 0, kC2, 1, 0xC, 0}).Cell({0, 0, 1, 0, 0, 0xF, 1});
    for (int row = 1; row < 64; ++row) {
        builder.Cell({0, row, 0, 0, 0, 0xC, row});
    }
    builder.Cell({1, 0, 0, 0, 0, 0xC, 64});
    return builder.Bytes();
}

// The left side, settled, on each of the 65 ticks, at master volume `master`.
std::vector<int> Levels(platform::ModulePlayer& player, std::uint16_t master)
{
    player.ResetSong();
    player.MasterVolume() = master;
    std::vector<std::int16_t> sound(2 * kFramesPerTick);
    std::vector<int> levels;
    for (int tick = 0; tick <= 64; ++tick) {
        player.Render(sound);
        levels.push_back(sound[2 * kSettled]);
    }
    return levels;
}

TEST(MasterVolume, EveryNoteVolumeAtEveryMasterVolumeSoundsAtTheRoundedStep)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    ASSERT_EQ(player.LoadModuleBytes(VolumeLadder()), music::LoadResult::Ok);
    player.StartPlayback();
    const std::vector<int> full = Levels(player, 64);
    ASSERT_GT(full[1], 0);
    for (int volume = 0; volume <= 64; ++volume) {
        EXPECT_EQ(full[volume], volume * full[1]) << "the card's steps are even, step " << volume;
    }
    for (int master = 0; master <= 64; ++master) {
        const std::vector<int> levels = Levels(player, static_cast<std::uint16_t>(master));
        for (int volume = 0; volume <= 64; ++volume) {
            const long step = std::lround(volume * master / 64.0);
            EXPECT_EQ(levels[volume], full[step])
                << "note volume " << volume << ", master volume " << master;
        }
    }
}

TEST(MasterVolume, ANewValueCountsFromTheNextTickWithoutAFade)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    ASSERT_EQ(player.LoadModuleBytes(VolumeLadder()), music::LoadResult::Ok);
    player.StartPlayback();
    const std::vector<int> full = Levels(player, 64);
    player.ResetSong();
    player.MasterVolume() = 64;
    // Halfway through tick 1 (volume 1 x 64), the master volume drops to 32.
    std::vector<std::int16_t> sound(2 * (kFramesPerTick + kFramesPerTick / 2));
    player.Render(sound);
    player.MasterVolume() = 32;
    std::vector<std::int16_t> rest(2 * 3 * kFramesPerTick);
    player.Render(rest);
    EXPECT_EQ(rest[2 * 100], full[1]) << "the rest of tick 1 keeps the old value";
    EXPECT_EQ(rest[2 * (kFramesPerTick / 2 + kSettled)], full[1]) << "tick 2: volume 2 x 32";
    EXPECT_EQ(rest[2 * (kFramesPerTick / 2 + kFramesPerTick + kSettled)], full[2])
        << "tick 3: volume 3 x 32, rounded up";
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
