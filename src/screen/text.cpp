#include "screen/text.h"

#include "issue/issue.h"

namespace screen {
namespace {

constexpr std::uint8_t kDigitZero = 0x30;

}  // namespace

void DrawGlyph(std::uint8_t code, ScreenOffset at, std::uint8_t colour)
{
    const auto font = issue::Font();
    const std::size_t glyph = static_cast<std::size_t>(code) * issue::kGlyphBytes;
    for (int row = 0; row < issue::kGlyphBytes; ++row) {
        WriteMasked(static_cast<ScreenOffset>(at + platform::kBytesPerRow * row),
                    font[glyph + static_cast<std::size_t>(row)], colour);
    }
}

ScreenOffset DrawNumber(std::uint8_t value, ScreenOffset at, std::uint8_t colour)
{
    std::uint8_t rest = value;
    std::uint8_t hundreds = 0;
    while (rest >= 100) {
        rest = static_cast<std::uint8_t>(rest - 100);
        ++hundreds;
    }
    std::uint8_t tens = 0;
    while (rest >= 10) {
        rest = static_cast<std::uint8_t>(rest - 10);
        ++tens;
    }
    DrawGlyph(static_cast<std::uint8_t>(kDigitZero + hundreds), at, colour);
    DrawGlyph(static_cast<std::uint8_t>(kDigitZero + tens), static_cast<ScreenOffset>(at + 1),
              colour);
    DrawGlyph(static_cast<std::uint8_t>(kDigitZero + rest), static_cast<ScreenOffset>(at + 2),
              colour);
    return static_cast<ScreenOffset>(at + 2);
}

}  // namespace screen
