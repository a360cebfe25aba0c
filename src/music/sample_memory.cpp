/*
 * Hands out one fixed buffer front to back: used_bytes_ is the address the next upload gets, and
 * Clear takes it back to 0.
 */
#include "music/sample_memory.h"

#include <algorithm>

namespace music {

SampleMemory::SampleMemory() : bytes_(kBytes + kPadBytes, 0) {}

void SampleMemory::Clear()
{
    std::fill(bytes_.begin(), bytes_.begin() + used_bytes_, 0);
    used_bytes_ = 0;
}

std::optional<std::uint32_t> SampleMemory::Upload(std::span<const std::uint8_t> bytes)
{
    // used_bytes_ never exceeds kBytes, so the subtraction cannot wrap; an exact fit is taken, a
    // refusal changes nothing.
    if (bytes.size() > kBytes - used_bytes_) {
        return std::nullopt;
    }
    const std::uint32_t address = used_bytes_;
    std::transform(bytes.begin(), bytes.end(), bytes_.begin() + address,
                   [](std::uint8_t byte) { return static_cast<std::int8_t>(byte); });
    used_bytes_ += static_cast<std::uint32_t>(bytes.size());
    return address;
}

void SampleMemory::Invert(std::uint32_t address)
{
    if (address < kBytes) {
        bytes_[address] = static_cast<std::int8_t>(~bytes_[address]);
    }
}

}  // namespace music
