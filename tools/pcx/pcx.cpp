// The PCX format, as paint programs have written it since the days of the EGA.
//
// A file opens with a header of 128 bytes, 16-bit fields little-endian:
//   0  manufacturer, always 10          1  version: 0, 2, 3, 4 or 5 (5 with 256 colours)
//   2  encoding, 1 = run-length         3  bits per pixel in one plane: 1, 2, 4 or 8
//   4  window: x min, y min, x max, y max; the image is (x max - x min + 1) pixels wide
//  12  horizontal and vertical resolution (dots per inch or the screen's size; nobody reads it)
//  16  a palette of 16 entries, R, G, B per entry, each 0 to 255
//  64  reserved                       65  planes
//  66  bytes per line of one plane: even by the rule, and often more than the width needs
//  68  palette info (colour or grey)  70  screen size, then filler up to byte 127
//
// The pixel data follows at byte 128. Each scan line is stored plane after plane, each plane
// `bytes per line` long; the bytes past what the width needs are padding. The lines are
// run-length coded as one stream: a byte with both top bits set (C0h to FFh) is a run whose count
// is its low six bits, of the byte that follows; any other byte stands for itself. A value of C0h
// or more must therefore always be written as a run, if only of one. Writers are meant to end runs
// at the end of each line, but not all of them do, so the stream is read without regard to lines.
//
// How the planes make a pixel: with one plane, each byte holds 8 / bits pixels, leftmost in the
// high bits. With 1 bit in several planes, plane k gives bit k of each pixel's colour index: the
// EGA's four planes of 16 colours. 8 bits in one plane is a 256-colour picture; its palette then
// follows the pixel data at the very end of the file: the byte 0Ch and 768 bytes of 256 entries.
//
// The reader keeps its pictures in one form of this: 640x480, 8 bits in one plane holding colour
// indices 0 to 15, runs never crossing the end of a line, single pixels written as their own byte,
// and the 256-entry trailer whose first 16 entries repeat the header's palette.
#include "pcx/pcx.h"

#include <algorithm>
#include <cstddef>

namespace pcx {
namespace {

constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kLatestVersion = 5;
constexpr std::uint8_t kRunLengthEncoding = 1;
constexpr std::uint8_t kRunFlags = 0xC0;
constexpr std::uint8_t kRunCountMask = 0x3F;
constexpr std::size_t kLongestRun = kRunCountMask;
constexpr std::uint8_t kTrailerMark = 0x0C;
// Far beyond any paint program's canvas; a header asking for more is damaged.
constexpr std::size_t kMostPixels = std::size_t{8192} * 8192;

// Where the header's fields lie.
constexpr std::size_t kManufacturerAt = 0;
constexpr std::size_t kVersionAt = 1;
constexpr std::size_t kEncodingAt = 2;
constexpr std::size_t kBitsAt = 3;
constexpr std::size_t kWindowAt = 4;
constexpr std::size_t kResolutionAt = 12;
constexpr std::size_t kPaletteAt = 16;
constexpr std::size_t kPlanesAt = 65;
constexpr std::size_t kBytesPerLineAt = 66;

int Read16(std::span<const std::uint8_t> file, std::size_t at)
{
    return file[at] | (file[at + 1] << 8);
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, int value)
{
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::array<Rgb, 16> ReadPalette(std::span<const std::uint8_t> bytes)
{
    std::array<Rgb, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return palette;
}

// Says what is wrong with a header's depth, or nothing if the pixels can be unpacked.
std::optional<std::string> DepthProblem(int bits, int planes)
{
    const bool packed = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool planar = bits == 1 && planes >= 1 && planes <= 4;
    if (packed || planar) {
        return std::nullopt;
    }
    if (bits == 8 || planes == 1) {
        return "unsupported: " + std::to_string(bits * planes) + " bits per pixel";
    }
    return "unsupported: " + std::to_string(bits) + " bits per pixel in " + std::to_string(planes) +
           " planes";
}

// The most bytes that `coded` bytes of run-length codes can give, two bytes a run of 63.
std::size_t MostDecodedBytes(std::size_t coded)
{
    return coded / 2 * kLongestRun + coded % 2;
}

}  // namespace

std::optional<Declared> ReadDeclared(std::span<const std::uint8_t> file)
{
    if (file.size() < kHeaderBytes) {
        return std::nullopt;
    }
    const int x_min = Read16(file, kWindowAt);
    const int y_min = Read16(file, kWindowAt + 2);
    const int x_max = Read16(file, kWindowAt + 4);
    const int y_max = Read16(file, kWindowAt + 6);
    if (x_max < x_min || y_max < y_min) {
        return std::nullopt;
    }
    Declared declared;
    declared.width = x_max - x_min + 1;
    declared.height = y_max - y_min + 1;
    declared.data_bytes = static_cast<std::size_t>(Read16(file, kBytesPerLineAt)) *
                          file[kPlanesAt] * static_cast<std::size_t>(declared.height);
    return declared;
}

std::optional<Image> Read(std::span<const std::uint8_t> file, std::string& error)
{
    const auto fail = [&error](std::string text) -> std::optional<Image> {
        error = std::move(text);
        return std::nullopt;
    };
    if (file.empty() || file[kManufacturerAt] != kManufacturer) {
        return fail("not a PCX file");
    }
    if (file.size() < kHeaderBytes) {
        return fail("header ends early");
    }
    if (file[kVersionAt] > kLatestVersion) {
        return fail("unsupported: version " + std::to_string(file[kVersionAt]));
    }
    if (file[kEncodingAt] != kRunLengthEncoding) {
        return fail("unsupported: encoding " + std::to_string(file[kEncodingAt]));
    }
    const int bits = file[kBitsAt];
    const int planes = file[kPlanesAt];
    if (const auto problem = DepthProblem(bits, planes)) {
        return fail(*problem);
    }
    const int x_min = Read16(file, kWindowAt);
    const int y_min = Read16(file, kWindowAt + 2);
    const int x_max = Read16(file, kWindowAt + 4);
    const int y_max = Read16(file, kWindowAt + 6);
    if (x_max < x_min || y_max < y_min) {
        return fail("window is empty: x " + std::to_string(x_min) + " to " + std::to_string(x_max) +
                    ", y " + std::to_string(y_min) + " to " + std::to_string(y_max));
    }
    Image image;
    image.width = x_max - x_min + 1;
    image.height = y_max - y_min + 1;
    if (static_cast<std::size_t>(image.width) * image.height > kMostPixels) {
        return fail("image too large: " + std::to_string(image.width) + "x" +
                    std::to_string(image.height));
    }
    const std::size_t bytes_per_line = static_cast<std::size_t>(Read16(file, kBytesPerLineAt));
    const std::size_t needed_per_line = (static_cast<std::size_t>(image.width) * bits + 7) / 8;
    if (bytes_per_line < needed_per_line) {
        return fail("bytes per line " + std::to_string(bytes_per_line) + " too few for " +
                    std::to_string(image.width) + " pixels");
    }
    const std::size_t line_bytes = bytes_per_line * planes;
    const std::size_t data_bytes = line_bytes * image.height;
    // Refuse before allocating when the file cannot hold the lines its header promises.
    if (data_bytes > MostDecodedBytes(file.size() - kHeaderBytes)) {
        return fail("pixel data ends early");
    }

    std::vector<std::uint8_t> lines(data_bytes);
    std::size_t at = kHeaderBytes;
    std::size_t filled = 0;
    while (filled < data_bytes) {
        if (at >= file.size()) {
            return fail("pixel data ends early");
        }
        std::uint8_t value = file[at++];
        std::size_t count = 1;
        if ((value & kRunFlags) == kRunFlags) {
            if (at >= file.size()) {
                return fail("pixel data ends early");
            }
            count = value & kRunCountMask;
            value = file[at++];
        }
        count = std::min(count, data_bytes - filled);
        std::fill_n(lines.begin() + static_cast<std::ptrdiff_t>(filled), count, value);
        filled += count;
    }

    const unsigned value_mask = (1u << bits) - 1;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::size_t line = line_bytes * y;
        for (int x = 0; x < image.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const unsigned shift = 8 - bits - bit % 8;
            unsigned index = 0;
            for (int plane = 0; plane < planes; ++plane) {
                const std::uint8_t byte = lines[line + plane * bytes_per_line + bit / 8];
                index |= ((byte >> shift) & value_mask) << (plane * bits);
            }
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                static_cast<std::uint8_t>(index);
        }
    }

    // Only a mark that follows the pixel data is a trailer: in a file without one, the byte
    // 769 from the end may well be pixel data that happens to be 0Ch.
    const bool trailer = bits == 8 && file.size() >= kTrailerBytes &&
                         at <= file.size() - kTrailerBytes &&
                         file[file.size() - kTrailerBytes] == kTrailerMark;
    image.palette = ReadPalette(trailer ? file.last(kTrailerBytes - 1) : file.subspan(kPaletteAt));
    return image;
}

std::vector<std::uint8_t> WriteStored(const Image& image)
{
    const std::size_t pixel_count = static_cast<std::size_t>(kStoredWidth) * kStoredHeight;
    if (image.width != kStoredWidth || image.height != kStoredHeight ||
        image.pixels.size() != pixel_count ||
        std::any_of(image.pixels.begin(), image.pixels.end(), [](auto p) { return p > 15; })) {
        return {};
    }
    std::vector<std::uint8_t> out(kHeaderBytes, 0);
    out[kManufacturerAt] = kManufacturer;
    out[kVersionAt] = kLatestVersion;
    out[kEncodingAt] = kRunLengthEncoding;
    out[kBitsAt] = 8;
    Put16(out, kWindowAt + 4, kStoredWidth - 1);
    Put16(out, kWindowAt + 6, kStoredHeight - 1);
    Put16(out, kResolutionAt, kStoredWidth);
    Put16(out, kResolutionAt + 2, kStoredHeight);
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        out[kPaletteAt + 3 * i] = image.palette[i].r;
        out[kPaletteAt + 3 * i + 1] = image.palette[i].g;
        out[kPaletteAt + 3 * i + 2] = image.palette[i].b;
    }
    out[kPlanesAt] = 1;
    Put16(out, kBytesPerLineAt, kStoredWidth);

    for (int y = 0; y < kStoredHeight; ++y) {
        const auto row = std::span(image.pixels)
                             .subspan(static_cast<std::size_t>(y) * kStoredWidth, kStoredWidth);
        std::size_t x = 0;
        while (x < row.size()) {
            const std::uint8_t value = row[x];
            std::size_t count = 1;
            while (x + count < row.size() && row[x + count] == value && count < kLongestRun) {
                ++count;
            }
            // Indices 0 to 15 stand for themselves, so a lone pixel needs no run.
            if (count > 1) {
                out.push_back(static_cast<std::uint8_t>(kRunFlags | count));
            }
            out.push_back(value);
            x += count;
        }
    }

    out.push_back(kTrailerMark);
    for (const Rgb& entry : image.palette) {
        out.insert(out.end(), {entry.r, entry.g, entry.b});
    }
    out.resize(out.size() + (256 - image.palette.size()) * 3, 0);
    return out;
}

}  // namespace pcx
