#include "platform/pc/keyboard.h"

#include <algorithm>
#include <array>

#include "platform/pc/scan_codes.h"

namespace platform {
namespace {

constexpr std::array kShiftStateKeys = {
    scan::kCtrl,     scan::kLeftShift, scan::kRightShift, scan::kAlt,
    scan::kCapsLock, scan::kNumLock,   scan::kScrollLock,
};

}  // namespace

bool ReachesKeyBuffer(std::uint8_t scan_code)
{
    return std::find(kShiftStateKeys.begin(), kShiftStateKeys.end(), scan_code) ==
           kShiftStateKeys.end();
}

bool Keyboard::Down(std::uint8_t scan_code, Microseconds at, KeyBuffer& buffer)
{
    repeat_.Down(scan_code, at);
    if (!ReachesKeyBuffer(scan_code)) {
        return false;
    }
    buffer.Push(scan_code);
    return true;
}

void Keyboard::PushRepeats(Microseconds now, KeyBuffer& buffer)
{
    while (const std::optional<std::uint8_t> key = repeat_.Due(now)) {
        if (ReachesKeyBuffer(*key)) {
            buffer.Push(*key);
        }
    }
}

}  // namespace platform
