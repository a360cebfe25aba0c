#include "platform/web/key_codes.h"

#include <array>

namespace platform::web {
namespace {

struct KeyCode {
    std::string_view code;
    std::uint8_t pc;
};

// The 102-key keyboard, row by row, then the cursor block and the keypad. The shift-state
// keys (Shift, Ctrl, Alt, the three locks) are missing: the BIOS only notes them in its flags.
// Keys that a PC sends with an 0xE0 prefix (the cursor block, the keypad's Enter and /) reach
// the BIOS buffer with the plain code they share; the keypad's 8, 4, 6 and 2 are the arrows.
constexpr auto kKeyCodes = std::to_array<KeyCode>({
    {"Escape", 0x01},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"F11", 0x57},
    {"F12", 0x58},

    {"Backquote", 0x29},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},

    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},

    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    // The key beside Enter: backslash on US keyboards, # on ISO ones; the same position.
    {"Backslash", 0x2B},

    // The 102nd key, between the left Shift and Z on ISO keyboards.
    {"IntlBackslash", 0x56},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"Space", 0x39},

    {"Insert", 0x52},
    {"Home", 0x47},
    {"PageUp", 0x49},
    {"Delete", 0x53},
    {"End", 0x4F},
    {"PageDown", 0x51},
    {"ArrowUp", 0x48},
    {"ArrowLeft", 0x4B},
    {"ArrowDown", 0x50},
    {"ArrowRight", 0x4D},

    {"NumpadDivide", 0x35},
    {"NumpadMultiply", 0x37},
    {"NumpadSubtract", 0x4A},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadAdd", 0x4E},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"NumpadEnter", 0x1C},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
});

constexpr std::uint8_t kF1 = 0x3B;
constexpr std::uint8_t kF10 = 0x44;
constexpr std::uint8_t kF11 = 0x57;
constexpr std::uint8_t kF12 = 0x58;
constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kTab = 0x0F;

bool IsFunctionKey(std::uint8_t pc)
{
    return (pc >= kF1 && pc <= kF10) || pc == kF11 || pc == kF12;
}

}  // namespace

KeyDecision DecideKey(std::string_view code, bool alt, bool browser_shortcut)
{
    for (const KeyCode& key : kKeyCodes) {
        if (key.code != code) {
            continue;
        }
        if (key.pc == kF11 || (key.pc == kEnter && alt)) {
            return {.use = KeyUse::Fullscreen, .scan_code = 0, .keep_from_page = true};
        }
        if (browser_shortcut || key.pc == kTab || key.pc == kF12) {
            return {};
        }
        // The other function keys keep the browser's actions as well (F5 reloads); the reader
        // has no use for them but still finds them in its buffer.
        return {
            .use = KeyUse::Reader, .scan_code = key.pc, .keep_from_page = !IsFunctionKey(key.pc)};
    }
    return {};
}

}  // namespace platform::web
