#include "platform/sdl/window_keys.h"

#include <SDL_scancode.h>

#include "platform/sdl/scan_code_map.h"

namespace platform::sdl {

bool IsWindowKey(int usage, bool alt)
{
    const bool enter = usage == SDL_SCANCODE_RETURN || usage == SDL_SCANCODE_KP_ENTER;
    return usage == SDL_SCANCODE_F11 || usage == SDL_SCANCODE_F12 || (enter && alt);
}

WindowKeys::Action WindowKeys::Down(const KeyPress& press, KeyBuffer& buffer)
{
    // The host's repeats are not the PC's (ours come from PushRepeats), and the window's own
    // keys act once per press.
    if (press.host_repeat) {
        return Action::None;
    }
    if (IsWindowKey(press.usage, press.alt)) {
        return press.usage == SDL_SCANCODE_F12 ? Action::SaveScreenshot : Action::ToggleFullscreen;
    }
    if (const std::optional<std::uint8_t> scan_code = PcScanCode(press.usage)) {
        keyboard_.Down(*scan_code, press.at, buffer);
    }
    return Action::None;
}

void WindowKeys::Up(int usage)
{
    if (const std::optional<std::uint8_t> scan_code = PcScanCode(usage)) {
        keyboard_.Up(*scan_code);
    }
}

}  // namespace platform::sdl
