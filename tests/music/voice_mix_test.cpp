// The per-voice loop's vector path gives the plain path's samples bit for bit, wherever the
// position's fraction carries into the byte address, at the card's fastest and slow periods.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "music/card.h"
#include "music/output_rate.h"
#include "music/sample_memory.h"
#include "music/vector_paths.h"
#include "music/voice_mix.h"

namespace {

std::uint64_t StepOfPeriod(double period)
{
    return static_cast<std::uint64_t>(
        std::llround(music::kAmigaClockHz / period / music::kOutputHz * 4294967296.0));
}

TEST(VoiceMix, TheVectorPathGivesWhatThePlainLoopGives)
{
    const music::MixSteady vector_path = music::VectorMixSteady();
    if (vector_path == nullptr) {
        GTEST_SKIP() << "this processor has no vector path";
    }
    constexpr std::uint32_t kSampleBytes = 4096;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(-128, 127);
    // The memory's own size, with its padding after it.
    std::vector<std::int8_t> data(kSampleBytes + music::SampleMemory::kPadBytes, 0);
    for (std::uint32_t at = 0; at < kSampleBytes; ++at) {
        data[at] = static_cast<std::int8_t>(byte(random));
    }
    data[100] = -128;
    data[101] = 127;
    struct Case {
        double period;
        std::uint32_t fraction;  // the start's low word
        const char* what;
    };
    const Case cases[] = {
        {113, 0, "the fastest period, on a byte"},
        {113, 0xFFFF'FFFF, "the fastest period, about to carry"},
        {124.5, 0x8000'0000, "a slide between notes"},
        {214, 0xFFFF'FF00, "C-3, near a carry"},
        {428, 0x1234'5678, "C-2"},
        {856, 0xFFFF'FFFF, "C-1, about to carry"},
        {3424, 0, "far below the table"},
        {1e9, 0x7FFF'FFFF, "barely moving"},
    };
    const int lengths[] = {1, 7, 8, 9, 15, 16, 63, 200, music::kMaxRunFrames};
    std::uniform_int_distribution<std::uint32_t> start_byte(90, 110);
    for (const Case& test : cases) {
        for (const int frames : lengths) {
            for (const bool at_end : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << test.what << ", " << frames << " frames"
                             << (at_end ? " up to the memory's last bytes" : ""));
                const std::uint64_t step = StepOfPeriod(test.period);
                const std::uint64_t run_step = step * static_cast<std::uint64_t>(frames - 1);
                // The run's last frame short of the block's last byte, as the card gives it.
                const std::uint64_t start =
                    at_end ? (std::uint64_t{kSampleBytes - 2} << 32 | test.fraction) - run_step
                           : std::uint64_t{start_byte(random)} << 32 | test.fraction;
                ASSERT_LT((start + run_step) >> 32, kSampleBytes - 1);
                const float gain = static_cast<float>(random() % 1025);
                // One frame more than the run, which neither may touch.
                std::vector<float> plain(static_cast<std::size_t>(frames) + 1, 0.5f);
                std::vector<float> vector = plain;
                std::uint64_t plain_position = start;
                std::int32_t plain_gain = static_cast<std::int32_t>(gain) << 16;
                music::MixRun<false, false>(data.data(), plain_position, step, plain.data(), frames,
                                            plain_gain, 0, 0);
                std::uint64_t vector_position = start;
                vector_path(data.data(), vector_position, step, vector.data(), frames, gain);
                EXPECT_EQ(vector_position, plain_position);
                EXPECT_EQ(std::memcmp(vector.data(), plain.data(), plain.size() * sizeof(float)),
                          0);
            }
        }
    }
}

}  // namespace
