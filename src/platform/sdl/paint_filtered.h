#pragma once

// The sharp scaling of platform/picture_fit.h done on the processor, for a window without a GPU
// renderer: the colour indices repeated by the whole prescale factors and then averaged over
// each output pixel's area. Between 1x and the next whole factor, where the prescaled picture is
// less than twice the rectangle, an output pixel meets at most two of the mode's pixels on each
// axis, so edges are at most one pixel soft and no row or column is dropped; below 1x the
// average takes in every pixel the output pixel covers. The weights depend only on the sizes,
// so they are worked out once per size; and as a fade changes only the colours, each pixel of
// the mode's rows filtered across is kept as the pair of indices it mixes and their weight, so
// that a frame of a fade filters each of the mode's rows across once, a lookup a pixel, and
// mixes two of them for an output row that lies between two.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/picture_fit.h"
#include "platform/pc/display.h"

namespace platform::sdl {

// One axis: for each output pixel, the mode's pixels it meets and how much of it each covers,
// in 256ths that add up to 256.
struct AxisTaps {
    struct Tap {
        std::uint16_t index = 0;
        std::uint16_t weight = 0;
    };
    // Output pixel n's taps are taps[first[n]] to taps[first[n + 1] - 1].
    std::vector<std::uint32_t> first;
    std::vector<Tap> taps;
    // The most taps of one output pixel.
    std::size_t widest = 0;
};

// The taps of an axis of `mode_pixels` repeated `prescale` times and averaged into `shown`.
AxisTaps AreaTaps(int mode_pixels, int prescale, int shown);

class FilteredPainter {
public:
    // Writes `image` through `colours` (0x00RRGGBB, or with opaque alpha on top) into the
    // fit's rectangle at `pixels`, whose rows are `pitch_bytes` apart: fit.width by fit.height
    // pixels of four bytes; `shown_by_server` where the display server reads them next, as for
    // PaintScaled. `new_image` unless the indices are those of the last call.
    void Paint(const IndexImage& image, const std::array<std::uint32_t, 16>& colours,
               const PictureFit& fit, std::uint8_t* pixels, std::ptrdiff_t pitch_bytes,
               bool shown_by_server, bool new_image);

    // Writes anew, at `pixels` as the last Paint wrote there, only the output rows that meet the
    // mode's rows `first` to `last - 1`, where alone `image` changed since (a blink of the text
    // mode's cursor); the colours and the fit are the last Paint's. Returns the output rows
    // written.
    IndexRows PaintRows(const IndexImage& image, int first, int last, std::uint8_t* pixels,
                        std::ptrdiff_t pitch_bytes, bool shown_by_server);

private:
    // Writes output rows `from` to `to - 1`, the first of them at `pixels`.
    void WriteRows(const IndexImage& image, int from, int to, std::uint8_t* pixels,
                   std::ptrdiff_t pitch_bytes, bool shown_by_server);
    // Output row `v`, fit.width pixels: a kept row, or row_out_.
    const std::uint32_t* PaintRow(const IndexImage& image,
                                  const std::array<std::uint32_t, 16>& colours, int v);
    // Whether the rows filtered across are made from the mixes.
    bool ByMixes() const { return across_.widest <= 2; }
    // Where no output pixel meets more than two of the mode's across, each pixel of a row
    // filtered across is its weight (of the second index, in 256ths) and the pair of indices:
    // found for the mode's rows `first` to `last - 1`.
    void FindMixes(const IndexImage& image, int first, int last);
    // Each weight's mix of each pair of colours, for the weights the mixes use.
    void MixColours(const std::array<std::uint32_t, 16>& colours);

    // The mode's row `y` filtered across, kept while the next output rows still need it: from
    // the mixes where there are, else from the taps.
    const std::uint32_t* FilteredRow(const IndexImage& image,
                                     const std::array<std::uint32_t, 16>& colours, int y);

    PixelSize mode_{};
    PictureFit fit_{};
    std::array<std::uint32_t, 16> colours_{};
    AxisTaps across_;
    AxisTaps down_;
    // For each of the mode's rows, fit.width mixes: weight << 8 | first index << 4 | second.
    std::vector<std::uint16_t> mixes_;
    std::vector<std::uint8_t> weights_used_;
    std::vector<std::uint32_t> mixed_colours_;
    // A ring of filtered rows, each slot tagged by the mode's row it holds (-1 for none).
    std::vector<std::uint32_t> rows_;
    std::vector<int> row_in_slot_;
    // An output row that mixes the mode's rows.
    std::vector<std::uint32_t> row_out_;
};

}  // namespace platform::sdl
