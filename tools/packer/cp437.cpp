#include "packer/cp437.h"

#include <array>

#include "platform/pc/code_page_437.h"

namespace packer {
namespace {

// Characters that the code page's glyphs stand for as well: the glyph at 0xE1 serves as the
// German sharp s and the Greek beta alike, and the others are the symbols drawn the same.
struct Alias {
    char32_t code_point;
    std::uint8_t byte;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // β, the Greek small beta
    {0x03BC, 0xE6},  // μ, the Greek small mu, for the micro sign
    {0x2126, 0xEA},  // Ω, the ohm sign, for the Greek capital omega
    {0x2211, 0xE4},  // ∑, the n-ary summation, for the Greek capital sigma
    {0x2208, 0xEE},  // ∈, the element-of sign, for the Greek small epsilon
};

}  // namespace

std::optional<std::uint8_t> Cp437Byte(char32_t code_point)
{
    if (code_point == 0) {
        return std::nullopt;
    }
    for (const Alias& alias : kAliases) {
        if (alias.code_point == code_point) {
            return alias.byte;
        }
    }
    for (int byte = 1; byte < 256; ++byte) {
        if (platform::CodePointOf437(static_cast<std::uint8_t>(byte)) == code_point) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

}  // namespace packer
