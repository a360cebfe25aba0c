#pragma once

// Keys in the page. The browser names a key by KeyboardEvent.code, its position on a US
// keyboard whatever the layout and the label ("KeyQ" is where Q sits on a US keyboard, so the
// key labelled A on a French one), and the keypad's keys apart from the main row's
// ("Numpad3" is not "Digit3"). Each becomes the PC scan code (set 1) that key sends; a few
// belong to the page or the browser instead and never reach the reader.

#include <cstdint>
#include <string_view>

namespace platform::web {

enum class KeyUse {
    Nothing,     // no key the PC keyboard had, or the browser's
    Keyboard,    // the PC's keyboard (keyboard.h): into the key buffer, where it reaches it
    Fullscreen,  // F11 and Alt+Enter: fullscreen on and off
};

struct KeyDecision {
    KeyUse use = KeyUse::Nothing;
    std::uint8_t scan_code = 0;  // for KeyUse::Keyboard
    // The browser's own action for the key is cancelled: the page must not scroll on the arrow
    // keys or Space while the reader has them.
    bool keep_from_page = false;
};

// What a key press with KeyboardEvent.code `code` does. `alt` is the Alt key held;
// `browser_shortcut` is Ctrl, Alt or Meta held: such a key is the browser's alone (Ctrl+R,
// Ctrl+4, Alt+Left), apart from Alt+Enter. Tab moves the focus between the page's controls and
// F12 opens the browser's tools, so neither reaches the reader.
KeyDecision DecideKey(std::string_view code, bool alt, bool browser_shortcut);

}  // namespace platform::web
