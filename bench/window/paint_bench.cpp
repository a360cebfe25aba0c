// One frame of a fade as the window paints it without a GPU: every colour changed, the
// background picture at the window's common sizes, into pixels that the display server reads
// after each frame, as it does; the server's reading takes them out of this core's cache.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "issue/issue.h"
#include "platform/host/picture_fit.h"
#include "platform/pc/display.h"
#include "platform/sdl/paint_filtered.h"
#include "platform/sdl/paint_scaled.h"
#include "screen/picture.h"
#include "screen/screen.h"

namespace {

using Colours = std::array<std::uint32_t, 16>;
constexpr std::uint16_t kEveryColour = 0xFFFF;

platform::IndexImage BackgroundIndices()
{
    screen::DecodePicture(issue::BackgroundPicture());
    platform::Display display;
    display.mode = platform::VideoMode::Graphics;
    display.memory = &screen::Memory();
    platform::IndexImage image;
    platform::RenderIndices(display, platform::Cursor::Shown, image);
    return image;
}

// Two sets of colours a step of a fade apart, taken in turn, so that each frame changes them all.
std::array<Colours, 2> FadeSteps()
{
    std::array<Colours, 2> steps{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        steps[0][i] = 0xFF000000u | (i * 0x0F0F0Fu);
        steps[1][i] = 0xFF000000u | (i * 0x0F0F0Fu + 0x040404u);
    }
    return steps;
}

// A screen's pixels, as the window's surface holds them.
struct Surface {
    explicit Surface(platform::PixelSize screen)
        : size(screen), pixels(static_cast<std::size_t>(screen.width) * screen.height)
    {
    }
    std::uint8_t* At(int x, int y)
    {
        return reinterpret_cast<std::uint8_t*>(pixels.data() +
                                               static_cast<std::size_t>(y) * size.width + x);
    }
    std::ptrdiff_t Pitch() const { return static_cast<std::ptrdiff_t>(size.width) * 4; }
    // The display server reading the frame, on a core of its own.
    void ReadElsewhere()
    {
        std::thread([this] {
            std::uint32_t sum = 0;
            for (std::size_t n = 0; n < pixels.size(); n += 16) {
                sum += pixels[n];
            }
            benchmark::DoNotOptimize(sum);
        }).join();
    }

    platform::PixelSize size;
    std::vector<std::uint32_t> pixels;
};

template <typename PaintFrame>
void RunFrames(benchmark::State& state, Surface& surface, PaintFrame paint)
{
    const std::array<Colours, 2> steps = FadeSteps();
    std::size_t frame = 0;
    for (auto _ : state) {
        paint(steps[frame++ % steps.size()]);
        state.PauseTiming();
        surface.ReadElsewhere();
        state.ResumeTiming();
    }
}

// The window at a whole factor: 2x of the graphics mode.
void BM_FadeFrameWholeFactor(benchmark::State& state)
{
    const auto factor = static_cast<int>(state.range(0));
    const platform::IndexImage image = BackgroundIndices();
    std::vector<std::uint16_t> span_colours;
    platform::sdl::FindSpanColours(image, span_colours);
    Surface surface({image.width * factor, image.height * factor});
    const platform::sdl::PixelTarget target{surface.At(0, 0), surface.Pitch(), factor, true};
    RunFrames(state, surface, [&](const Colours& colours) {
        platform::sdl::PaintScaled(image, span_colours, kEveryColour, colours, target);
    });
}
BENCHMARK(BM_FadeFrameWholeFactor)->Arg(2)->Unit(benchmark::kMicrosecond);

// Fullscreen between whole factors: the screen's width and height.
void BM_FadeFrameFiltered(benchmark::State& state)
{
    const platform::IndexImage image = BackgroundIndices();
    Surface surface({static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
    const platform::PictureFit fit =
        platform::FitPicture(surface.size, {image.width, image.height}, false);
    platform::sdl::FilteredPainter painter;
    bool first = true;
    RunFrames(state, surface, [&](const Colours& colours) {
        painter.Paint(image, colours, fit, surface.At(fit.x, fit.y), surface.Pitch(), true, first);
        first = false;
    });
}
BENCHMARK(BM_FadeFrameFiltered)
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
