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

bool WavFile::Open(const std::string& path, int sample_rate_hz, std::string& error,
                   std::optional<std::uint32_t> sample_bytes)
{
    std::string ignored;
    Close(ignored);
    if (!file_.Open(path)) {
        error = file_.Error();
        return false;
    }
    if (!sample_bytes && !file_.Seekable()) {
        file_.Abandon();
        error = path + ": " + std::strerror(ESPIPE) +
                " (a WAV file's sizes are put at its start once the sound is over)";
        return false;
    }
    data_bytes_ = 0;
    sample_rate_hz_ = sample_rate_hz;
    declared_bytes_ = sample_bytes;
    if (declared_bytes_) {
        declared_bytes_ = std::min(*declared_bytes_, kMaxDataBytes);
    }
    if (!file_.Write(Header(sample_rate_hz, declared_bytes_.value_or(0)))) {
        error = file_.Error();
        return false;
    }
    return true;
}

bool WavFile::Write(std::span<const std::int16_t> interleaved, std::string& error)
{
    if (!file_.IsOpen()) {
        return true;
    }
    const std::size_t room =
        (declared_bytes_.value_or(kMaxDataBytes) - data_bytes_) / kBytesPerSample;
    interleaved = interleaved.first(std::min(interleaved.size(), room));
    std::vector<std::uint8_t> bytes(interleaved.size() * kBytesPerSample);
    for (std::size_t index = 0; index < interleaved.size(); ++index) {
        PutLittleEndian(&bytes[kBytesPerSample * index],
                        static_cast<std::uint16_t>(interleaved[index]), kBytesPerSample);
    }
    data_bytes_ += static_cast<std::uint32_t>(bytes.size());
    if (!file_.Write(bytes)) {
        error = file_.Error();
        return false;
    }
    return true;
}

bool WavFile::Close(std::string& error)
{
    if (!file_.IsOpen()) {
        return true;
    }
    if (data_bytes_ != declared_bytes_) {
        // Fewer samples came than were declared: the header says what there is.
        if (file_.SeekTo(0)) {
            file_.Write(Header(sample_rate_hz_, data_bytes_));
        }
    }
    if (!file_.Close()) {
        error = file_.Error();
        return false;
    }
    return true;
}

}  // namespace music
