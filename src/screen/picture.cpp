#include "screen/picture.h"

#include "screen/screen.h"

namespace screen {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint8_t kRunFlags = 0xC0;
constexpr std::uint8_t kRunCount = 0x3F;

}  // namespace

void DecodePicture(std::span<const std::uint8_t> picture)
{
    std::size_t p = kHeaderBytes;
    ScreenOffset column = 0;
    std::uint8_t mask = 0x80;
    while (p < picture.size()) {
        const std::uint8_t b = picture[p++];
        int count = 1;
        std::uint8_t value = b;
        if (b & kRunFlags) {
            if (p == picture.size()) {
                return;
            }
            count = b & kRunCount;
            value = picture[p++];
        }
        for (; count > 0; --count) {
            WriteMasked(column, mask, value);
            mask >>= 1;
            if (mask == 0) {
                mask = 0x80;
                // The end is tested only when a byte column is complete; the screen ends at
                // the end of one, so the decoder stops right after its last pixel.
                if (++column == kScreenBytes) {
                    return;
                }
            }
        }
    }
}

}  // namespace screen
