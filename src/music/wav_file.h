#pragma once

// A WAV file of 16-bit stereo samples, written as they come. The header's sizes are put right
// when the file is closed, which takes a file that can seek; where the size of the sound is
// known in advance, it is written at once and any file will do, a pipe too. A WAV file holds at
// most 4 GiB of samples: what comes after that is left out.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "files/output_file.h"

namespace music {

class WavFile {
public:
    WavFile() = default;
    // A file not closed is left out: what stood at its path stays.
    ~WavFile() = default;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // False, with "PATH: REASON" in `error`, when the file cannot be made, or cannot seek and
    // `sample_bytes` (what Write will be handed in all) is not given.
    bool Open(const std::string& path, int sample_rate_hz, std::string& error,
              std::optional<std::uint32_t> sample_bytes = std::nullopt);
    // Appends interleaved left, right samples: false, with "PATH: REASON" in `error`, when they
    // could not be written.
    bool Write(std::span<const std::int16_t> interleaved, std::string& error);
    // Puts the sizes in the header and closes the file: false, with "PATH: REASON" in `error`,
    // when any of it could not be written.
    bool Close(std::string& error);
    bool IsOpen() const { return file_.IsOpen(); }

private:
    files::OutputFile file_;
    std::uint32_t data_bytes_ = 0;
    // The size the header was written with, when it was known at the open.
    std::optional<std::uint32_t> declared_bytes_;
    int sample_rate_hz_ = 0;
};

}  // namespace music
