#include "reader/port_prompt.h"

#include "platform/platform.h"

namespace reader {

std::optional<std::uint16_t> BasePortForKey(std::uint8_t scan_code)
{
    if (scan_code < platform::scan::kDigit1 || scan_code > platform::scan::kDigit7) {
        return std::nullopt;
    }
    // The digit is the scan code less one: 0x200 + 16 x digit.
    return static_cast<std::uint16_t>(0x200 + 16 * (scan_code - 1));
}

}  // namespace reader
