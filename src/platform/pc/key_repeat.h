#pragma once

// The PC's typematic repeat, made by the platform from key down and key up so that a held key
// repeats as the BIOS set it, whatever the host's own repeat: the key pressed last repeats 500 ms
// after it went down and then 10.9 times a second, until it is released or another key goes
// down. A key released that is not the repeating one changes nothing. The keyboard (keyboard.h)
// runs it for every backend.

#include <cstdint>
#include <optional>

namespace platform {

class KeyRepeat {
public:
    // Microseconds on any clock that only goes forward, the same for every call.
    using Microseconds = std::int64_t;

    static constexpr Microseconds kDelay = 500'000;
    // 10.9 repeats a second, so the n-th repeat after the first comes n * 10,000,000 / 109
    // microseconds after it.
    static constexpr std::int64_t kRepeatsPerTenSeconds = 109;

    void Down(std::uint8_t scan_code, Microseconds at);
    void Up(std::uint8_t scan_code);
    // The window lost the keyboard: no key is held any more.
    void ReleaseAll() { held_.reset(); }

    // The held key once for each repeat due by `now` since the last call, one per call: call
    // until it gives nothing.
    std::optional<std::uint8_t> Due(Microseconds now);
    // When the next repeat is due, if a key is held.
    std::optional<Microseconds> Next() const;

private:
    std::optional<std::uint8_t> held_;
    Microseconds down_at_ = 0;
    // Repeats given since the key went down.
    std::int64_t given_ = 0;
};

}  // namespace platform
