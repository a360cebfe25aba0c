#pragma once

// A WAV file of 16-bit stereo samples, written as they come. The sizes in the header are put
// right when the file is closed.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform {

class WavFile {
public:
    WavFile() = default;
    ~WavFile() { Close(); }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // False, with the reason in `error`, when the file cannot be made.
    bool Open(const std::string& path, int sample_rate_hz, std::string& error);
    // Appends interleaved left, right samples.
    void Write(std::span<const std::int16_t> interleaved);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::uint32_t data_bytes_ = 0;
    int sample_rate_hz_ = 0;
};

}  // namespace platform
