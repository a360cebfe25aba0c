#pragma once

// The card's own sample memory: 1 MiB of 8-bit signed samples, filled by the loader one sample
// after another and read by the mixer; a replayer's effect may rewrite a byte while it plays.
// Addresses are byte offsets into it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace music {

class SampleMemory {
public:
    static constexpr std::uint32_t kBytes = 1u << 20;
    // Zero bytes behind the last one, so that the mixer may read one sample ahead anywhere, and
    // a group of eight frames' eight bytes from any byte but the last.
    static constexpr std::uint32_t kPadBytes = 8;

    SampleMemory();

    // Forgets every sample; the memory reads as silence.
    void Clear();
    // Copies `bytes` in behind the samples already held: their address, or nothing when they do
    // not fit.
    std::optional<std::uint32_t> Upload(std::span<const std::uint8_t> bytes);

    // The byte at `address` becomes its ones' complement (-1 - value); nothing outside the
    // memory.
    void Invert(std::uint32_t address);

    const std::int8_t* Data() const { return bytes_.data(); }

private:
    std::vector<std::int8_t> bytes_;
    std::uint32_t used_bytes_ = 0;
};

}  // namespace music
