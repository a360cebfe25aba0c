#pragma once

// A WAV file of 16-bit stereo samples, written as they come. The sizes in the header are put
// right when the file is closed. A WAV file holds at most 4 GiB of samples: what comes after
// that is left out.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace music {

class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // False, with the reason in `error`, when the file cannot be made.
    bool Open(const std::string& path, int sample_rate_hz, std::string& error);
    // Appends interleaved left, right samples.
    void Write(std::span<const std::int16_t> interleaved);
    // Puts the sizes in the header and closes the file: false, with the reason in `error`, when
    // any of it could not be written.
    bool Close(std::string& error);
    bool IsOpen() const { return file_ != nullptr; }

private:
    void Put(std::span<const std::uint8_t> bytes);

    std::FILE* file_ = nullptr;
    std::string path_;
    // The first write that failed, as the C library gave it; 0 while none has.
    int write_error_ = 0;
    std::uint32_t data_bytes_ = 0;
    int sample_rate_hz_ = 0;
};

}  // namespace music
