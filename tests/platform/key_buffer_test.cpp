#include <gtest/gtest.h>

#include "platform/pc/key_buffer.h"

namespace {

TEST(KeyBuffer, HoldsFifteenKeysInOrderAndLosesTheSixteenth)
{
    platform::KeyBuffer keys;
    for (std::uint8_t k = 1; k <= 15; ++k) {
        EXPECT_TRUE(keys.Push(k));
    }
    EXPECT_FALSE(keys.Push(16));
    for (std::uint8_t k = 1; k <= 15; ++k) {
        EXPECT_EQ(keys.Pop(), k);
    }
    EXPECT_EQ(keys.Pop(), std::nullopt);
    // Round and round the ring.
    for (std::uint8_t k = 0; k < 40; ++k) {
        keys.Push(k);
        EXPECT_EQ(keys.Pop(), k);
    }
}

}  // namespace
