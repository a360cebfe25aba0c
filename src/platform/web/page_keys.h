#pragma once

// The page's key events on their way to the PC's keyboard: each press is decided by its
// KeyboardEvent.code (key_codes.h), the browser's own repeats are left out, and the keyboard
// (keyboard.h) makes the PC's. The web backend hands it every key down and up of the page.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/key_buffer.h"
#include "platform/pc/keyboard.h"

namespace platform::web {

// A key down's `modifiers`: Alt held; Ctrl, Alt or Meta held; the browser's own repeat of a held
// key.
inline constexpr int kAltHeld = 1;
inline constexpr int kShortcutHeld = 2;
inline constexpr int kHostRepeat = 4;
// Its result: cancel the browser's own action; the key went to the reader; toggle fullscreen.
inline constexpr int kKeepFromPage = 1;
inline constexpr int kToReader = 2;
inline constexpr int kFullscreen = 4;

class PageKeys {
public:
    using Microseconds = Keyboard::Microseconds;

    // The key `code` went down at `at` with `modifiers`. `buffer` is the reader's key buffer
    // while the reader sleeps, and null when it is not there to hear keys: the key then goes
    // nowhere. Returns the result bits above.
    int Down(std::string_view code, int modifiers, Microseconds at, KeyBuffer* buffer);
    // True while a key still repeats after it.
    bool Up(std::string_view code);
    // The page lost the keyboard.
    void FocusLost() { keyboard_.FocusLost(); }

    void PushRepeats(Microseconds now, KeyBuffer& buffer) { keyboard_.PushRepeats(now, buffer); }
    std::optional<Microseconds> NextRepeat() const { return keyboard_.NextRepeat(); }

private:
    Keyboard keyboard_;
};

}  // namespace platform::web
