// What the fuzzer found, each kept as the smallest module that shows it, played under the
// sanitizers: one test per finding, its cause in one line.

#include <gtest/gtest.h>

#include "music/engine.h"
#include "music/module_builder.h"

namespace music_test {
namespace {

// Cause: a cell's high nibble makes sample numbers up to 255, and the replayer indexed its 31
// samples with them. Such a number chooses no sample: the channels stay silent.
TEST(FuzzRegression, SampleNumbersAbove31AreNoSample)
{
    ModuleBuilder builder;
    builder.Cell({0, 0, 0, kC2, 0x6F}).Cell({0, 1, 1, 0, 0xFF, 0x0, 0x00});
    music::Engine engine;
    ASSERT_EQ(engine.Load(builder.Bytes()), music::LoadResult::Ok);
    for (int tick = 0; tick < 20; ++tick) {
        engine.Step(64);
        const music::TickView view = engine.Song().View();
        for (int channel : {0, 1}) {
            EXPECT_EQ(view.channel[channel].sample, 0)
                << "tick " << tick << ", channel " << channel;
            EXPECT_FALSE(view.channel[channel].sounding)
                << "tick " << tick << ", channel " << channel;
        }
    }
}

}  // namespace
}  // namespace music_test
