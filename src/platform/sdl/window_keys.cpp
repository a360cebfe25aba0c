#include "platform/sdl/window_keys.h"

#include <SDL_scancode.h>

#include "platform/sdl/scan_code_map.h"

namespace platform::sdl {

bool IsWindowKey(const KeyPress& press)
{
    const int usage = press.usage;
    const bool enter = usage == SDL_SCANCODE_RETURN || usage == SDL_SCANCODE_KP_ENTER;
    return usage == SDL_SCANCODE_F11 || usage == SDL_SCANCODE_F12 || (enter && press.alt) ||
           (usage == SDL_SCANCODE_C && press.ctrl);
}

WindowKeys::Action WindowKeys::Down(const KeyPress& press, KeyBuffer& buffer)
{
    // The host's repeats are not the PC's (ours come from PushRepeats), and the window's own
    // keys act once per press.
    if (press.host_repeat) {
        return Action::None;
    }
    if (IsWindowKey(press)) {
        switch (press.usage) {
            case SDL_SCANCODE_F12:
                return Action::SaveScreenshot;
            case SDL_SCANCODE_C:
                return Action::CopyText;
            default:
                return Action::ToggleFullscreen;
        }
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
