// EFx, ProTracker 2's invert loop: at the speed x it turns the bytes of the channel's loop
// upside down in the card's memory, one after another, and the change stays until a fresh
// load. The bytes after each number of ticks are worked out by hand from the rule: a count
// that grows by the speed's step (EFF 128, EF1 5) on every tick but a row's first, and on the
// first tick of an EFx row itself; at 128 the next byte of the loop is inverted.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "music/engine.h"
#include "music/module_builder.h"

namespace music_test {
namespace {

constexpr int kSampleBytes = 16;

// The bytes 0 to 15, looping over 4 to 11.
SampleSpec Ramp()
{
    SampleSpec sample;
    for (int byte = 0; byte < kSampleBytes; ++byte) {
        sample.data.push_back(static_cast<std::int8_t>(byte));
    }
    sample.loop_start_words = 2;
    sample.loop_length_words = 4;
    return sample;
}

std::vector<int> SampleBytes(const music::Engine& engine)
{
    const std::int8_t* bytes =
        engine.CardMemory().Data() + engine.LoadedModule().samples[0].address;
    return std::vector<int>(bytes, bytes + kSampleBytes);
}

// The ramp with the bytes at `inverted` turned to -1 - byte.
std::vector<int> Inverted(const std::set<int>& inverted)
{
    std::vector<int> bytes;
    for (int byte = 0; byte < kSampleBytes; ++byte) {
        bytes.push_back(inverted.count(byte) != 0 ? -1 - byte : byte);
    }
    return bytes;
}

TEST(InvertLoop, RewritesTheLoopInTheCardsMemoryAsProTracker2Does)
{
    // Speed 6: ticks 0 to 5 are row 0, 6 to 11 row 1, and so on.
    const std::vector<CellSpec> every_tick = {{0, 0, 0, kC2, 1, 0xE, 0xFF}};
    const std::vector<CellSpec> slowest = {{0, 0, 0, kC2, 1, 0xE, 0xF1}};
    const std::vector<CellSpec> again_then_off = {
        {0, 0, 0, kC2, 1, 0xE, 0xFF}, {0, 1, 0, 0, 0, 0xE, 0xFF}, {0, 2, 0, 0, 0, 0xE, 0xF0}};
    const struct {
        const char* what;
        const std::vector<CellSpec>& cells;
        int ticks;
        std::set<int> inverted;
    } cases[] = {
        {"EFF's own first tick inverts the byte after the loop's start", every_tick, 1, {5}},
        {"one a tick through the row", every_tick, 6, {5, 6, 7, 8, 9, 10}},
        {"none on the next row's first tick", every_tick, 7, {5, 6, 7, 8, 9, 10}},
        {"past the loop's end, from its start", every_tick, 9, {4, 5, 6, 7, 8, 9, 10, 11}},
        {"a second time back", every_tick, 11, {4, 7, 8, 9, 10, 11}},
        {"EF1 counts 5 a tick: 25 counts are not 128", slowest, 29, {}},
        {"the 26th, on tick 29, is", slowest, 30, {5}},
        {"EFF again counts on its first tick, EF0 stops it", again_then_off, 18, {4, 9, 10, 11}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ModuleBuilder builder;
        builder.Sample(1, Ramp());
        for (const CellSpec& cell : test.cells) {
            builder.Cell(cell);
        }
        music::Engine engine;
        ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
        for (int tick = 0; tick < test.ticks; ++tick) {
            engine.Step(64);
        }
        EXPECT_EQ(SampleBytes(engine), Inverted(test.inverted));
    }
}

TEST(InvertLoop, TheChangeLastsThroughARestartUntilAFreshLoad)
{
    ModuleBuilder builder;
    builder.Sample(1, Ramp()).Cell({0, 0, 0, kC2, 1, 0xE, 0xFF});
    music::Engine engine;
    ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
    for (int tick = 0; tick < 3; ++tick) {
        engine.Step(64);
    }
    engine.ResetSong();
    EXPECT_EQ(SampleBytes(engine), Inverted({5, 6, 7})) << "as the tracker keeps it";
    ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
    EXPECT_EQ(SampleBytes(engine), Inverted({}));
}

}  // namespace
}  // namespace music_test
