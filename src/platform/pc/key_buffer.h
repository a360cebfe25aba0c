#pragma once

// The BIOS keyboard buffer: 15 keys, first in, first out. Keys typed while the reader is busy
// (a fade, a page turn) wait here and are handled in order afterwards; a key typed into a full
// buffer is lost, as the PC loses it.

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

class KeyBuffer {
public:
    static constexpr int kCapacity = 15;

    // False when the buffer is full and the key is lost.
    bool Push(std::uint8_t scan_code);
    std::optional<std::uint8_t> Pop();
    bool Empty() const { return count_ == 0; }

private:
    std::array<std::uint8_t, kCapacity> keys_{};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace platform
