#include <gtest/gtest.h>

#include <cstdint>

#include "platform/pc/cursor_blink.h"

namespace {

using platform::Cursor;
using std::chrono::nanoseconds;

// The cursor changes every 8 x 900 x 449 / 28.322 MHz = 114,144,481.3 ns, exactly, for as long
// as the run lasts: the changes' counts and times below are worked out in exact fractions.
TEST(CursorBlink, ChangesEveryEightFramesOfTheTextModeWithoutDrift)
{
    const struct {
        std::int64_t nanos;
        Cursor cursor;
        std::int64_t next_change;
    } cases[] = {
        {-5, Cursor::Shown, 114'144'482},  // a clock a little behind the start
        {0, Cursor::Shown, 114'144'482},
        {114'144'481, Cursor::Shown, 114'144'482},
        {114'144'482, Cursor::Hidden, 228'288'963},
        {228'288'962, Cursor::Hidden, 228'288'963},
        {228'288'963, Cursor::Shown, 342'433'444},
        // A day: 756,935 changes; a year: 276,281,425; 146 years, near the counter's end.
        {86'400'000'000'000, Cursor::Hidden, 86'400'067'113'905},
        {31'536'000'000'000'000, Cursor::Hidden, 31'536'000'069'656'098},
        {4'611'686'018'427'387'904, Cursor::Hidden, 4'611'686'018'490'502'084},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::CursorAt(nanoseconds(c.nanos)), c.cursor) << c.nanos << " ns";
        EXPECT_EQ(platform::NextCursorChange(nanoseconds(c.nanos)).count(), c.next_change)
            << c.nanos << " ns";
    }
}

}  // namespace
