#pragma once

// Code page 437, the font's code, from the characters of an editor's UTF-8 text: the reverse of
// platform/pc/code_page_437.h, with the characters that its glyphs serve for as well.

#include <cstdint>
#include <optional>

namespace packer {

// The byte of code page 437 that shows `code_point`, or nothing when it has none. Bytes 0x01 to
// 0x1F and 0x7F are taken as the symbols the font draws for them (a smiling face, arrows, ...).
std::optional<std::uint8_t> Cp437Byte(char32_t code_point);

}  // namespace packer
