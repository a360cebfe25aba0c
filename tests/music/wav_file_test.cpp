#include "music/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using music::WavFile;

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(index)];
    }
    return value;
}

TEST(WavFile, HoldsTheSamplesInOrderWithTheirSizesInTheHeader)
{
    const std::string path = testing::TempDir() + "wav_file_test.wav";
    WavFile wav;
    std::string error;
    ASSERT_TRUE(wav.Open(path, 48'000, error)) << error;
    wav.Write(std::vector<std::int16_t>{1, -1, 256});
    wav.Write(std::vector<std::int16_t>{-32768});
    ASSERT_TRUE(wav.Close(error)) << error;

    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(LittleEndian(bytes, 4, 4), 36u + 8u);
    EXPECT_EQ(LittleEndian(bytes, 22, 2), 2u) << "stereo";
    EXPECT_EQ(LittleEndian(bytes, 24, 4), 48'000u);
    EXPECT_EQ(LittleEndian(bytes, 28, 4), 192'000u) << "bytes a second";
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(LittleEndian(bytes, 40, 4), 8u);
    const std::vector<std::uint8_t> samples(bytes.begin() + 44, bytes.end());
    EXPECT_EQ(samples, (std::vector<std::uint8_t>{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x80}));
    std::filesystem::remove(path);
}

TEST(WavFile, SaysWhenTheSamplesCouldNotBeWritten)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to write to";
    }
    WavFile wav;
    std::string error;
    ASSERT_TRUE(wav.Open("/dev/full", 48'000, error)) << error;
    wav.Write(std::vector<std::int16_t>(100'000, 7));
    EXPECT_FALSE(wav.Close(error));
    EXPECT_NE(error.find("/dev/full: "), std::string::npos) << error;
}

}  // namespace
