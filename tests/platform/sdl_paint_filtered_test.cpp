// The sharp scaling on the processor: the weights of one axis, and pictures painted through them.

#include "platform/sdl/paint_filtered.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

using platform::sdl::AreaTaps;
using platform::sdl::AxisTaps;

std::vector<std::vector<std::pair<int, int>>> TapsOf(const AxisTaps& axis)
{
    std::vector<std::vector<std::pair<int, int>>> out;
    for (std::size_t n = 0; n + 1 < axis.first.size(); ++n) {
        out.emplace_back();
        for (std::uint32_t t = axis.first[n]; t < axis.first[n + 1]; ++t) {
            out.back().emplace_back(axis.taps[t].index, axis.taps[t].weight);
        }
    }
    return out;
}

TEST(AreaTaps, CoverEachOutputPixelByTheModesPixelsItMeets)
{
    using Taps = std::vector<std::pair<int, int>>;
    const struct {
        const char* what;
        int mode;
        int prescale;
        int shown;
        std::vector<Taps> first_three;
    } cases[] = {
        {"640 up by 2, down to 1024", 640, 2, 1024, {{{0, 256}}, {{0, 154}, {1, 102}}, {{1, 256}}}},
        {"the text mode's 720 up by 2, down to 960",
         720,
         2,
         960,
         {{{0, 256}}, {{0, 85}, {1, 171}}, {{1, 171}, {2, 85}}}},
        {"a whole factor: one tap each", 640, 2, 1280, {{{0, 256}}, {{0, 256}}, {{1, 256}}}},
        {"below 1x: 400 rows into 240",
         400,
         1,
         240,
         {{{0, 154}, {1, 102}}, {{1, 51}, {2, 154}, {3, 51}}, {{3, 102}, {4, 154}}}},
    };
    for (const auto& c : cases) {
        const std::vector<Taps> taps = TapsOf(AreaTaps(c.mode, c.prescale, c.shown));
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.shown)) << c.what;
        for (std::size_t n = 0; n < c.first_three.size(); ++n) {
            EXPECT_EQ(taps[n], c.first_three[n]) << c.what << ", pixel " << n;
        }
    }
}

// Every ratio the window meets between 1x and the next whole factor, and below 1x: the weights
// add up to a whole, no output pixel between whole factors meets more than two of the mode's
// pixels, and every pixel of the mode is met (none dropped).
TEST(AreaTaps, KeepEveryPixelOfTheModeAndAtMostTwoPerOutputPixelAbove1x)
{
    for (const int mode : {400, 480, 640, 720}) {
        for (int shown = 160; shown <= 2 * mode + 7; shown += 7) {
            const int prescale = std::max(1, (shown + mode - 1) / mode);
            const AxisTaps axis = AreaTaps(mode, prescale, shown);
            std::vector<bool> met(static_cast<std::size_t>(mode), false);
            for (std::size_t n = 0; n + 1 < axis.first.size(); ++n) {
                int sum = 0;
                for (std::uint32_t t = axis.first[n]; t < axis.first[n + 1]; ++t) {
                    sum += axis.taps[t].weight;
                    met[axis.taps[t].index] = true;
                }
                ASSERT_EQ(sum, 256) << mode << " into " << shown << ", pixel " << n;
                if (shown >= mode) {
                    ASSERT_LE(axis.first[n + 1] - axis.first[n], 2u) << mode << " into " << shown;
                }
            }
            EXPECT_EQ(std::count(met.begin(), met.end(), false), 0) << mode << " into " << shown;
        }
    }
}

// A line one pixel wide at each column of a small mode, painted at 4/3 of its size: it shows in
// every case at half its brightness or more, and its light is all kept.
TEST(FilteredPainter, KeepsEveryColumnOfTheModeVisible)
{
    constexpr int kWidth = 8;
    constexpr int kHeight = 6;
    const platform::PictureFit fit{0, 0, 12, 9, 2, 2, false};
    std::array<std::uint32_t, 16> colours{};
    colours[15] = 0xFFFFFFFF;
    for (int line = 0; line < kWidth; ++line) {
        platform::IndexImage image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight, 0)};
        for (int y = 0; y < kHeight; ++y) {
            image.pixels[static_cast<std::size_t>(y * kWidth + line)] = 15;
        }
        std::vector<std::uint32_t> out(static_cast<std::size_t>(fit.width * fit.height), 0);
        platform::sdl::FilteredPainter painter;
        painter.Paint(image, colours, fit, reinterpret_cast<std::uint8_t*>(out.data()),
                      fit.width * 4, false, true);
        for (int v = 0; v < fit.height; ++v) {
            int brightest = 0;
            int light = 0;
            for (int u = 0; u < fit.width; ++u) {
                const std::uint32_t pixel = out[static_cast<std::size_t>(v * fit.width + u)];
                EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque";
                const int green = static_cast<int>(pixel >> 8 & 0xFF);
                EXPECT_EQ(green, static_cast<int>(pixel & 0xFF)) << "grey stays grey";
                brightest = std::max(brightest, green);
                light += green;
            }
            EXPECT_GE(brightest, 128) << "line at column " << line << ", row " << v;
            // 1.5 output columns of full white, give or take the rounding of each.
            EXPECT_NEAR(light, 255 * 12 / 8, 3) << "line at column " << line << ", row " << v;
        }
    }
}

// A fade changes only the colours: painted again with new colours over the same indices, the
// picture is the one a fresh painter makes of them, at each of the window's kinds of ratio;
// and streamed past the cache, as for the display server, it is the one written through it.
TEST(FilteredPainter, PaintsAFadeStepAsAFreshPaintOfTheSameIndices)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 12;
    platform::IndexImage image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / kWidth) % 16);
    }
    std::array<std::uint32_t, 16> before{};
    std::array<std::uint32_t, 16> after{};
    for (std::size_t c = 0; c < 16; ++c) {
        before[c] = 0xFF000000u | static_cast<std::uint32_t>(c * 0x0F0D0B);
        after[c] = 0xFF000000u | static_cast<std::uint32_t>((15 - c) * 0x0B0F0D);
    }
    for (const platform::PictureFit fit : {platform::PictureFit{0, 0, 20, 15, 2, 2, false},
                                           platform::PictureFit{0, 0, 12, 9, 1, 1, false},
                                           platform::PictureFit{0, 0, 6, 5, 1, 1, false}}) {
        const auto size = static_cast<std::size_t>(fit.width * fit.height);
        std::vector<std::uint32_t> faded(size);
        std::vector<std::uint32_t> fresh(size);
        platform::sdl::FilteredPainter painter;
        painter.Paint(image, before, fit, reinterpret_cast<std::uint8_t*>(faded.data()),
                      fit.width * 4, true, true);
        painter.Paint(image, after, fit, reinterpret_cast<std::uint8_t*>(faded.data()),
                      fit.width * 4, true, false);
        platform::sdl::FilteredPainter().Paint(image, after, fit,
                                               reinterpret_cast<std::uint8_t*>(fresh.data()),
                                               fit.width * 4, false, true);
        EXPECT_EQ(faded, fresh) << fit.width << "x" << fit.height;
    }
}

// A blink of the cursor changes a few of the mode's rows: painted anew there alone over the
// last paint, the picture is the one a fresh painter makes of the new indices, and the rows
// said to be written take in every row that differs, at each of the window's kinds of ratio.
TEST(FilteredPainter, PaintsChangedRowsAsAFreshPaintOfTheNewIndices)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 12;
    constexpr int kFirst = 5;
    constexpr int kLast = 7;
    platform::IndexImage before{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight)};
    for (std::size_t i = 0; i < before.pixels.size(); ++i) {
        before.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / kWidth) % 16);
    }
    platform::IndexImage after = before;
    for (std::size_t i = kFirst * kWidth; i < kLast * kWidth; ++i) {
        after.pixels[i] = static_cast<std::uint8_t>(15 - after.pixels[i]);
    }
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t c = 0; c < 16; ++c) {
        colours[c] = 0xFF000000u | static_cast<std::uint32_t>(c * 0x0F0D0B);
    }
    for (const platform::PictureFit fit : {platform::PictureFit{0, 0, 20, 15, 2, 2, false},
                                           platform::PictureFit{0, 0, 12, 9, 1, 1, false},
                                           platform::PictureFit{0, 0, 6, 5, 1, 1, false}}) {
        const auto size = static_cast<std::size_t>(fit.width * fit.height);
        const int pitch = fit.width * 4;
        std::vector<std::uint32_t> blinked(size);
        std::vector<std::uint32_t> fresh(size);
        std::vector<std::uint32_t> old(size);
        auto bytes = [](std::vector<std::uint32_t>& pixels) {
            return reinterpret_cast<std::uint8_t*>(pixels.data());
        };
        platform::sdl::FilteredPainter painter;
        painter.Paint(before, colours, fit, bytes(blinked), pitch, false, true);
        const auto [from, to] =
            painter.PaintRows(after, kFirst, kLast, bytes(blinked), pitch, true);
        platform::sdl::FilteredPainter().Paint(after, colours, fit, bytes(fresh), pitch, false,
                                               true);
        platform::sdl::FilteredPainter().Paint(before, colours, fit, bytes(old), pitch, false,
                                               true);
        EXPECT_EQ(blinked, fresh) << fit.width << "x" << fit.height;
        for (int v = 0; v < fit.height; ++v) {
            const auto row = static_cast<std::ptrdiff_t>(v * fit.width);
            if (!std::equal(old.begin() + row, old.begin() + row + fit.width,
                            fresh.begin() + row)) {
                EXPECT_TRUE(v >= from && v < to)
                    << "row " << v << " of " << fit.width << "x" << fit.height << " not written";
            }
        }
        EXPECT_LT(to - from, fit.height) << "the whole picture written again";
    }
}

// Each output pixel is its area's average: the mode's pixels it meets, weighted by the taps of
// both axes, worked out here channel by channel in floating point. The painter mixes across and
// then down, rounding after each, so a channel may lie one level off. Widths that leave rows
// short of a whole group of four pixels, and one below 1x, where rows mix more than two.
TEST(FilteredPainter, PaintsEachPixelAsTheAverageOfItsArea)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 12;
    platform::IndexImage image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight)};
    std::uint32_t seed = 99;
    for (auto& index : image.pixels) {
        seed = seed * 1103515245u + 12345u;
        index = static_cast<std::uint8_t>(seed >> 16 & 0x0F);
    }
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c) {
        seed = seed * 1103515245u + 12345u;
        colours[c] = 0xFF000000u | (seed >> 8 & 0x00FFFFFFu);
    }
    for (const platform::PictureFit fit : {platform::PictureFit{0, 0, 21, 17, 2, 2, false},
                                           platform::PictureFit{0, 0, 27, 19, 2, 2, false},
                                           platform::PictureFit{0, 0, 10, 7, 1, 1, false}}) {
        const auto across = TapsOf(AreaTaps(kWidth, fit.prescale_x, fit.width));
        const auto down = TapsOf(AreaTaps(kHeight, fit.prescale_y, fit.height));
        std::vector<std::uint32_t> out(static_cast<std::size_t>(fit.width * fit.height));
        platform::sdl::FilteredPainter().Paint(image, colours, fit,
                                               reinterpret_cast<std::uint8_t*>(out.data()),
                                               fit.width * 4, true, true);
        int worst = 0;
        for (int v = 0; v < fit.height; ++v) {
            for (int u = 0; u < fit.width; ++u) {
                const std::uint32_t pixel = out[static_cast<std::size_t>(v * fit.width + u)];
                EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque";
                for (int shift : {0, 8, 16}) {
                    double sum = 0;
                    for (const auto& [y, wy] : down[static_cast<std::size_t>(v)]) {
                        for (const auto& [x, wx] : across[static_cast<std::size_t>(u)]) {
                            const std::uint8_t index = image.pixels[y * kWidth + x];
                            sum += wy * wx * static_cast<double>(colours[index] >> shift & 0xFF);
                        }
                    }
                    const int expected = static_cast<int>(std::lround(sum / (256.0 * 256.0)));
                    worst = std::max(worst,
                                     std::abs(static_cast<int>(pixel >> shift & 0xFF) - expected));
                }
            }
        }
        EXPECT_LE(worst, 1) << fit.width << "x" << fit.height;
    }
}

}  // namespace
