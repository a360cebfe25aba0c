#include "platform/sdl/paint_filtered.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/stream_stores.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace platform::sdl {
namespace {

constexpr std::uint32_t kWhole = 256;
constexpr std::uint32_t kRedBlue = 0x00FF00FF;
constexpr std::uint32_t kGreen = 0x0000FF00;
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr unsigned kIndexMask = 0x0F;
constexpr std::size_t kMostRows = 8;

// A weighted sum of 0x00RRGGBB pixels whose weights add up to 256, with red and blue side by
// side in one word and green in another: 255 * 256 still fits each channel's 16 bits.
class Mix {
public:
    void Add(std::uint32_t pixel, std::uint32_t weight)
    {
        red_blue_ += (pixel & kRedBlue) * weight;
        green_ += (pixel & kGreen) * weight;
    }
    static std::uint32_t Two(std::uint32_t a, std::uint32_t b, std::uint32_t weight_b)
    {
        Mix mix;
        mix.Add(a, kWhole - weight_b);
        mix.Add(b, weight_b);
        return mix.Pixel();
    }
    std::uint32_t Pixel() const
    {
        // Rounded to the nearest level.
        const std::uint32_t half = kWhole / 2;
        return ((red_blue_ + (half | half << 16)) >> 8 & kRedBlue) |
               ((green_ + (half << 8)) >> 8 & kGreen);
    }

private:
    std::uint32_t red_blue_ = 0;
    std::uint32_t green_ = 0;
};

// `out` as the mix of two rows of `width` pixels, `weight` 256ths of `below` and the rest of
// `above`, exactly as Mix::Two makes each pixel, four at a time where the processor can.
void MixRows(const std::uint32_t* above, const std::uint32_t* below, std::uint32_t weight,
             std::uint32_t* out, std::size_t width)
{
    std::size_t u = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Each channel a 16-bit lane: 255 * 256 + 128 still fits.
    const __m128i weight_above = _mm_set1_epi16(static_cast<short>(kWhole - weight));
    const __m128i weight_below = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i half = _mm_set1_epi16(static_cast<short>(kWhole / 2));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    const __m128i zero = _mm_setzero_si128();
    const auto mix = [&](__m128i a, __m128i b) {
        const __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(a, weight_above), _mm_mullo_epi16(b, weight_below));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    for (; u + 4 <= width; u += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + u));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + u));
        const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u),
                         _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; u < width; ++u) {
        out[u] = Mix::Two(above[u], below[u], weight) | kOpaque;
    }
}

}  // namespace

AxisTaps AreaTaps(int mode_pixels, int prescale, int shown)
{
    AxisTaps axis;
    axis.first.reserve(static_cast<std::size_t>(shown) + 1);
    // In units of 1/shown of a prescaled pixel, output pixel n covers [n * prescaled,
    // (n + 1) * prescaled) and the mode's pixel s covers [s * prescale * shown,
    // (s + 1) * prescale * shown): all in integers, so the taps are exact but for rounding.
    const std::int64_t prescaled = static_cast<std::int64_t>(mode_pixels) * prescale;
    const std::int64_t source = static_cast<std::int64_t>(prescale) * shown;
    for (std::int64_t n = 0; n < shown; ++n) {
        axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
        const std::int64_t begin = n * prescaled;
        const std::int64_t end = begin + prescaled;
        std::uint32_t given = 0;
        std::size_t heaviest = axis.taps.size();
        for (std::int64_t s = begin / source; s * source < end && s < mode_pixels; ++s) {
            const std::int64_t overlap =
                std::min(end, (s + 1) * source) - std::max(begin, s * source);
            const auto weight = static_cast<std::uint32_t>(overlap * kWhole / prescaled);
            axis.taps.push_back(
                {static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(weight)});
            given += weight;
            if (weight > axis.taps[heaviest].weight) {
                heaviest = axis.taps.size() - 1;
            }
        }
        // What the rounding down lost goes to the tap that covers most, so that a plain area
        // keeps its colour exactly.
        axis.taps[heaviest].weight =
            static_cast<std::uint16_t>(axis.taps[heaviest].weight + kWhole - given);
        // A tap that rounded to nothing is left out.
        const auto from = axis.taps.begin() + axis.first.back();
        axis.taps.erase(std::remove_if(from, axis.taps.end(),
                                       [](const AxisTaps::Tap& tap) { return tap.weight == 0; }),
                        axis.taps.end());
        axis.widest =
            std::max(axis.widest, axis.taps.size() - static_cast<std::size_t>(axis.first.back()));
    }
    axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
    return axis;
}

void FilteredPainter::Paint(const IndexImage& image, const std::array<std::uint32_t, 16>& colours,
                            const PictureFit& fit, std::uint8_t* pixels, std::ptrdiff_t pitch_bytes,
                            bool shown_by_server, bool new_image)
{
    if (fit.width <= 0 || fit.height <= 0 || image.width <= 0 || image.height <= 0) {
        return;
    }
    const PixelSize mode{image.width, image.height};
    if (!(mode == mode_) || !(fit == fit_)) {
        mode_ = mode;
        fit_ = fit;
        across_ = AreaTaps(mode.width, fit.prescale_x, fit.width);
        down_ = AreaTaps(mode.height, fit.prescale_y, fit.height);
        row_in_slot_.assign(down_.widest + 1, -1);
        rows_.resize(row_in_slot_.size() * static_cast<std::size_t>(fit.width));
        new_image = true;
    }
    if (ByMixes() && new_image) {
        FindMixes(image, 0, image.height);
    }
    if (ByMixes()) {
        MixColours(colours);
    }
    colours_ = colours;
    WriteRows(image, 0, fit.height, pixels, pitch_bytes, shown_by_server);
}

IndexRows FilteredPainter::PaintRows(const IndexImage& image, int first, int last,
                                     std::uint8_t* pixels, std::ptrdiff_t pitch_bytes,
                                     bool shown_by_server)
{
    if (!(PixelSize{image.width, image.height} == mode_) || first >= last) {
        return {0, 0};
    }
    if (ByMixes()) {
        FindMixes(image, first, last);
    }
    // An output row's taps are the mode's rows in order.
    const auto first_tap = [this](int v) {
        return down_.taps[down_.first[static_cast<std::size_t>(v)]].index;
    };
    const auto last_tap = [this](int v) {
        return down_.taps[down_.first[static_cast<std::size_t>(v) + 1] - 1].index;
    };
    int from = 0;
    while (from < fit_.height && last_tap(from) < first) {
        ++from;
    }
    int to = from;
    while (to < fit_.height && first_tap(to) < last) {
        ++to;
    }
    WriteRows(image, from, to, pixels + from * pitch_bytes, pitch_bytes, shown_by_server);
    return {from, to};
}

void FilteredPainter::WriteRows(const IndexImage& image, int from, int to, std::uint8_t* pixels,
                                std::ptrdiff_t pitch_bytes, bool shown_by_server)
{
    // The colours or the indices may have changed since the last paint: no kept row holds.
    std::fill(row_in_slot_.begin(), row_in_slot_.end(), -1);
    const auto width = static_cast<std::size_t>(fit_.width);
    row_out_.resize(width);
    for (int v = from; v < to; ++v) {
        const auto* const from_row =
            reinterpret_cast<const std::uint8_t*>(PaintRow(image, colours_, v));
        auto* const to_row = pixels + (v - from) * pitch_bytes;
        if (shown_by_server) {
            StreamBytes(to_row, from_row, width * sizeof(std::uint32_t));
        } else {
            std::memcpy(to_row, from_row, width * sizeof(std::uint32_t));
        }
    }
    if (shown_by_server) {
        FinishStreaming();
    }
}

const std::uint32_t* FilteredPainter::PaintRow(const IndexImage& image,
                                               const std::array<std::uint32_t, 16>& colours, int v)
{
    const AxisTaps::Tap* tap = down_.taps.data() + down_.first[static_cast<std::size_t>(v)];
    const AxisTaps::Tap* last = down_.taps.data() + down_.first[static_cast<std::size_t>(v) + 1];
    // Most output rows meet one of the mode's rows, or two.
    if (last - tap == 1) {
        return FilteredRow(image, colours, tap[0].index);
    }
    const auto width = static_cast<std::size_t>(fit_.width);
    std::uint32_t* const out = row_out_.data();
    if (last - tap == 2) {
        const std::uint32_t* above = FilteredRow(image, colours, tap[0].index);
        const std::uint32_t* below = FilteredRow(image, colours, tap[1].index);
        MixRows(above, below, tap[1].weight, out, width);
        return out;
    }
    // The window's smallest size keeps an output row to at most this many of the mode's.
    std::array<const std::uint32_t*, kMostRows> rows{};
    std::array<std::uint32_t, kMostRows> weights{};
    std::size_t taken = 0;
    for (; tap != last && taken < rows.size(); ++tap, ++taken) {
        rows[taken] = FilteredRow(image, colours, tap->index);
        weights[taken] = tap->weight;
    }
    for (std::size_t u = 0; u < width; ++u) {
        Mix mix;
        for (std::size_t k = 0; k < taken; ++k) {
            mix.Add(rows[k][u], weights[k]);
        }
        out[u] = mix.Pixel() | kOpaque;
    }
    return out;
}

void FilteredPainter::FindMixes(const IndexImage& image, int first, int last)
{
    const auto width = static_cast<std::size_t>(fit_.width);
    mixes_.resize(static_cast<std::size_t>(image.height) * width);
    // Every row has the same weights, those of the taps across: any rows find them all.
    std::vector<bool> used(kWhole, false);
    for (int y = first; y < last; ++y) {
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        std::uint16_t* out = mixes_.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t u = 0; u < width; ++u) {
            const AxisTaps::Tap* tap = across_.taps.data() + across_.first[u];
            const bool two = across_.first[u + 1] - across_.first[u] == 2;
            // One tap is the pair of an index with itself, at any weight.
            const unsigned a = in[tap[0].index] & kIndexMask;
            const unsigned b = two ? in[tap[1].index] & kIndexMask : a;
            const unsigned weight = two ? tap[1].weight : 0;
            used[weight] = true;
            out[u] = static_cast<std::uint16_t>(weight << 8 | a << 4 | b);
        }
    }
    weights_used_.clear();
    for (unsigned weight = 0; weight < kWhole; ++weight) {
        if (used[weight]) {
            weights_used_.push_back(static_cast<std::uint8_t>(weight));
        }
    }
}

void FilteredPainter::MixColours(const std::array<std::uint32_t, 16>& colours)
{
    mixed_colours_.resize(kWhole * kWhole);
    for (const std::uint8_t weight : weights_used_) {
        std::uint32_t* mixed = mixed_colours_.data() + static_cast<std::size_t>(weight) * kWhole;
        for (std::size_t pair = 0; pair < kWhole; ++pair) {
            mixed[pair] =
                Mix::Two(colours[pair >> 4], colours[pair & kIndexMask], weight) | kOpaque;
        }
    }
}

const std::uint32_t* FilteredPainter::FilteredRow(const IndexImage& image,
                                                  const std::array<std::uint32_t, 16>& colours,
                                                  int y)
{
    // Held apart from the members, which the stores might otherwise change.
    const auto width = static_cast<std::size_t>(fit_.width);
    const std::size_t slot = static_cast<std::size_t>(y) % row_in_slot_.size();
    std::uint32_t* row = rows_.data() + slot * width;
    if (row_in_slot_[slot] == y) {
        return row;
    }
    row_in_slot_[slot] = y;
    if (ByMixes()) {
        const std::uint16_t* mixes = mixes_.data() + static_cast<std::size_t>(y) * width;
        const std::uint32_t* mixed = mixed_colours_.data();
        // Unrolled, the loop's own counting costs less than the lookups.
#pragma GCC unroll 4
        for (std::size_t u = 0; u < width; ++u) {
            row[u] = mixed[mixes[u]];
        }
        return row;
    }
    const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (std::size_t u = 0; u < width; ++u) {
        const AxisTaps::Tap* tap = across_.taps.data() + across_.first[u];
        const AxisTaps::Tap* last = across_.taps.data() + across_.first[u + 1];
        if (last - tap == 1) {
            row[u] = colours[in[tap->index] & kIndexMask] | kOpaque;
            continue;
        }
        Mix mix;
        for (; tap != last; ++tap) {
            mix.Add(colours[in[tap->index] & kIndexMask], tap->weight);
        }
        row[u] = mix.Pixel() | kOpaque;
    }
    return row;
}

}  // namespace platform::sdl
