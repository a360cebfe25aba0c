#include <gtest/gtest.h>

#include <string_view>

#include "platform/web/key_codes.h"

namespace {

using platform::web::DecideKey;
using platform::web::KeyUse;

TEST(PageKeys, GiveThePcsScanCodesAndLeaveTheBrowserItsOwnKeys)
{
    struct Case {
        std::string_view code;
        bool alt;
        bool shortcut;
        KeyUse use;
        int scan_code;
        bool keep_from_page;
        const char* why;
    };
    constexpr Case kCases[] = {
        {"Digit3", false, false, KeyUse::Keyboard, 0x04, true, "the main row's 3: a port digit"},
        {"Numpad3", false, false, KeyUse::Keyboard, 0x51, true, "the keypad's 3 is Page Down"},
        {"Numpad8", false, false, KeyUse::Keyboard, 0x48, true, "the keypad's 8 is Up"},
        {"Numpad4", false, false, KeyUse::Keyboard, 0x4B, true, "the keypad's 4 is Left"},
        {"ArrowDown", false, false, KeyUse::Keyboard, 0x50, true, "no scrolling of the page"},
        {"Space", false, false, KeyUse::Keyboard, 0x39, true, "no scrolling of the page"},
        {"Tab", false, false, KeyUse::Nothing, 0, false, "the focus moves to the next control"},
        {"Enter", false, false, KeyUse::Keyboard, 0x1C, true, ""},
        {"NumpadEnter", false, false, KeyUse::Keyboard, 0x1C, true, "the same code as Enter"},
        {"Escape", false, false, KeyUse::Keyboard, 0x01, true, ""},
        {"KeyQ", false, false, KeyUse::Keyboard, 0x10, true, "a position, not a label"},
        {"KeyR", false, true, KeyUse::Nothing, 0, false, "Ctrl+R reloads, and only that"},
        {"Digit4", false, true, KeyUse::Nothing, 0, false, "Ctrl+4 is the browser's fourth tab"},
        {"ArrowLeft", true, true, KeyUse::Nothing, 0, false, "Alt+Left goes back, and only that"},
        {"F5", false, false, KeyUse::Keyboard, 0x3F, false, "the function keys stay the browser's"},
        {"F11", false, false, KeyUse::Fullscreen, 0, true, "the page's fullscreen"},
        {"Enter", true, true, KeyUse::Fullscreen, 0, true, "Alt+Enter as well"},
        {"F12", false, false, KeyUse::Nothing, 0, false, "the browser's tools"},
        {"ShiftLeft", false, false, KeyUse::Keyboard, 0x2A, false, "it stops a key's repeat"},
        {"ControlLeft", false, true, KeyUse::Keyboard, 0x1D, false, "itself, not a shortcut"},
        {"AltRight", true, true, KeyUse::Keyboard, 0x38, false, "the plain code of both Alts"},
        {"NumLock", false, false, KeyUse::Keyboard, 0x45, false, "the BIOS notes it in its flags"},
        {"MetaLeft", false, false, KeyUse::Nothing, 0, false, "no such key on the PC"},
        {"", false, false, KeyUse::Nothing, 0, false, "a key the browser cannot name"},
    };
    for (const Case& c : kCases) {
        const auto decision = DecideKey(c.code, c.alt, c.shortcut);
        EXPECT_EQ(decision.use, c.use) << c.code << ": " << c.why;
        EXPECT_EQ(decision.scan_code, c.scan_code) << c.code << ": " << c.why;
        EXPECT_EQ(decision.keep_from_page, c.keep_from_page) << c.code << ": " << c.why;
    }
}

}  // namespace
