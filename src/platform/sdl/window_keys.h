#pragma once

// The window's key events on their way to the PC's keyboard: each physical key is mapped to its
// scan code (scan_code_map.h), SDL's own repeats are left out, and the keyboard (keyboard.h)
// makes the PC's. F11, Alt+Enter, F12 and Ctrl+C are the window's own and never reach the
// keyboard (Ctrl itself does, as any key held).
// Keys are named as SDL names them, by their USB usage (SDL's scan code).

#include <optional>

#include "platform/pc/key_buffer.h"
#include "platform/pc/keyboard.h"

namespace platform::sdl {

using Microseconds = Keyboard::Microseconds;

// A key's press as SDL reports it: its usage, whether Alt or Ctrl is held, whether it is SDL's
// own repeat of a held key, and when, on the clock of SDL's event timestamps.
struct KeyPress {
    int usage = 0;
    bool alt = false;
    bool ctrl = false;
    bool host_repeat = false;
    Microseconds at = 0;
};

// The keys the window answers itself: F11 and Alt+Enter (fullscreen), F12 (a screenshot),
// Ctrl+C (the screen's text to the clipboard).
bool IsWindowKey(const KeyPress& press);

class WindowKeys {
public:
    // What a press asks of the window itself.
    enum class Action { None, ToggleFullscreen, SaveScreenshot, CopyText };

    // A key went down: the PC's keys go to the keyboard, and into `buffer` where they reach it.
    Action Down(const KeyPress& press, KeyBuffer& buffer);
    void Up(int usage);
    // The window lost the keyboard.
    void FocusLost() { keyboard_.FocusLost(); }

    void PushRepeats(Microseconds now, KeyBuffer& buffer) { keyboard_.PushRepeats(now, buffer); }
    std::optional<Microseconds> NextRepeat() const { return keyboard_.NextRepeat(); }

private:
    Keyboard keyboard_;
};

}  // namespace platform::sdl
