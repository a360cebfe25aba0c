// Reading PCX files as paint programs write them, and writing the one form the reader stores.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pcx {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // one byte a pixel, row by row
    std::array<Rgb, 16> palette{};     // 8-bit components
};

// The stored pictures are full screens of the 16-colour mode.
inline constexpr int kStoredWidth = 640;
inline constexpr int kStoredHeight = 480;
inline constexpr std::size_t kHeaderBytes = 128;
// The byte 0Ch and a palette of 256 entries; the reader never reads it.
inline constexpr std::size_t kTrailerBytes = 1 + 256 * 3;

// Decodes a PCX file of 8 bits in one plane, 1 bit in up to four planes, or 2 or 4 bits in one
// plane. Each pixel comes out as its colour index. The palette is the header's 16 entries; for an
// 8-bit file that ends in a 256-entry palette, entries 0 to 15 of that one. On a file it cannot
// read it returns nothing and sets `error` to one line saying why. It reads nothing beyond `file`.
std::optional<Image> Read(std::span<const std::uint8_t> file, std::string& error);

// What a file's header declares, read without decoding anything: so that a caller with limits
// of its own can refuse a picture before Read allocates its lines.
struct Declared {
    int width = 0;
    int height = 0;
    std::size_t data_bytes = 0;  // the decoded lines, padding and all planes
};
// Nothing when the header is too short or its window empty.
std::optional<Declared> ReadDeclared(std::span<const std::uint8_t> file);

// Codes a 640x480 image of colour indices 0 to 15 in the reader's stored form: the 128-byte
// header, the pixel data coded row by row with runs of 2 to 63 pixels and single pixels as their
// own byte, then 0x0C and a 256-entry palette whose first 16 entries are the image's. An image of
// another size or with an index above 15 gives an empty vector.
std::vector<std::uint8_t> WriteStored(const Image& image);

}  // namespace pcx
