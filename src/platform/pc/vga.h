#pragma once

// The VGA as the reader programs it: the 16-colour mode's video memory, the two modes, and the
// DAC's registers. Plain types, shared by the reader's interface and the display that the
// backends present.

#include <array>
#include <cstdint>

namespace platform {

// The 16-colour mode's video memory: four bit planes of 80 bytes a row by 480 rows. Bit p of a
// pixel's colour index lies in plane p; bit 7 of a byte is the leftmost of its eight pixels.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kBytesPerRow = kScreenWidth / 8;
inline constexpr int kPlaneBytes = kBytesPerRow * kScreenHeight;  // 38,400
inline constexpr int kPlanes = 4;

struct VideoMemory {
    std::array<std::array<std::uint8_t, kPlaneBytes>, kPlanes> planes{};
    // Counts the writes that may have changed a pixel, so that a backend can tell an unchanged
    // screen from a changed one without looking at every pixel.
    std::uint64_t writes = 0;
};

enum class VideoMode { Text, Graphics };

// A DAC register: red, green and blue of 0 to 63 each.
using DacColour = std::array<std::uint8_t, 3>;

// The DAC's registers as the 16-colour mode shows them: colour index n through the attribute
// controller's default map, register n for n = 0 to 5 and 7, register 20 for 6, registers 56 to
// 63 for 8 to 15.
inline constexpr std::array<std::uint8_t, 16> kShownRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                 56, 57, 58, 59, 60, 61, 62, 63};

// A 6-bit DAC component widened to 8 bits, so that 63 gives 255 and 0 gives 0.
constexpr std::uint8_t Widen(std::uint8_t c)
{
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

}  // namespace platform
