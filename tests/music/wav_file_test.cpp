#include "music/wav_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    ASSERT_TRUE(wav.Write(std::vector<std::int16_t>{1, -1, 256}, error)) << error;
    ASSERT_TRUE(wav.Write(std::vector<std::int16_t>{-32768}, error)) << error;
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
    EXPECT_FALSE(wav.Write(std::vector<std::int16_t>(100'000, 7), error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
    EXPECT_FALSE(wav.Close(error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
}

// A pipe cannot go back to the header, so the sizes go into it at once or the file is refused.
TEST(WavFile, GoesToAPipeOnlyWithItsSizeGivenInAdvance)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string path = "/dev/fd/" + std::to_string(ends[1]);
    WavFile wav;
    std::string error;
    EXPECT_FALSE(wav.Open(path, 48'000, error));
    EXPECT_NE(error.find(path + ": Illegal seek"), std::string::npos) << error;

    ASSERT_TRUE(wav.Open(path, 48'000, error, 8)) << error;
    ASSERT_TRUE(wav.Write(std::vector<std::int16_t>{1, 2, 3, 4}, error)) << error;
    ASSERT_TRUE(wav.Close(error)) << error;
    close(ends[1]);
    std::vector<std::uint8_t> bytes(100);
    const ssize_t got = read(ends[0], bytes.data(), bytes.size());
    close(ends[0]);
    ASSERT_EQ(got, 44 + 8);
    bytes.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(LittleEndian(bytes, 4, 4), 36u + 8u);
    EXPECT_EQ(LittleEndian(bytes, 40, 4), 8u);
}

}  // namespace
