#include "platform/sdl/scan_code_map.h"

#include <SDL_scancode.h>

#include <array>

#include "platform/pc/scan_codes.h"

namespace platform::sdl {
namespace {

struct KeyCode {
    SDL_Scancode usage;
    std::uint8_t pc;
};

// The 102-key keyboard, row by row, then the cursor block and the keypad.
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, scan::kEsc},
    {SDL_SCANCODE_F1, scan::kF1},
    {SDL_SCANCODE_F2, scan::kF2},
    {SDL_SCANCODE_F3, scan::kF3},
    {SDL_SCANCODE_F4, scan::kF4},
    {SDL_SCANCODE_F5, scan::kF5},
    {SDL_SCANCODE_F6, scan::kF6},
    {SDL_SCANCODE_F7, scan::kF7},
    {SDL_SCANCODE_F8, scan::kF8},
    {SDL_SCANCODE_F9, scan::kF9},
    {SDL_SCANCODE_F10, scan::kF10},
    {SDL_SCANCODE_F11, scan::kF11},
    {SDL_SCANCODE_F12, scan::kF12},

    {SDL_SCANCODE_GRAVE, scan::kBackquote},
    {SDL_SCANCODE_1, scan::kDigit1},
    {SDL_SCANCODE_2, scan::kDigit2},
    {SDL_SCANCODE_3, scan::kDigit3},
    {SDL_SCANCODE_4, scan::kDigit4},
    {SDL_SCANCODE_5, scan::kDigit5},
    {SDL_SCANCODE_6, scan::kDigit6},
    {SDL_SCANCODE_7, scan::kDigit7},
    {SDL_SCANCODE_8, scan::kDigit8},
    {SDL_SCANCODE_9, scan::kDigit9},
    {SDL_SCANCODE_0, scan::kDigit0},
    {SDL_SCANCODE_MINUS, scan::kMinus},
    {SDL_SCANCODE_EQUALS, scan::kEquals},
    {SDL_SCANCODE_BACKSPACE, scan::kBackspace},

    {SDL_SCANCODE_TAB, scan::kTab},
    {SDL_SCANCODE_Q, scan::kQ},
    {SDL_SCANCODE_W, scan::kW},
    {SDL_SCANCODE_E, scan::kE},
    {SDL_SCANCODE_R, scan::kR},
    {SDL_SCANCODE_T, scan::kT},
    {SDL_SCANCODE_Y, scan::kY},
    {SDL_SCANCODE_U, scan::kU},
    {SDL_SCANCODE_I, scan::kI},
    {SDL_SCANCODE_O, scan::kO},
    {SDL_SCANCODE_P, scan::kP},
    {SDL_SCANCODE_LEFTBRACKET, scan::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scan::kRightBracket},
    {SDL_SCANCODE_RETURN, scan::kEnter},

    {SDL_SCANCODE_CAPSLOCK, scan::kCapsLock},
    {SDL_SCANCODE_A, scan::kA},
    {SDL_SCANCODE_S, scan::kS},
    {SDL_SCANCODE_D, scan::kD},
    {SDL_SCANCODE_F, scan::kF},
    {SDL_SCANCODE_G, scan::kG},
    {SDL_SCANCODE_H, scan::kH},
    {SDL_SCANCODE_J, scan::kJ},
    {SDL_SCANCODE_K, scan::kK},
    {SDL_SCANCODE_L, scan::kL},
    {SDL_SCANCODE_SEMICOLON, scan::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, scan::kApostrophe},
    // The key beside Enter: backslash on US keyboards, # on ISO ones; the same position.
    {SDL_SCANCODE_BACKSLASH, scan::kBackslash},
    {SDL_SCANCODE_NONUSHASH, scan::kBackslash},

    {SDL_SCANCODE_LSHIFT, scan::kLeftShift},
    // The 102nd key, between the left Shift and Z on ISO keyboards.
    {SDL_SCANCODE_NONUSBACKSLASH, scan::kIsoBackslash},
    {SDL_SCANCODE_Z, scan::kZ},
    {SDL_SCANCODE_X, scan::kX},
    {SDL_SCANCODE_C, scan::kC},
    {SDL_SCANCODE_V, scan::kV},
    {SDL_SCANCODE_B, scan::kB},
    {SDL_SCANCODE_N, scan::kN},
    {SDL_SCANCODE_M, scan::kM},
    {SDL_SCANCODE_COMMA, scan::kComma},
    {SDL_SCANCODE_PERIOD, scan::kPeriod},
    {SDL_SCANCODE_SLASH, scan::kSlash},
    {SDL_SCANCODE_RSHIFT, scan::kRightShift},

    {SDL_SCANCODE_LCTRL, scan::kCtrl},
    {SDL_SCANCODE_LALT, scan::kAlt},
    {SDL_SCANCODE_SPACE, scan::kSpace},
    {SDL_SCANCODE_RALT, scan::kAlt},
    {SDL_SCANCODE_RCTRL, scan::kCtrl},

    {SDL_SCANCODE_INSERT, scan::kInsert},
    {SDL_SCANCODE_HOME, scan::kHome},
    {SDL_SCANCODE_PAGEUP, scan::kPageUp},
    {SDL_SCANCODE_DELETE, scan::kDelete},
    {SDL_SCANCODE_END, scan::kEnd},
    {SDL_SCANCODE_PAGEDOWN, scan::kPageDown},
    {SDL_SCANCODE_UP, scan::kUp},
    {SDL_SCANCODE_LEFT, scan::kLeft},
    {SDL_SCANCODE_DOWN, scan::kDown},
    {SDL_SCANCODE_RIGHT, scan::kRight},
    {SDL_SCANCODE_SCROLLLOCK, scan::kScrollLock},

    {SDL_SCANCODE_NUMLOCKCLEAR, scan::kNumLock},
    {SDL_SCANCODE_KP_DIVIDE, scan::kSlash},
    {SDL_SCANCODE_KP_MULTIPLY, scan::kKeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, scan::kKeypadMinus},
    {SDL_SCANCODE_KP_7, scan::kHome},
    {SDL_SCANCODE_KP_8, scan::kUp},
    {SDL_SCANCODE_KP_9, scan::kPageUp},
    {SDL_SCANCODE_KP_PLUS, scan::kKeypadPlus},
    {SDL_SCANCODE_KP_4, scan::kLeft},
    {SDL_SCANCODE_KP_5, scan::kKeypad5},
    {SDL_SCANCODE_KP_6, scan::kRight},
    {SDL_SCANCODE_KP_1, scan::kEnd},
    {SDL_SCANCODE_KP_2, scan::kDown},
    {SDL_SCANCODE_KP_3, scan::kPageDown},
    {SDL_SCANCODE_KP_ENTER, scan::kEnter},
    {SDL_SCANCODE_KP_0, scan::kInsert},
    {SDL_SCANCODE_KP_PERIOD, scan::kDelete},
};

// Indexed by usage; 0 where no key is, as no key sends scan code 0.
constexpr auto kByUsage = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    for (const KeyCode& key : kKeyCodes) {
        table[key.usage] = key.pc;
    }
    return table;
}();

}  // namespace

std::optional<std::uint8_t> PcScanCode(int usage)
{
    if (usage < 0 || usage >= static_cast<int>(kByUsage.size()) ||
        kByUsage[static_cast<std::size_t>(usage)] == 0) {
        return std::nullopt;
    }
    return kByUsage[static_cast<std::size_t>(usage)];
}

}  // namespace platform::sdl
