#pragma once

// Physical keys to PC scan codes (set 1, as the BIOS keyboard service reports them). A key is
// named by its USB HID usage on the keyboard page, which is what SDL reports as a key's scan
// code: the position of the key, not its label. The key labelled A on a French keyboard sits
// where Q sits on a US one, so it sends Q's 0x10, as a PC with that keyboard does.

#include <cstdint>
#include <optional>

namespace platform::sdl {

// The scan code of the key with USB usage `usage`, or nothing for a key the PC keyboard of the
// time did not have or whose code never reaches the BIOS (Print Screen, Pause, the Windows
// keys). Keys that a PC sends with an 0xE0 prefix (the cursor block, the right Ctrl and Alt,
// the keypad's Enter and /) reach the BIOS buffer with the plain code they share.
std::optional<std::uint8_t> PcScanCode(int usage);

}  // namespace platform::sdl
