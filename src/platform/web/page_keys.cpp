#include "platform/web/page_keys.h"

#include "platform/web/key_codes.h"

namespace platform::web {

int PageKeys::Down(std::string_view code, int modifiers, Microseconds at, KeyBuffer* buffer)
{
    const KeyDecision decision =
        DecideKey(code, (modifiers & kAltHeld) != 0, (modifiers & kShortcutHeld) != 0);
    const int keep = decision.keep_from_page ? kKeepFromPage : 0;
    switch (decision.use) {
        case KeyUse::Keyboard:
            // The browser's own repeats are not the PC's: ours come from PushRepeats.
            if (buffer == nullptr || (modifiers & kHostRepeat) != 0) {
                return keep;
            }
            return keep | (keyboard_.Down(decision.scan_code, at, *buffer) ? kToReader : 0);
        case KeyUse::Fullscreen:
            return keep | kFullscreen;
        case KeyUse::Nothing:
            break;
    }
    return 0;
}

bool PageKeys::Up(std::string_view code)
{
    const KeyDecision decision = DecideKey(code, false, false);
    if (decision.use == KeyUse::Keyboard) {
        keyboard_.Up(decision.scan_code);
    }
    return keyboard_.NextRepeat().has_value();
}

}  // namespace platform::web
