#pragma once

// Code page 437, the font's code: the character each of the 256 bytes stands for.

#include <cstdint>
#include <optional>

namespace packer {

// The byte of code page 437 that shows `code_point`, or nothing when it has none. Bytes 0x01 to
// 0x1F and 0x7F are taken as the symbols the font draws for them (a smiling face, arrows, ...).
std::optional<std::uint8_t> Cp437Byte(char32_t code_point);

// The character that byte `byte` of code page 437 shows.
char32_t Cp437CodePoint(std::uint8_t byte);

}  // namespace packer
