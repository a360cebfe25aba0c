#pragma once

// The sound card's base port, asked at every start as the middle digit of 2x0.

#include <cstdint>
#include <optional>

namespace reader {

// The keys 1 to 7 of the main row (scan codes 2 to 8, with or without Shift) give the ports
// 0x210 to 0x270; any other key gives nothing, and the prompt asks again.
std::optional<std::uint16_t> BasePortForKey(std::uint8_t scan_code);

}  // namespace reader
