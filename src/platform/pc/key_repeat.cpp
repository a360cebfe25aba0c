#include "platform/pc/key_repeat.h"

namespace platform {

void KeyRepeat::Down(std::uint8_t scan_code, Microseconds at)
{
    // The host's own repeats come as further downs of the held key; they do not restart it.
    if (held_ == scan_code) {
        return;
    }
    held_ = scan_code;
    down_at_ = at;
    given_ = 0;
}

void KeyRepeat::Up(std::uint8_t scan_code)
{
    if (held_ == scan_code) {
        held_.reset();
    }
}

std::optional<KeyRepeat::Microseconds> KeyRepeat::Next() const
{
    if (!held_) {
        return std::nullopt;
    }
    // Counted from the key's own press, so that the rate holds however late the calls come.
    return down_at_ + kDelay + given_ * 10'000'000 / kRepeatsPerTenSeconds;
}

std::optional<std::uint8_t> KeyRepeat::Due(Microseconds now)
{
    const std::optional<Microseconds> next = Next();
    if (!next || *next > now) {
        return std::nullopt;
    }
    ++given_;
    return held_;
}

}  // namespace platform
