#include "platform/pc/cursor_blink.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// A change of the cursor every 8 x 900 x 449 dots of 28,322,000 a second: in lowest terms,
// kNanos / kChanges nanoseconds (their common factor of 2,000 taken out). The run is split by
// them so that no product overflows, however long it runs.
constexpr std::int64_t kDotsPerChange = 8LL * 900 * 449;
constexpr std::int64_t kDotsPerSecond = 28'322'000;
constexpr std::int64_t kNanos = kDotsPerChange * (1'000'000'000 / 2'000);  // 1,616,400,000,000
constexpr std::int64_t kChanges = kDotsPerSecond / 2'000;                  // 14,161

std::int64_t ChangesBy(std::int64_t nanos)
{
    return nanos / kNanos * kChanges + nanos % kNanos * kChanges / kNanos;
}

// The first nanosecond at which `changes` changes have happened.
std::int64_t NanosOfChange(std::int64_t changes)
{
    const std::int64_t rest = changes % kChanges;
    return changes / kChanges * kNanos + (rest * kNanos + kChanges - 1) / kChanges;
}

}  // namespace

// A clock a little behind the start (a backend's first reading of it) is at the start.
Cursor CursorAt(std::chrono::nanoseconds since_start)
{
    const std::int64_t nanos = std::max<std::int64_t>(since_start.count(), 0);
    return ChangesBy(nanos) % 2 == 0 ? Cursor::Shown : Cursor::Hidden;
}

std::chrono::nanoseconds NextCursorChange(std::chrono::nanoseconds since_start)
{
    const std::int64_t nanos = std::max<std::int64_t>(since_start.count(), 0);
    return std::chrono::nanoseconds(NanosOfChange(ChangesBy(nanos) + 1));
}

}  // namespace platform
