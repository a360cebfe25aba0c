// What the fuzzer found. Each finding's bytes are kept in fuzz/regressions/load_module/, replayed
// through the fuzz target by ctest, and given here the result it must give; each is also built
// anew as the smallest module that shows its cause, played under the sanitizers, with the cause
// in one line.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "music/engine.h"
#include "music/module_builder.h"
#include "support/run_mag.h"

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

TEST(FuzzRegression, EveryKeptModuleGivesItsResult)
{
    struct Kept {
        const char* file;
        music::LoadResult load;
        const char* cause;
    };
    const Kept kKept[] = {
        {"sample-number-above-31.mod", music::LoadResult::Ok,
         "sample numbers up to 255 indexed the 31 samples"},
    };
    const std::filesystem::path folder =
        std::filesystem::path(MAG_FUZZ_REGRESSIONS_DIR) / "load_module";
    std::set<std::string> listed;
    for (const Kept& kept : kKept) {
        listed.insert(kept.file);
        const std::string bytes = testing_support::ReadFile(folder / kept.file);
        music::Engine engine;
        ASSERT_EQ(engine.Load(
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
                  kept.load)
            << kept.file << ": " << kept.cause;
        for (int tick = 0; tick < 400; ++tick) {
            engine.Step(64);
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(listed.contains(entry.path().filename().string()))
            << entry.path() << " is kept without the result it must give";
    }
}

}  // namespace
}  // namespace music_test
