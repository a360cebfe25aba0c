#include "platform/sdl/paint_scaled.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/stream_stores.h"

namespace platform::sdl {
namespace {

using Colours = std::array<std::uint32_t, 16>;
constexpr unsigned kIndexMask = 0x0F;
constexpr std::size_t kPixelBytes = sizeof(std::uint32_t);
constexpr auto kSpan = static_cast<std::size_t>(kSpanIndices);

std::size_t SpansPerRow(std::size_t width)
{
    return (width + kSpan - 1) / kSpan;
}

// The common factors: a table holds the pixels of every pair of neighbouring indices, so that a
// span's row of pixels costs a lookup a pair; it is built once and stored into each of the
// factor's rows, a whole number of streamed units apart from the last.
template <int kFactor, bool kStreaming>
class PairPainter {
public:
    explicit PairPainter(const Colours& colours) : colours_(colours)
    {
        for (std::size_t pair = 0; pair < pairs_.size(); ++pair) {
            std::fill_n(pairs_[pair].begin(), kFactor, colours[pair >> 4]);
            std::fill_n(pairs_[pair].begin() + kFactor, kFactor, colours[pair & kIndexMask]);
        }
    }

    // The pixels of `count` indices from `in`, at most a span, from `out` on in each of the
    // factor's rows; with streaming, `out` and `pitch_bytes` are whole streamed units.
    void Paint(const std::uint8_t* in, std::size_t count, std::uint8_t* out,
               std::ptrdiff_t pitch_bytes) const
    {
        alignas(kStreamBytes) std::array<std::uint32_t, kSpan * kFactor> line;
        std::size_t x = 0;
        for (; x + 1 < count; x += 2) {
            const auto& pixels = pairs_[(in[x] & kIndexMask) << 4 | (in[x + 1] & kIndexMask)];
            std::copy(pixels.begin(), pixels.end(), line.begin() + x * kFactor);
        }
        // The last index of a row of odd width.
        if (x < count) {
            std::fill_n(line.begin() + x * kFactor, kFactor, colours_[in[x] & kIndexMask]);
        }
        const std::size_t bytes = count * kFactor * kPixelBytes;
        const auto* from = reinterpret_cast<const std::uint8_t*>(line.data());
        for (int row = 0; row < kFactor; ++row, out += pitch_bytes) {
            // A row's short last span is not a whole number of units.
            if (kStreaming && count == kSpan) {
                StreamUnits(out, from, bytes);
            } else {
                std::memcpy(out, from, bytes);
            }
        }
    }

private:
    Colours colours_{};
    std::array<std::array<std::uint32_t, 2 * kFactor>, 256> pairs_{};
};

// Factors beyond those, for outputs of 5K and more.
class AnyFactorPainter {
public:
    AnyFactorPainter(const Colours& colours, int factor) : colours_(colours), factor_(factor) {}

    void Paint(const std::uint8_t* in, std::size_t count, std::uint8_t* out,
               std::ptrdiff_t pitch_bytes) const
    {
        const auto span = static_cast<std::size_t>(factor_);
        for (int row = 0; row < factor_; ++row, out += pitch_bytes) {
            std::uint8_t* at = out;
            for (std::size_t x = 0; x < count; ++x) {
                const std::uint32_t pixel = colours_[in[x] & kIndexMask];
                for (std::size_t n = 0; n < span; ++n, at += kPixelBytes) {
                    std::memcpy(at, &pixel, kPixelBytes);
                }
            }
        }
    }

private:
    Colours colours_{};
    int factor_ = 1;
};

template <typename Painter>
void PaintSpans(const IndexImage& image, std::span<const std::uint16_t> span_colours,
                std::uint16_t changed, const Painter& painter, const PixelTarget& target)
{
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t spans_per_row = SpansPerRow(width);
    const std::size_t span_bytes = kSpan * static_cast<std::size_t>(target.factor) * kPixelBytes;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* out =
            target.pixels + static_cast<std::ptrdiff_t>(y) * target.factor * target.pitch_bytes;
        const std::uint16_t* colours =
            span_colours.data() + static_cast<std::size_t>(y) * spans_per_row;
        for (std::size_t x = 0; x < width; x += kSpan, ++colours, out += span_bytes) {
            if ((*colours & changed) != 0) {
                painter.Paint(in + x, std::min(kSpan, width - x), out, target.pitch_bytes);
            }
        }
    }
}

template <int kFactor>
void PaintPairs(const IndexImage& image, std::span<const std::uint16_t> span_colours,
                std::uint16_t changed, const Colours& colours, const PixelTarget& target)
{
    const bool aligned = reinterpret_cast<std::uintptr_t>(target.pixels) % kStreamBytes == 0 &&
                         target.pitch_bytes % static_cast<std::ptrdiff_t>(kStreamBytes) == 0;
    if (kCanStream && target.shown_by_server && aligned) {
        PaintSpans(image, span_colours, changed, PairPainter<kFactor, true>(colours), target);
        FinishStreaming();
    } else {
        PaintSpans(image, span_colours, changed, PairPainter<kFactor, false>(colours), target);
    }
}

}  // namespace

void FindSpanColours(const IndexImage& image, std::vector<std::uint16_t>& span_colours)
{
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t spans_per_row = SpansPerRow(width);
    span_colours.assign(spans_per_row * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint16_t* colours = span_colours.data() + static_cast<std::size_t>(y) * spans_per_row;
        for (std::size_t x = 0; x < width; ++x) {
            colours[x / kSpan] |= static_cast<std::uint16_t>(1u << (in[x] & kIndexMask));
        }
    }
}

void PaintScaled(const IndexImage& image, std::span<const std::uint16_t> span_colours,
                 std::uint16_t changed, const std::array<std::uint32_t, 16>& colours,
                 const PixelTarget& target)
{
    if (changed == 0) {
        return;
    }
    switch (target.factor) {
        case 1:
            PaintPairs<1>(image, span_colours, changed, colours, target);
            break;
        case 2:
            PaintPairs<2>(image, span_colours, changed, colours, target);
            break;
        case 3:
            PaintPairs<3>(image, span_colours, changed, colours, target);
            break;
        case 4:
            PaintPairs<4>(image, span_colours, changed, colours, target);
            break;
        default:
            PaintSpans(image, span_colours, changed, AnyFactorPainter(colours, target.factor),
                       target);
            break;
    }
}

}  // namespace platform::sdl
