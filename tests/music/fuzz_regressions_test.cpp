// What the fuzzer found, each kept as the smallest module that shows it, played under the
// sanitizers: one test per finding, its cause in one line.

#include <gtest/gtest.h>

#include "music/engine.h"
#include "music/module_builder.h"

namespace music_test {
namespace {

void PlayTicks(const std::vector<std::uint8_t>& file, int ticks)
{
    music::Engine engine;
    ASSERT_EQ(engine.Load(file), music::LoadResult::Ok);
    for (int tick = 0; tick < ticks; ++tick) {
        engine.Step(64);
    }
}

// Cause: a cell's high nibble makes sample numbers up to 255, and the replayer indexed its 31
// samples with them.
TEST(FuzzRegression, SampleNumbersAbove31AreNoSample)
{
    ModuleBuilder builder;
    builder.Cell({0, 0, 0, kC2, 0x6F}).Cell({0, 1, 1, 0, 0xFF, 0x0, 0x00});
    PlayTicks(builder.Bytes(), 20);
}

}  // namespace
}  // namespace music_test
