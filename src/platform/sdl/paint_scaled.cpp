#include "platform/sdl/paint_scaled.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {
namespace {

using Colours = std::array<std::uint32_t, 16>;
constexpr std::uint8_t kIndexMask = 0x0F;
constexpr std::size_t kPixelBytes = sizeof(std::uint32_t);

// Every following row of a pixel row's `factor` is a copy of its first, which is still in the
// cache.
void CopyRow(std::uint8_t* row, int factor, std::ptrdiff_t pitch_bytes, std::size_t row_bytes)
{
    for (int copy = 1; copy < factor; ++copy) {
        std::memcpy(row + copy * pitch_bytes, row, row_bytes);
    }
}

// The common factors: a table holds the pixels of every pair of neighbouring indices, so that
// one fixed-size store writes both of their spans.
template <int kFactor>
void PaintPairs(const IndexImage& image, const Colours& colours, std::uint8_t* out,
                std::ptrdiff_t pitch_bytes)
{
    constexpr std::size_t kSpanPixels = kFactor;
    constexpr std::size_t kPairBytes = 2 * kSpanPixels * kPixelBytes;
    std::array<std::array<std::uint32_t, 2 * kSpanPixels>, 256> pairs{};
    for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
        std::fill_n(pairs[pair].begin(), kSpanPixels, colours[pair >> 4]);
        std::fill_n(pairs[pair].begin() + kSpanPixels, kSpanPixels, colours[pair & kIndexMask]);
    }
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t row_bytes = width * kSpanPixels * kPixelBytes;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* const row = out + static_cast<std::ptrdiff_t>(y) * kFactor * pitch_bytes;
        std::uint8_t* at = row;
        std::size_t x = 0;
        for (; x + 1 < width; x += 2, at += kPairBytes) {
            const unsigned pair = (in[x] & kIndexMask) << 4 | (in[x + 1] & kIndexMask);
            std::memcpy(at, pairs[pair].data(), kPairBytes);
        }
        if (x < width) {
            std::memcpy(at, pairs[(in[x] & kIndexMask) << 4].data(), kPairBytes / 2);
        }
        CopyRow(row, kFactor, pitch_bytes, row_bytes);
    }
}

// Factors beyond those, for outputs of 5K and more.
void PaintAnyFactor(const IndexImage& image, const Colours& colours, int factor, std::uint8_t* out,
                    std::ptrdiff_t pitch_bytes)
{
    const auto width = static_cast<std::size_t>(image.width);
    const auto span = static_cast<std::size_t>(factor);
    const std::size_t row_bytes = width * span * kPixelBytes;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* const row = out + static_cast<std::ptrdiff_t>(y) * factor * pitch_bytes;
        std::uint8_t* at = row;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = colours[in[x] & kIndexMask];
            for (std::size_t n = 0; n < span; ++n, at += kPixelBytes) {
                std::memcpy(at, &pixel, kPixelBytes);
            }
        }
        CopyRow(row, factor, pitch_bytes, row_bytes);
    }
}

}  // namespace

void PaintScaled(const IndexImage& image, const std::array<std::uint32_t, 16>& colours, int factor,
                 std::uint8_t* out, std::ptrdiff_t pitch_bytes)
{
    switch (factor) {
        case 1:
            PaintPairs<1>(image, colours, out, pitch_bytes);
            break;
        case 2:
            PaintPairs<2>(image, colours, out, pitch_bytes);
            break;
        case 3:
            PaintPairs<3>(image, colours, out, pitch_bytes);
            break;
        case 4:
            PaintPairs<4>(image, colours, out, pitch_bytes);
            break;
        default:
            PaintAnyFactor(image, colours, factor, out, pitch_bytes);
            break;
    }
}

}  // namespace platform::sdl
