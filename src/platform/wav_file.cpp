#include "platform/wav_file.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr long kHeaderBytes = 44;

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::array<std::uint8_t, kHeaderBytes> Header(int sample_rate_hz, std::uint32_t data_bytes)
{
    std::array<std::uint8_t, kHeaderBytes> h{};
    const auto rate = static_cast<std::uint32_t>(sample_rate_hz);
    std::memcpy(&h[0], "RIFF", 4);
    PutLittleEndian(&h[4], 36 + data_bytes, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    PutLittleEndian(&h[16], 16, 4);  // the format chunk's size
    PutLittleEndian(&h[20], 1, 2);   // PCM
    PutLittleEndian(&h[22], kChannels, 2);
    PutLittleEndian(&h[24], rate, 4);
    PutLittleEndian(&h[28], rate * kChannels * kBytesPerSample, 4);
    PutLittleEndian(&h[32], kChannels * kBytesPerSample, 2);
    PutLittleEndian(&h[34], 8 * kBytesPerSample, 2);
    std::memcpy(&h[36], "data", 4);
    PutLittleEndian(&h[40], data_bytes, 4);
    return h;
}

}  // namespace

bool WavFile::Open(const std::string& path, int sample_rate_hz, std::string& error)
{
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    data_bytes_ = 0;
    const auto header = Header(sample_rate_hz, 0);
    std::fwrite(header.data(), 1, header.size(), file_);
    sample_rate_hz_ = sample_rate_hz;
    return true;
}

void WavFile::Write(std::span<const std::int16_t> interleaved)
{
    if (file_ == nullptr) {
        return;
    }
    for (const std::int16_t sample : interleaved) {
        std::array<std::uint8_t, 2> bytes{};
        PutLittleEndian(bytes.data(), static_cast<std::uint16_t>(sample), 2);
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
    }
    data_bytes_ += static_cast<std::uint32_t>(interleaved.size() * kBytesPerSample);
}

void WavFile::Close()
{
    if (file_ == nullptr) {
        return;
    }
    const auto header = Header(sample_rate_hz_, data_bytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace platform
