#pragma once

// The keys of a headless run, as --keys gives them: tokens separated by spaces, each a key's
// name (Esc, Enter, Space, Tab, Up, Down, Left, Right, 0-9, A-Z, F1-F12, KP0-KP9) or its scan
// code (0x1C), optionally behind "Shift+" (which changes no scan code) and "@N:" (press at the
// start of frame N, into the buffer, even while the reader is busy; when the reader waits for a
// key before N, the frames until N pass, as a monitor's would).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptedKey {
    std::uint8_t scan_code = 0;
    // The frame at whose start the key is pressed; nothing for a key pressed when the reader
    // next waits for a key with an empty buffer.
    std::optional<std::int64_t> frame;
};

// The scan code of a key name, or nothing for an unknown name.
std::optional<std::uint8_t> ScanCodeOfKeyName(std::string_view name);

// The keys in order, or nothing with a one-line message naming the token that is refused.
std::optional<std::vector<ScriptedKey>> ParseKeyScript(std::string_view script, std::string& error);

}  // namespace platform
