#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc/key_repeat.h"

namespace {

using platform::KeyRepeat;
using Microseconds = KeyRepeat::Microseconds;

constexpr std::uint8_t kRight = 0x4D;
constexpr std::uint8_t kDown = 0x50;
constexpr Microseconds kMs = 1000;

// Every repeat due by `until`, asked for every `step` from `from` on and at `until` itself, as
// a backend polls once a frame; each with the time it was taken.
struct Taken {
    std::uint8_t key = 0;
    Microseconds at = 0;
};
std::vector<Taken> Poll(KeyRepeat& repeat, Microseconds from, Microseconds until, Microseconds step)
{
    std::vector<Taken> taken;
    auto take = [&](Microseconds now) {
        while (const auto key = repeat.Due(now)) {
            taken.push_back({*key, now});
        }
    };
    for (Microseconds now = from; now < until; now += step) {
        take(now);
    }
    take(until);
    return taken;
}

TEST(KeyRepeat, RepeatsAHeldKeyTenPointNineTimesASecondAfterHalfASecond)
{
    // Polled once a frame of the 59.94 Hz clock, and every millisecond: the rate is the PC's
    // either way, as the repeats are counted from the press and not from the last poll.
    for (const Microseconds step : {Microseconds{16'683}, kMs}) {
        KeyRepeat repeat;
        repeat.Down(kRight, 0);
        EXPECT_TRUE(Poll(repeat, 0, 499 * kMs, step).empty()) << "no repeat before 500 ms";
        const std::vector<Taken> taken = Poll(repeat, 500 * kMs, 10'500 * kMs, step);
        // 500 ms to 10.5 s holds the first repeat and 109 more.
        EXPECT_EQ(taken.size(), 110u) << "step " << step;
        for (const Taken& t : taken) {
            EXPECT_EQ(t.key, kRight);
        }
    }
}

TEST(KeyRepeat, GivesTheRepeatsALateCallerMissedAllAtOnce)
{
    KeyRepeat repeat;
    repeat.Down(kRight, 1'000 * kMs);
    // The reader was busy with a fade for two seconds: the BIOS repeated meanwhile all the same.
    EXPECT_EQ(Poll(repeat, 3'000 * kMs, 3'000 * kMs, kMs).size(), 17u);
    ASSERT_TRUE(repeat.Next().has_value());
    EXPECT_EQ(*repeat.Next(), 1'000 * kMs + 500 * kMs + 17 * 10'000'000 / 109);
}

TEST(KeyRepeat, RepeatsOnlyTheKeyPressedLastAndStopsWhenItIsReleased)
{
    KeyRepeat repeat;
    repeat.Down(kRight, 0);
    // The host's own repeats, as further downs, neither restart nor speed it.
    for (Microseconds t = 30 * kMs; t < 600 * kMs; t += 30 * kMs) {
        repeat.Down(kRight, t);
    }
    EXPECT_EQ(Poll(repeat, 600 * kMs, 600 * kMs, kMs).size(), 2u) << "500 ms and 591.7 ms";

    // Another key pressed takes the repeat over, with its own delay.
    repeat.Down(kDown, 700 * kMs);
    EXPECT_TRUE(Poll(repeat, 700 * kMs, 1'199 * kMs, kMs).empty());
    // Releasing the key no longer repeating changes nothing.
    repeat.Up(kRight);
    const std::vector<Taken> taken = Poll(repeat, 1'200 * kMs, 1'200 * kMs, kMs);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].key, kDown);

    repeat.Up(kDown);
    EXPECT_FALSE(repeat.Next().has_value());
    EXPECT_TRUE(Poll(repeat, 1'200 * kMs, 5'000 * kMs, kMs).empty()) << "released";

    repeat.Down(kDown, 6'000 * kMs);
    repeat.ReleaseAll();
    EXPECT_TRUE(Poll(repeat, 6'000 * kMs, 9'000 * kMs, kMs).empty()) << "focus lost";
}

}  // namespace
