// The reader's work between frames: building the menu's labels, dividing an article into
// pages, drawing a page.

#include <benchmark/benchmark.h>

#include "issue/issue.h"
#include "reader/menu.h"
#include "reader/viewer.h"
#include "screen/screen.h"
#include "screen/text.h"

namespace {

int LongestArticle()
{
    int longest = 0;
    for (int i = 1; i < issue::kArticles; ++i) {
        if (issue::ArticleText(i).size() > issue::ArticleText(longest).size()) {
            longest = i;
        }
    }
    return longest;
}

void BM_DrawLabelOfAllRecords(benchmark::State& state)
{
    for (auto _ : state) {
        reader::DrawLabel(0, issue::kMenuRecords, 10);
        benchmark::DoNotOptimize(screen::Memory().writes);
    }
}
BENCHMARK(BM_DrawLabelOfAllRecords)->Unit(benchmark::kMicrosecond);

void BM_PaginateLongestArticle(benchmark::State& state)
{
    const auto text = issue::ArticleText(LongestArticle());
    reader::Pages pages;
    for (auto _ : state) {
        reader::Paginate(text, pages);
        benchmark::DoNotOptimize(pages.last_page);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PaginateLongestArticle)->Unit(benchmark::kMicrosecond);

// The glyphs of the longest article's first page, as the viewer draws them.
void BM_DrawFullestPage(benchmark::State& state)
{
    const auto text = issue::ArticleText(LongestArticle());
    screen::SetDrawMode(screen::DrawMode::Xor);
    for (auto _ : state) {
        reader::WalkPage(text, 0, [](std::uint8_t code, int row, int column) {
            screen::DrawGlyph(code, static_cast<screen::ScreenOffset>((row + 8) * 1280 + column),
                              8);
        });
        benchmark::DoNotOptimize(screen::Memory().writes);
    }
    screen::SetDrawMode(screen::DrawMode::Replace);
}
BENCHMARK(BM_DrawFullestPage)->Unit(benchmark::kMicrosecond);

}  // namespace
