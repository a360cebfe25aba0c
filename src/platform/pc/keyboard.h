#pragma once

// The PC's keyboard as the BIOS runs it, between a host's key events and the key buffer: which
// keys reach the buffer, and the typematic repeat. Every backend that takes keys from a person
// (the window, the page) hands it the presses and releases of physical keys, never the host's
// own repeats, and asks it for the repeats due at each of its waits; so a held key repeats the
// same way everywhere, whatever the host's own setting.
//
// Any key held repeats, a Shift or Ctrl too: pressing one stops the repeat of the key held
// before it, as on the PC, though the shift-state keys themselves never reach the buffer.

#include <cstdint>
#include <optional>

#include "platform/pc/key_buffer.h"
#include "platform/pc/key_repeat.h"

namespace platform {

// False for the shift-state keys (Shift, Ctrl, Alt and the three locks): the BIOS only notes
// them in its flags and puts nothing into the key buffer.
bool ReachesKeyBuffer(std::uint8_t scan_code);

class Keyboard {
public:
    using Microseconds = KeyRepeat::Microseconds;

    // The key `scan_code` went down at `at`: it repeats from now on, and goes into `buffer`
    // where it reaches it (a full buffer loses it, as the PC's does). True when it reaches it.
    bool Down(std::uint8_t scan_code, Microseconds at, KeyBuffer& buffer);
    void Up(std::uint8_t scan_code) { repeat_.Up(scan_code); }
    // The host's window or page lost the keyboard: its key ups go elsewhere, so no key is held.
    void FocusLost() { repeat_.ReleaseAll(); }

    // Puts the repeats due by `now` into `buffer`, where the held key reaches it.
    void PushRepeats(Microseconds now, KeyBuffer& buffer);
    // When the next repeat is due, if a key is held.
    std::optional<Microseconds> NextRepeat() const { return repeat_.Next(); }

private:
    KeyRepeat repeat_;
};

}  // namespace platform
