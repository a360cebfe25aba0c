#pragma once

// Code page 437, the font's code: the character each of the 256 bytes stands for.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace packer {

// The byte of code page 437 that shows `code_point`, or nothing when it has none. Bytes 0x01 to
// 0x1F and 0x7F are taken as the symbols the font draws for them (a smiling face, arrows, ...).
std::optional<std::uint8_t> Cp437Byte(char32_t code_point);

// The character that byte `byte` of code page 437 shows.
char32_t Cp437CodePoint(std::uint8_t byte);

// `bytes` of code page 437 as UTF-8, each byte the character it shows (Cp437CodePoint), so that
// Cp437Byte takes every character back to its byte; byte 0 has no character and gives none.
std::string Cp437ToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace packer
