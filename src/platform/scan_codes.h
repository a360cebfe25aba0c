#pragma once

// PC scan codes (set 1, as the BIOS keyboard service gives them) of the keys the reader knows.
// The keypad's 8, 4, 6 and 2 send the cursor keys' codes, whatever the state of Num Lock.

#include <cstdint>

namespace platform::scan {

inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kDigit1 = 0x02;  // the main row's 1 to 7 are 0x02 to 0x08
inline constexpr std::uint8_t kDigit7 = 0x08;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kDown = 0x50;

}  // namespace platform::scan
