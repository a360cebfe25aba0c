#include "music/wav_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace music {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr long kHeaderBytes = 44;
constexpr int kFrameBytes = kChannels * kBytesPerSample;
// The RIFF size, 36 bytes more than the samples', must fit in 32 bits.
constexpr std::uint32_t kMaxDataBytes = (UINT32_MAX - 36) / kFrameBytes * kFrameBytes;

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

WavFile::~WavFile()
{
    std::string ignored;
    Close(ignored);
}

bool WavFile::Open(const std::string& path, int sample_rate_hz, std::string& error)
{
    std::string ignored;
    Close(ignored);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    write_error_ = 0;
    data_bytes_ = 0;
    sample_rate_hz_ = sample_rate_hz;
    const auto header = Header(sample_rate_hz, 0);
    Put(header);
    return true;
}

void WavFile::Write(std::span<const std::int16_t> interleaved)
{
    if (file_ == nullptr) {
        return;
    }
    const std::size_t room = (kMaxDataBytes - data_bytes_) / kBytesPerSample;
    interleaved = interleaved.first(std::min(interleaved.size(), room));
    std::vector<std::uint8_t> bytes(interleaved.size() * kBytesPerSample);
    for (std::size_t index = 0; index < interleaved.size(); ++index) {
        PutLittleEndian(&bytes[kBytesPerSample * index],
                        static_cast<std::uint16_t>(interleaved[index]), kBytesPerSample);
    }
    Put(bytes);
    data_bytes_ += static_cast<std::uint32_t>(bytes.size());
}

bool WavFile::Close(std::string& error)
{
    if (file_ == nullptr) {
        return true;
    }
    const auto header = Header(sample_rate_hz_, data_bytes_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 && write_error_ == 0) {
        write_error_ = errno;
    }
    Put(header);
    if (std::fclose(file_) != 0 && write_error_ == 0) {
        write_error_ = errno;
    }
    file_ = nullptr;
    if (write_error_ != 0) {
        error = path_ + ": " + std::strerror(write_error_);
        return false;
    }
    return true;
}

void WavFile::Put(std::span<const std::uint8_t> bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() && write_error_ == 0) {
        write_error_ = errno != 0 ? errno : EIO;
    }
}

}  // namespace music
