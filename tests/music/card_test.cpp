// The card's voices, driven through their registers: a period faster than the Amiga's 113
// sounds at 113, a byte the processor rewrites is heard from the next frames mixed, a voice at a
// pan of its own beside the placement's two sounds as it does alone, and a block that ends
// with no loop fades out rather than stopping dead.

#include "music/card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "music/sample_memory.h"

namespace {

// 2,048 frames of voice 0 (two of the mixer's runs) playing a looped ramp at `period`, with `poke`
// run between the first and the second half.
template <typename Poke>
std::vector<std::int16_t> Play(std::uint16_t period, Poke poke)
{
    music::SampleMemory memory;
    std::vector<std::uint8_t> ramp(256);
    for (std::size_t index = 0; index < ramp.size(); ++index) {
        ramp[index] = static_cast<std::uint8_t>(index);
    }
    const auto address = memory.Upload(ramp);
    EXPECT_TRUE(address.has_value());
    music::Card card(memory);
    card.SetVolume(0, 64);
    card.SetPeriod(0, period);
    card.Trigger(0, *address, 256);
    card.SetLoop(0, *address, 256);
    std::vector<std::int16_t> sound(2 * 2 * music::Card::kMaxMixFrames);
    const std::size_t half = sound.size() / 2;
    card.Mix(std::span(sound).first(half));
    poke(card, *address);
    card.Mix(std::span(sound).subspan(half));
    return sound;
}

TEST(Card, AVoicePlaysNoFasterThanPeriod113)
{
    const auto nothing = [](music::Card&, std::uint32_t) {};
    const auto at_113 = Play(113, nothing);
    for (const std::uint16_t period : {1, 16, 64, 112}) {
        SCOPED_TRACE(period);
        EXPECT_EQ(Play(period, nothing), at_113);
    }
    EXPECT_NE(Play(114, nothing), at_113);
}

TEST(Card, ARewrittenByteIsHeardAtOnce)
{
    const auto nothing = [](music::Card&, std::uint32_t) {};
    const auto invert_all = [](music::Card& card, std::uint32_t address) {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            card.InvertSampleByte(address + byte);
        }
    };
    const auto kept = Play(428, nothing);
    const auto inverted = Play(428, invert_all);
    const auto first = [](const std::vector<std::int16_t>& sound) {
        return std::vector<std::int16_t>(sound.begin(), sound.begin() + sound.size() / 2);
    };
    EXPECT_EQ(first(inverted), first(kept));
    // The ramp, upside down (-1 - byte), from the first frame after the write.
    const std::size_t after = inverted.size() / 2;
    EXPECT_LT(inverted[after] * kept[after], 0);
}

// 2,048 frames of a looped ramp at `pan` on the last voice, after silent voices (volume 0) that
// play it at `silent_pans`.
std::vector<std::int16_t> PlayAtPans(const std::vector<int>& silent_pans, int pan)
{
    music::SampleMemory memory;
    std::vector<std::uint8_t> ramp(256);
    for (std::size_t index = 0; index < ramp.size(); ++index) {
        ramp[index] = static_cast<std::uint8_t>(index * 3);
    }
    const auto address = memory.Upload(ramp);
    EXPECT_TRUE(address.has_value());
    music::Card card(memory);
    const int voices = static_cast<int>(silent_pans.size()) + 1;
    for (int voice = 0; voice < voices; ++voice) {
        const bool silent = voice < voices - 1;
        card.SetVolume(voice, silent ? 0 : 64);
        card.SetPan(voice, silent ? silent_pans[voice] : pan);
        card.SetPeriod(voice, 300);
        card.Trigger(voice, *address, 256);
        card.SetLoop(voice, *address, 256);
    }
    std::vector<std::int16_t> sound(2 * 2 * music::Card::kMaxMixFrames);
    card.Mix(std::span(sound).first(sound.size() / 2));
    card.Mix(std::span(sound).subspan(sound.size() / 2));
    return sound;
}

TEST(Card, AVoiceAtAPanOfItsOwnSoundsAsItDoesAlone)
{
    const auto alone = PlayAtPans({}, 100);
    ASSERT_NE(alone, std::vector<std::int16_t>(alone.size()));
    EXPECT_EQ(PlayAtPans({32}, 100), alone) << "beside one other pan";
    EXPECT_EQ(PlayAtPans({32, 96}, 100), alone) << "beside the placement's two";
    EXPECT_EQ(PlayAtPans({0, 128, 64}, 100), alone) << "beside three others";
}

TEST(Card, ABlockThatEndsOnALoudByteWithNoLoopFadesOverTheRamp)
{
    music::SampleMemory memory;
    const auto address = memory.Upload(std::vector<std::uint8_t>(200, 100));
    ASSERT_TRUE(address.has_value());
    music::Card card(memory);
    card.SetVolume(0, 64);
    card.SetPeriod(0, 428);  // 0.17 bytes a frame: the block lasts about 1,160 frames
    card.Trigger(0, *address, 200);
    card.SetLoop(0, *address, 0);
    std::vector<std::int16_t> sound(2 * 2 * music::Card::kMaxMixFrames);
    card.Mix(std::span(sound).first(sound.size() / 2));
    card.Mix(std::span(sound).subspan(sound.size() / 2));
    EXPECT_FALSE(card.Sounding(0));
    int loudest = 0;
    int steepest = 0;
    for (std::size_t index = 2; index < sound.size(); index += 2) {
        loudest = std::max(loudest, std::abs(static_cast<int>(sound[index])));
        steepest = std::max(steepest, std::abs(sound[index] - sound[index - 2]));
    }
    // The note's start ramps up as steeply; the end no more, but for the output's DC blocker,
    // which moves the level a few hundredths of its own as it falls, and the rounding.
    EXPECT_GT(loudest, 5000);
    EXPECT_LE(steepest, loudest * 105 / 100 / music::Card::kRampFrames + 2);
}

}  // namespace
