#include "platform/web/key_codes.h"

#include <array>

#include "platform/pc/keyboard.h"
#include "platform/pc/scan_codes.h"

namespace platform::web {
namespace {

struct KeyCode {
    std::string_view code;
    std::uint8_t pc;
};

// The 102-key keyboard, row by row, then the cursor block and the keypad. The shift-state
// keys are here too: the BIOS puts them into no buffer, but pressing one stops a repeat.
// Keys that a PC sends with an 0xE0 prefix (the cursor block, the keypad's Enter and /) reach
// the BIOS buffer with the plain code they share; the keypad's 8, 4, 6 and 2 are the arrows.
constexpr auto kKeyCodes = std::to_array<KeyCode>({
    {"Escape", scan::kEsc},
    {"F1", scan::kF1},
    {"F2", scan::kF2},
    {"F3", scan::kF3},
    {"F4", scan::kF4},
    {"F5", scan::kF5},
    {"F6", scan::kF6},
    {"F7", scan::kF7},
    {"F8", scan::kF8},
    {"F9", scan::kF9},
    {"F10", scan::kF10},
    {"F11", scan::kF11},
    {"F12", scan::kF12},

    {"Backquote", scan::kBackquote},
    {"Digit1", scan::kDigit1},
    {"Digit2", scan::kDigit2},
    {"Digit3", scan::kDigit3},
    {"Digit4", scan::kDigit4},
    {"Digit5", scan::kDigit5},
    {"Digit6", scan::kDigit6},
    {"Digit7", scan::kDigit7},
    {"Digit8", scan::kDigit8},
    {"Digit9", scan::kDigit9},
    {"Digit0", scan::kDigit0},
    {"Minus", scan::kMinus},
    {"Equal", scan::kEquals},
    {"Backspace", scan::kBackspace},

    {"Tab", scan::kTab},
    {"KeyQ", scan::kQ},
    {"KeyW", scan::kW},
    {"KeyE", scan::kE},
    {"KeyR", scan::kR},
    {"KeyT", scan::kT},
    {"KeyY", scan::kY},
    {"KeyU", scan::kU},
    {"KeyI", scan::kI},
    {"KeyO", scan::kO},
    {"KeyP", scan::kP},
    {"BracketLeft", scan::kLeftBracket},
    {"BracketRight", scan::kRightBracket},
    {"Enter", scan::kEnter},

    {"CapsLock", scan::kCapsLock},
    {"KeyA", scan::kA},
    {"KeyS", scan::kS},
    {"KeyD", scan::kD},
    {"KeyF", scan::kF},
    {"KeyG", scan::kG},
    {"KeyH", scan::kH},
    {"KeyJ", scan::kJ},
    {"KeyK", scan::kK},
    {"KeyL", scan::kL},
    {"Semicolon", scan::kSemicolon},
    {"Quote", scan::kApostrophe},
    // The key beside Enter: backslash on US keyboards, # on ISO ones; the same position.
    {"Backslash", scan::kBackslash},

    {"ShiftLeft", scan::kLeftShift},
    // The 102nd key, between the left Shift and Z on ISO keyboards.
    {"IntlBackslash", scan::kIsoBackslash},
    {"KeyZ", scan::kZ},
    {"KeyX", scan::kX},
    {"KeyC", scan::kC},
    {"KeyV", scan::kV},
    {"KeyB", scan::kB},
    {"KeyN", scan::kN},
    {"KeyM", scan::kM},
    {"Comma", scan::kComma},
    {"Period", scan::kPeriod},
    {"Slash", scan::kSlash},
    {"ShiftRight", scan::kRightShift},

    {"ControlLeft", scan::kCtrl},
    {"AltLeft", scan::kAlt},
    {"Space", scan::kSpace},
    {"AltRight", scan::kAlt},
    {"ControlRight", scan::kCtrl},

    {"Insert", scan::kInsert},
    {"Home", scan::kHome},
    {"PageUp", scan::kPageUp},
    {"Delete", scan::kDelete},
    {"End", scan::kEnd},
    {"PageDown", scan::kPageDown},
    {"ArrowUp", scan::kUp},
    {"ArrowLeft", scan::kLeft},
    {"ArrowDown", scan::kDown},
    {"ArrowRight", scan::kRight},
    {"ScrollLock", scan::kScrollLock},

    {"NumLock", scan::kNumLock},
    {"NumpadDivide", scan::kSlash},
    {"NumpadMultiply", scan::kKeypadMultiply},
    {"NumpadSubtract", scan::kKeypadMinus},
    {"Numpad7", scan::kHome},
    {"Numpad8", scan::kUp},
    {"Numpad9", scan::kPageUp},
    {"NumpadAdd", scan::kKeypadPlus},
    {"Numpad4", scan::kLeft},
    {"Numpad5", scan::kKeypad5},
    {"Numpad6", scan::kRight},
    {"Numpad1", scan::kEnd},
    {"Numpad2", scan::kDown},
    {"Numpad3", scan::kPageDown},
    {"NumpadEnter", scan::kEnter},
    {"Numpad0", scan::kInsert},
    {"NumpadDecimal", scan::kDelete},
});

bool IsFunctionKey(std::uint8_t pc)
{
    return (pc >= scan::kF1 && pc <= scan::kF10) || pc == scan::kF11 || pc == scan::kF12;
}

}  // namespace

KeyDecision DecideKey(std::string_view code, bool alt, bool browser_shortcut)
{
    for (const KeyCode& key : kKeyCodes) {
        if (key.code != code) {
            continue;
        }
        if (key.pc == scan::kF11 || (key.pc == scan::kEnter && alt)) {
            return {.use = KeyUse::Fullscreen, .scan_code = 0, .keep_from_page = true};
        }
        // A Shift, Ctrl or Alt of its own goes to the keyboard whatever else is held: it reaches
        // no buffer, and the browser's shortcuts are made with it, not of it.
        if (!ReachesKeyBuffer(key.pc)) {
            return {.use = KeyUse::Keyboard, .scan_code = key.pc, .keep_from_page = false};
        }
        if (browser_shortcut || key.pc == scan::kTab || key.pc == scan::kF12) {
            return {};
        }
        // The other function keys keep the browser's actions as well (F5 reloads); the reader
        // has no use for them but still finds them in its buffer.
        return {
            .use = KeyUse::Keyboard, .scan_code = key.pc, .keep_from_page = !IsFunctionKey(key.pc)};
    }
    return {};
}

}  // namespace platform::web
