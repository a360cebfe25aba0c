/*
 * Checks that parts of a module can be muted in place and that levels come out in the expected
 * decibels. The muting tests compose a small module from text, clear one bit of a full keep mask
 * and compare the result with the source by byte ranges, so a change outside the muted part shows
 * too. The measuring tests feed in plain numbers and compare with values that can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modcompose/compose.h"
#include "modlevels/keep_only.h"
#include "modlevels/levels.h"

namespace {

// A 20-byte title, 31 sample headers of 30 bytes, 2 single bytes, 128 orders and a 4-byte tag make
// 1084.
constexpr std::size_t kHeaderBytes = 1084;
constexpr std::size_t kPatternBytes = 64 * 8 * 4;

// Two channels on two samples; the second channel's cell also sets the speed, which must
// survive its channel being left unheard.
constexpr const char* kTwoParts = R"(
instrument 01 "tone" tone length=20 volume=40
instrument 02 "tick" drum length=4
track first
    00 C-2 01 ...
track second
    00 C-2 02 F05
pattern p first second - - - - - -
order p
)";

std::vector<std::uint8_t> TwoParts()
{
    const modcompose::ComposeResult result = modcompose::Compose(kTwoParts);
    EXPECT_EQ(result.error.message, "");
    return result.module;
}

std::vector<std::uint8_t> Bytes(const std::vector<std::uint8_t>& file, std::size_t at,
                                std::size_t count)
{
    return {file.begin() + static_cast<std::ptrdiff_t>(at),
            file.begin() + static_cast<std::ptrdiff_t>(at + count)};
}

std::size_t SampleBytes(const std::vector<std::uint8_t>& file, int slot)
{
    // Slots count from 1, and each header holds its length 22 bytes in, as a big-endian number of
    // 16-bit words: bytes 00 0A give 10 words, so 20 bytes.
    const std::size_t at = 20 + 30 * static_cast<std::size_t>(slot - 1) + 22;
    return 2 * static_cast<std::size_t>(file[at] << 8 | file[at + 1]);
}

TEST(ModLevelsTest, AChannelLeftUnheardLosesItsNotesAndKeepsItsEffects)
{
    const std::vector<std::uint8_t> file = TwoParts();
    modlevels::Keep keep = modlevels::KeepAll();
    // Channels count from 0 here, so bit 1 is the second channel, whose row 0 cell starts 4 bytes
    // into the pattern.
    keep.channels.reset(1);
    const auto kept = modlevels::KeepOnly(file, keep);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), file.size());
    EXPECT_EQ(Bytes(*kept, kHeaderBytes, 4), Bytes(file, kHeaderBytes, 4)) << "channel 1 plays";
    EXPECT_EQ(Bytes(*kept, kHeaderBytes + 4, 4), (std::vector<std::uint8_t>{0, 0, 0x0F, 0x05}))
        << "channel 2: no sample, no period, the speed as it was";
    EXPECT_EQ(
        Bytes(*kept, kHeaderBytes + kPatternBytes, kept->size() - kHeaderBytes - kPatternBytes),
        Bytes(file, kHeaderBytes + kPatternBytes, file.size() - kHeaderBytes - kPatternBytes))
        << "the samples are untouched";
}

TEST(ModLevelsTest, ASampleLeftUnheardIsSilentAndTheOthersAreAsTheyWere)
{
    const std::vector<std::uint8_t> file = TwoParts();
    modlevels::Keep keep = modlevels::KeepAll();
    // Samples go by their number in the module, so bit 1 is sample 01, unlike the channel bits,
    // which count from 0.
    keep.samples.reset(1);
    const auto kept = modlevels::KeepOnly(file, keep);
    ASSERT_TRUE(kept);
    const std::size_t first = kHeaderBytes + kPatternBytes;
    const std::size_t first_bytes = SampleBytes(file, 1);
    const std::size_t second_bytes = SampleBytes(file, 2);
    // Without two non-empty samples the comparisons below would pass on empty ranges.
    ASSERT_GT(first_bytes, 0u);
    ASSERT_GT(second_bytes, 0u);
    EXPECT_EQ(Bytes(*kept, first, first_bytes), std::vector<std::uint8_t>(first_bytes, 0));
    EXPECT_EQ(Bytes(*kept, first + first_bytes, second_bytes),
              Bytes(file, first + first_bytes, second_bytes));
    EXPECT_EQ(Bytes(*kept, 0, first), Bytes(file, 0, first)) << "header and patterns";
}

TEST(ModLevelsTest, AFileThatIsNoModuleIsRefused)
{
    EXPECT_FALSE(modlevels::KeepOnly(std::vector<std::uint8_t>(100, 0), modlevels::KeepAll()));
}

// Against PERCENTILE as a spreadsheet computes it (rank (n - 1) * p, interpolated).
TEST(ModLevelsTest, PercentilesInterpolateBetweenNeighbours)
{
    struct Case {
        std::vector<double> levels;
        double percent;
        double expected;
    };
    // For five levels at 10% the rank is 4 * 0.1 = 0.4, which gives 1 + 0.4 = 1.4. The inputs are
    // unsorted on purpose, and an empty list has to give the silence level.
    const Case kCases[] = {
        {{5, 1, 4, 2, 3}, 10, 1.4},      {{5, 1, 4, 2, 3}, 95, 4.8}, {{5, 1, 4, 2, 3}, 0, 1},
        {{5, 1, 4, 2, 3}, 100, 5},       {{-30}, 10, -30},           {{-20, -40}, 50, -30},
        {{}, 50, modlevels::kSilenceDb},
    };
    for (const Case& c : kCases) {
        EXPECT_DOUBLE_EQ(modlevels::Percentile(c.levels, c.percent), c.expected)
            << c.levels.size() << " levels at " << c.percent << "%";
    }
}

// A full-scale square on the left alone: 0 dB there, silence on the right, and 3 dB under
// full scale for both sides together, as their power is shared.
TEST(ModLevelsTest, SidesAreMeasuredApartAndTogether)
{
    modlevels::Power power;
    for (int frame = 0; frame < 480; ++frame) {
        power.Add(frame % 2 == 0 ? 32767 : -32767, 0);
    }
    EXPECT_NEAR(power.LeftDb(), 0.0, 0.001);
    EXPECT_EQ(power.RightDb(), modlevels::kSilenceDb);
    // The mean of powers 1 and 0 is 0.5, and 10 * log10(0.5) is -3.01.
    EXPECT_NEAR(power.LevelDb(), -3.01, 0.01);
    EXPECT_NEAR(power.PeakDb(), 0.0, 0.001);
}

}  // namespace
