#include <gtest/gtest.h>

#include <map>

#include "reader/port_prompt.h"

namespace {

TEST(BasePortForKey, TakesTheMainRowsOneToSevenAndRefusesEveryOtherKey)
{
    // The main row's digits and the ports they choose; Shift+"3" still sends 0x04.
    const std::map<int, std::uint16_t> ports = {
        {0x02, 0x210}, {0x03, 0x220}, {0x04, 0x230}, {0x05, 0x240},
        {0x06, 0x250}, {0x07, 0x260}, {0x08, 0x270},
    };
    for (int code = 0; code < 256; ++code) {
        const auto port = reader::BasePortForKey(static_cast<std::uint8_t>(code));
        const auto expected = ports.find(code);
        if (expected != ports.end()) {
            EXPECT_EQ(port, expected->second) << "scan code " << code;
        } else {
            EXPECT_EQ(port, std::nullopt)
                << "scan code " << code
                << " (0x01 Esc, 0x09 the 8, 0x0B the 0, 0x4F keypad 1 among them)";
        }
    }
}

}  // namespace
