#pragma once

// Code page 437, the character set of the PC's text mode and of its fonts: the character each
// of the 256 bytes stands for, so that what the screen shows can leave it as text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The character that byte `byte` shows. Bytes 0x01 to 0x1F and 0x7F are the symbols the font
// draws for them (a smiling face, arrows, ...); 0x00, which draws nothing, is the null
// character.
char32_t CodePointOf437(std::uint8_t byte);

// `text`, bytes of code page 437, as UTF-8, each byte the character it shows; a 0x00 has no
// character and gives none.
std::string Utf8Of437(std::span<const std::uint8_t> text);
std::string Utf8Of437(std::string_view text);

}  // namespace platform
