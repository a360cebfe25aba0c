#include <gtest/gtest.h>

#include "reader/port_prompt.h"

namespace {

TEST(BasePortForKey, TakesTheMainRowsOneToSevenAndRefusesEveryOtherKey)
{
    for (int code = 0; code < 256; ++code) {
        const auto port = reader::BasePortForKey(static_cast<std::uint8_t>(code));
        if (code >= 0x02 && code <= 0x08) {
            // "1" is 0x02 and gives 0x210; Shift+"3" still sends 0x04 and gives 0x230.
            EXPECT_EQ(port, 0x200 + 16 * (code - 1)) << "scan code " << code;
        } else {
            EXPECT_EQ(port, std::nullopt) << "scan code " << code;
        }
    }
    EXPECT_EQ(reader::BasePortForKey(0x02), 0x210);
    EXPECT_EQ(reader::BasePortForKey(0x04), 0x230);
    EXPECT_EQ(reader::BasePortForKey(0x08), 0x270);
}

}  // namespace
