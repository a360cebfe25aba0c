#pragma once

// The trace of a headless run, one line per frame, read back into fields.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct TraceFrame {
    std::int64_t frame = 0;
    std::string mode;
    std::array<std::uint8_t, 48> palette{};  // the 16 shown colours, R G B of 0 to 63
    std::string screen;
    int volume = 0;
    std::vector<std::string> keys;
};

std::vector<TraceFrame> ReadTrace(const std::filesystem::path& path);

}  // namespace testing_support
