#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/sdl/scan_code_map.h"

// Keys are named here by their USB HID usages on the keyboard page (the numbers SDL's scan
// codes take), so that the table is checked against the standard and not against itself.

namespace {

using platform::ReachesKeyBuffer;
using platform::sdl::PcScanCode;

constexpr int kUsageA = 0x04;
constexpr int kUsage1 = 0x1E;
constexpr int kUsageF1 = 0x3A;
constexpr int kMostUsages = 512;

// A run of keys whose usages and scan codes both climb by one.
struct KeyRun {
    int first_usage;
    std::uint8_t first_code;
    int keys;
    std::string_view what;
};

TEST(ScanCodeMap, GivesTheRunsOfTheMainBlockAndTheFunctionKeys)
{
    const KeyRun runs[] = {
        {kUsage1, 0x02, 10, "1 to 9 and 0 of the main row"},
        {kUsageF1, 0x3B, 10, "F1 to F10"},
        {kUsageF1 + 10, 0x57, 2, "F11 and F12"},
    };
    for (const KeyRun& run : runs) {
        for (int i = 0; i < run.keys; ++i) {
            EXPECT_EQ(PcScanCode(run.first_usage + i), run.first_code + i)
                << run.what << ", key " << i;
        }
    }
}

TEST(ScanCodeMap, GivesEveryLetterByItsRowOnTheKeyboard)
{
    // Letter usages go alphabetically, scan codes along the keyboard's rows.
    const std::pair<std::string_view, std::uint8_t> rows[] = {
        {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    for (const auto& [letters, first_code] : rows) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            EXPECT_EQ(PcScanCode(kUsageA + (letters[i] - 'A')), first_code + i) << letters[i];
        }
    }
}

TEST(ScanCodeMap, GivesTheNamedKeysTheirBiosCodes)
{
    struct Case {
        int usage;
        std::uint8_t code;
        std::string_view key;
    };
    const Case cases[] = {
        {0x29, 0x01, "Esc"},
        {0x2A, 0x0E, "Backspace"},
        {0x2B, 0x0F, "Tab"},
        {0x28, 0x1C, "Enter"},
        {0x2C, 0x39, "Space"},
        {0x2D, 0x0C, "-"},
        {0x2E, 0x0D, "="},
        {0x2F, 0x1A, "["},
        {0x30, 0x1B, "]"},
        {0x31, 0x2B, "\\"},
        {0x32, 0x2B, "ISO #"},
        {0x33, 0x27, ";"},
        {0x34, 0x28, "'"},
        {0x35, 0x29, "`"},
        {0x36, 0x33, ","},
        {0x37, 0x34, "."},
        {0x38, 0x35, "/"},
        {0x64, 0x56, "ISO <>"},
        {0xE1, 0x2A, "left Shift"},
        {0xE5, 0x36, "right Shift"},
        {0xE0, 0x1D, "left Ctrl"},
        {0xE4, 0x1D, "right Ctrl"},
        {0xE2, 0x38, "left Alt"},
        {0xE6, 0x38, "right Alt"},
        {0x39, 0x3A, "Caps Lock"},
        {0x53, 0x45, "Num Lock"},
        {0x47, 0x46, "Scroll Lock"},
        // The cursor block shares its codes with the keypad.
        {0x52, 0x48, "Up"},
        {0x50, 0x4B, "Left"},
        {0x4F, 0x4D, "Right"},
        {0x51, 0x50, "Down"},
        {0x4A, 0x47, "Home"},
        {0x4D, 0x4F, "End"},
        {0x4B, 0x49, "Page Up"},
        {0x4E, 0x51, "Page Down"},
        {0x49, 0x52, "Insert"},
        {0x4C, 0x53, "Delete"},
        {0x5F, 0x47, "KP7"},
        {0x60, 0x48, "KP8"},
        {0x61, 0x49, "KP9"},
        {0x5C, 0x4B, "KP4"},
        {0x5D, 0x4C, "KP5"},
        {0x5E, 0x4D, "KP6"},
        {0x59, 0x4F, "KP1"},
        {0x5A, 0x50, "KP2"},
        {0x5B, 0x51, "KP3"},
        {0x62, 0x52, "KP0"},
        {0x63, 0x53, "KP."},
        {0x56, 0x4A, "KP-"},
        {0x57, 0x4E, "KP+"},
        {0x55, 0x37, "KP*"},
        {0x54, 0x35, "KP/"},
        {0x58, 0x1C, "KP Enter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PcScanCode(c.usage), c.code) << c.key;
    }
}

TEST(ScanCodeMap, GivesNothingForKeysTheBiosNeverSees)
{
    const std::pair<int, std::string_view> cases[] = {
        {0x00, "no key"},        {0x46, "Print Screen"},
        {0x48, "Pause"},         {0xE3, "left Windows"},
        {0x65, "Menu"},          {0x68, "F13"},
        {-1, "below the table"}, {kMostUsages, "past the table"}};
    for (const auto& [usage, key] : cases) {
        EXPECT_EQ(PcScanCode(usage), std::nullopt) << key;
    }
}

TEST(ScanCodeMap, SharesACodeOnlyBetweenTwinKeys)
{
    // A code sent by two keys must be one of these pairs; any other sharing is a slip in the
    // table.
    const std::set<std::uint8_t> twins = {0x1C, 0x1D, 0x2B, 0x35, 0x38, 0x47, 0x48, 0x49,
                                          0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
    std::map<std::uint8_t, std::vector<int>> keys_by_code;
    for (int usage = 0; usage < kMostUsages; ++usage) {
        if (const auto code = PcScanCode(usage)) {
            keys_by_code[*code].push_back(usage);
        }
    }
    for (const auto& [code, usages] : keys_by_code) {
        const std::size_t allowed = twins.contains(code) ? 2 : 1;
        EXPECT_EQ(usages.size(), allowed) << "scan code 0x" << std::hex << int{code};
    }
}

TEST(Keyboard, KeepsOnlyTheShiftStateKeysOutOfTheBuffer)
{
    const std::set<std::uint8_t> shift_state = {0x1D, 0x2A, 0x36, 0x38, 0x3A, 0x45, 0x46};
    for (int code = 0; code < 0x100; ++code) {
        const auto scan_code = static_cast<std::uint8_t>(code);
        EXPECT_EQ(ReachesKeyBuffer(scan_code), !shift_state.contains(scan_code))
            << "scan code 0x" << std::hex << code;
    }
}

}  // namespace
