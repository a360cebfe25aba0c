#include <gtest/gtest.h>

#include "platform/headless/key_script.h"

namespace {

using platform::ParseKeyScript;

TEST(KeyScript, NamesKeysByTheirScanCodes)
{
    struct Case {
        const char* token;
        std::uint8_t scan_code;
    };
    const Case cases[] = {
        {"Esc", 0x01},   {"1", 0x02},       {"7", 0x08},   {"0", 0x0B},    {"Enter", 0x1C},
        {"Space", 0x39}, {"Tab", 0x0F},     {"Up", 0x48},  {"Left", 0x4B}, {"Right", 0x4D},
        {"Down", 0x50},  {"KP8", 0x48},     {"KP4", 0x4B}, {"KP6", 0x4D},  {"KP2", 0x50},
        {"KP3", 0x51},   {"KP0", 0x52},     {"A", 0x1E},   {"Q", 0x10},    {"M", 0x32},
        {"F1", 0x3B},    {"F10", 0x44},     {"F11", 0x57}, {"F12", 0x58},  {"0x1C", 0x1C},
        {"0xff", 0xFF},  {"Shift+3", 0x04}, {"esc", 0x01},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto keys = ParseKeyScript(c.token, error);
        ASSERT_TRUE(keys && keys->size() == 1) << c.token << ": " << error;
        EXPECT_EQ((*keys)[0].scan_code, c.scan_code) << c.token;
        EXPECT_FALSE((*keys)[0].frame) << c.token;
    }
}

TEST(KeyScript, TakesTokensInOrderWithTheirFrames)
{
    std::string error;
    const auto keys = ParseKeyScript("  4 @10:Down   @11:Shift+Esc Enter ", error);
    ASSERT_TRUE(keys) << error;
    ASSERT_EQ(keys->size(), 4u);
    EXPECT_EQ((*keys)[1].scan_code, 0x50);
    EXPECT_EQ((*keys)[1].frame, 10);
    EXPECT_EQ((*keys)[2].scan_code, 0x01);
    EXPECT_EQ((*keys)[2].frame, 11);
    EXPECT_FALSE((*keys)[3].frame);
}

TEST(KeyScript, RefusesWhatItCannotPressNamingTheToken)
{
    for (const char* bad : {"Escape", "0x", "0x100", "@0:Esc", "@x:Esc", "@5", "@5:", "KP10", "F13",
                            "Shift+", "Ctrl+A"}) {
        std::string error;
        EXPECT_FALSE(ParseKeyScript(std::string("Esc ") + bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

}  // namespace
