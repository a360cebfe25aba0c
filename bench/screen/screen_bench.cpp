// The screen's costly parts: decoding a picture, and the palette work of a fade.

#include <benchmark/benchmark.h>

#include "issue/issue.h"
#include "screen/palette.h"
#include "screen/picture.h"
#include "screen/screen.h"
#include "screen/text.h"

namespace {

void BM_DecodeBackgroundPicture(benchmark::State& state)
{
    for (auto _ : state) {
        screen::DecodePicture(issue::BackgroundPicture());
        benchmark::DoNotOptimize(screen::Memory().writes);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DecodeBackgroundPicture)->Unit(benchmark::kMicrosecond);

// The 64 steps of a fade from the menu to the veil, each with its palette load; the frame
// waits between them are the display's, not work.
void BM_FadePaletteWork(benchmark::State& state)
{
    for (auto _ : state) {
        screen::Palette current = screen::MenuPalette();
        for (int step = 0; step < 64; ++step) {
            screen::StepToward(current, screen::VeilPalette());
            screen::SetPalette(current);
        }
        benchmark::DoNotOptimize(current);
    }
}
BENCHMARK(BM_FadePaletteWork)->Unit(benchmark::kMicrosecond);

void BM_DrawGlyph(benchmark::State& state)
{
    std::uint8_t code = 0;
    for (auto _ : state) {
        screen::DrawGlyph(code++, 9288, 10);
    }
}
BENCHMARK(BM_DrawGlyph);

}  // namespace
