// The song's course and clock, through the engine's tick view: where the song goes on at the
// end of the order list, and ticks that keep step with the output.

#include <gtest/gtest.h>

#include "music/engine.h"
#include "music/module_builder.h"
#include "music/tick_clock.h"

namespace music_test {
namespace {

// `length` positions of one row each (speed 1, a break on every row).
std::vector<std::uint8_t> OneRowPositions(int length, int restart)
{
    ModuleBuilder builder;
    builder.Orders(std::vector<int>(length, 0)).Restart(restart);
    builder.Cell({0, 0, 0, 0, 0, 0xD, 0}).Cell({0, 0, 1, 0, 0, 0xF, 1});
    return builder.Bytes();
}

TEST(Song, AtTheEndOfTheOrderListItGoesOnAtTheRestartPositionBelow120)
{
    const struct {
        int length;
        int restart;
        int goes_on_at;
    } cases[] = {
        {128, 0, 0},   {128, 1, 1}, {128, 119, 119}, {128, 120, 0},
        {128, 127, 0}, {10, 2, 2},  {3, 5, 0},  // a restart past the song's end
    };
    for (const auto& test : cases) {
        SCOPED_TRACE("length " + std::to_string(test.length) + ", restart " +
                     std::to_string(test.restart));
        music::Engine engine;
        ASSERT_EQ(engine.Load(OneRowPositions(test.length, test.restart)), music::LoadResult::Ok);
        for (int tick = 0; tick < test.length; ++tick) {
            engine.Step(64);
            ASSERT_EQ(engine.Song().View().position, tick);
        }
        for (int again = 0; again < 2; ++again) {
            engine.Step(64);
            EXPECT_EQ(engine.Song().View().position, test.goes_on_at + again);
        }
    }
}

TEST(Song, ResetSongStartsAtTheFirstRowAtSpeedSixAndTempo125)
{
    ModuleBuilder builder;
    builder.Orders({0, 1}).Cell({0, 5, 0, 0, 0, 0xF, 3}).Cell({0, 6, 0, 0, 0, 0xF, 200});
    music::Engine engine;
    ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
    for (int tick = 0; tick < 200; ++tick) {
        engine.Step(64);
    }
    engine.ResetSong();
    engine.Step(64);
    const music::TickView view = engine.Song().View();
    EXPECT_EQ(view.tick, 0);
    EXPECT_EQ(view.position, 0);
    EXPECT_EQ(view.row, 0);
    EXPECT_EQ(view.speed, 6);
    EXPECT_EQ(view.tempo, 125);
}

TEST(TickClock, TempoTicksLastTwoAndAHalfSecondsToTheFrame)
{
    for (const int tempo : {32, 33, 97, 125, 127, 200, 255}) {
        SCOPED_TRACE(tempo);
        music::TickClock clock;
        long frames = 0;
        for (int tick = 0; tick < 10 * tempo; ++tick) {
            const std::uint32_t length = clock.NextTickFrames(tempo);
            EXPECT_LE(length, music::TickClock::kFramesTimesTempo / tempo + 1);
            EXPECT_GE(length, music::TickClock::kFramesTimesTempo / tempo);
            frames += length;
        }
        EXPECT_EQ(frames, 10 * 120'000) << "25 seconds at 48 kHz";
    }
}

}  // namespace
}  // namespace music_test
