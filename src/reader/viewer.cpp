#include "reader/viewer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "issue/issue.h"
#include "platform/platform.h"
#include "reader/live_issue.h"
#include "reader/menu.h"
#include "reader/selection.h"
#include "screen/palette.h"
#include "screen/picture.h"
#include "screen/screen.h"
#include "screen/text.h"

namespace reader {
namespace {

// Row r of the text stands at (r + 8) x 1280 + column: pixel rows 128 to 383, on the panel.
constexpr int kFirstTextLine = 8;
constexpr int kTextLineBytes = 16 * 80;
// The indicator: "001/011" in byte columns 37 to 43 of pixel row 400.
constexpr screen::ScreenOffset kIndicatorAt = 400 * 80 + 37;
constexpr screen::ScreenOffset kIndicatorSlashAt = 400 * 80 + 40;
constexpr std::uint8_t kTextColour = 8;  // XORed in: 12 over the panel's 4, 13 over its 5
constexpr std::uint8_t kSlash = 0x2F;

// The article is a view of text held elsewhere. Table entries past `last_page` may still belong to
// an article opened earlier.
struct Viewer {
    std::span<const std::uint8_t> open_article;
    Pages pages;
    std::uint16_t current_page = 0;
};

Viewer viewer;

void DrawPageIndicator()
{
    const auto page = static_cast<std::uint8_t>(viewer.current_page + 1);
    const auto pages = static_cast<std::uint8_t>(viewer.pages.last_page + 1);
    const screen::ScreenOffset last_digit = screen::DrawNumber(page, kIndicatorAt, kTextColour);
    // DrawNumber hands back the place of its last digit, here column 39; two further on, column
    // 41, leaves column 40 free for the slash.
    screen::DrawNumber(pages, static_cast<screen::ScreenOffset>(last_digit + 2), kTextColour);
    screen::DrawGlyph(kSlash, kIndicatorSlashAt, kTextColour);
}

// Tells the platform which article and page the screen shows, and the page's text.
void DescribeArticle()
{
    std::array<std::string_view, kLinesPerPage> lines{};
    int shown = 0;
    const std::span<const std::uint8_t> text = viewer.open_article;
    const auto* bytes = reinterpret_cast<const char*>(text.data());
    std::uint32_t line_start = viewer.pages.page_table[viewer.current_page];
    int length = 0;
    auto end_line = [&] {
        lines[static_cast<std::size_t>(shown++)] =
            std::string_view(bytes + line_start, static_cast<std::size_t>(length));
    };
    WalkLines(
        text, line_start,
        [&](std::uint8_t, int column) {
            if (column < kColumnsShown) {
                length = column + 1;
            }
        },
        [&](std::uint32_t next) {
            end_line();
            line_start = next;
            length = 0;
            return shown < kLinesPerPage;
        });
    // A last line that ends with the text, without a line end.
    if (shown < kLinesPerPage && length > 0) {
        end_line();
    }
    platform::ScreenDescription article;
    article.kind = platform::ScreenDescription::Kind::Article;
    article.title = LabelText(SelectedRecord());
    article.article = SelectedIndex();
    article.page = viewer.current_page + 1;
    article.pages = viewer.pages.last_page + 1;
    article.lines = std::span(lines.data(), static_cast<std::size_t>(shown));
    platform::DescribeScreen(article);
}

// Replaces the page on the screen by page `current_page`, which the caller has set: the old
// text fades into the panel, the picture wipes it out, the new page is drawn in the panel's
// colours and brightens to white.
void TurnPage()
{
    screen::FadeTextOut();
    screen::DecodePicture(issue::BackgroundPicture());
    DrawPage(viewer.pages.page_table[viewer.current_page]);
    screen::FadeTextIn();
}

// The open article of the issue read again, on the page that shows (or its last, if it has
// fewer pages now), in the palette that shows now.
void ReopenArticle()
{
    viewer.open_article = SelectedArticle();
    Paginate(viewer.open_article, viewer.pages);
    viewer.current_page = std::min(viewer.current_page, viewer.pages.last_page);
    screen::DecodePicture(issue::BackgroundPicture());
    DrawPage(viewer.pages.page_table[viewer.current_page]);
    DescribeArticle();
}

NextScreen ViewerLoop()
{
    for (;;) {
        screen::WaitRetrace();
        const std::uint8_t key = platform::WaitKey();
        if (key == platform::kIssueChanged) {
            if (ReadIssueAgain()) {
                ReopenArticle();
            }
            continue;
        }
        const ViewerAction action =
            DecideViewerKey(key, SelectedIndex(), viewer.current_page, viewer.pages.last_page);
        switch (action.kind) {
            case ViewerAction::Kind::BackToMenu:
                screen::FadePalette(screen::WorkPalette(), screen::VeilPalette());
                return NextScreen::Menu;
            case ViewerAction::Kind::OpenArticle:
                // No label is redrawn: the menu is rebuilt whole when the user returns to it.
                MoveSelection(action.delta);
                return NextScreen::Article;
            case ViewerAction::Kind::TurnPage:
                viewer.current_page =
                    static_cast<std::uint16_t>(viewer.current_page + action.delta);
                TurnPage();
                DescribeArticle();
                break;
            case ViewerAction::Kind::Ignore:
                break;
        }
    }
}

}  // namespace

void Paginate(std::span<const std::uint8_t> text, Pages& pages)
{
    pages.page_table[0] = 0;
    pages.last_page = 0;
    int lines = 0;
    WalkLines(
        text, 0, [](std::uint8_t, int) {},
        [&](std::uint32_t next) {
            // With 40 line ends, pages begin after the 16th and the 32nd, so `last_page` becomes
            // 2. A 16th line end right before the terminator begins a page as well.
            if (++lines < kLinesPerPage) {
                return true;
            }
            lines = 0;
            // At `last_page` 255 the table is full: the walk stops and the text from here on gets
            // no page.
            if (pages.last_page + 1 == kPageTableEntries) {
                return false;
            }
            ++pages.last_page;
            pages.page_table[pages.last_page] = static_cast<std::uint16_t>(next);
            return true;
        });
}

ViewerAction DecideViewerKey(std::uint8_t scan_code, std::uint8_t selected,
                             std::uint16_t current_page, std::uint16_t last_page)
{
    using Kind = ViewerAction::Kind;
    switch (scan_code) {
        case platform::scan::kEsc:
            return {Kind::BackToMenu, 0};
        case platform::scan::kRight:
            return current_page != last_page ? ViewerAction{Kind::TurnPage, +1} : ViewerAction{};
        case platform::scan::kDown:
            return selected != kLastArticle ? ViewerAction{Kind::OpenArticle, +1} : ViewerAction{};
        case platform::scan::kLeft:
            return current_page != 0 ? ViewerAction{Kind::TurnPage, -1} : ViewerAction{};
        case platform::scan::kUp:
            return selected != 0 ? ViewerAction{Kind::OpenArticle, -1} : ViewerAction{};
        default:
            return {};
    }
}

// Needs the bare picture beneath, since a pixel XORed twice with the same colour returns to the
// panel's. The callers decode the picture just before.
void DrawPage(std::uint16_t start)
{
    screen::SetDrawMode(screen::DrawMode::Xor);
    WalkPage(viewer.open_article, start, [](std::uint8_t code, int row, int column) {
        // Row 2, column 5 lands at (2 + 8) x 1280 + 5 = 12805, which is byte column 5 of pixel row
        // 160.
        screen::DrawGlyph(
            code,
            static_cast<screen::ScreenOffset>((row + kFirstTextLine) * kTextLineBytes + column),
            kTextColour);
    });
    DrawPageIndicator();
    screen::SetDrawMode(screen::DrawMode::Replace);
}

NextScreen OpenArticle()
{
    // A fade changes its first palette, so it gets a copy here and the menu's own colours last for
    // the next visit.
    screen::WorkPalette() = screen::MenuPalette();
    screen::FadePalette(screen::WorkPalette(), screen::VeilPalette());
    screen::DecodePicture(issue::BackgroundPicture());
    viewer.open_article = SelectedArticle();
    Paginate(viewer.open_article, viewer.pages);
    // Reset before DrawPage, whose indicator would otherwise show the page number left from the
    // previous article.
    viewer.current_page = 0;
    DrawPage(viewer.pages.page_table[0]);
    DescribeArticle();
    screen::FadePalette(screen::WorkPalette(), screen::ArticlePalette());
    return ViewerLoop();
}

// The next OpenArticle refills this same object, so a reference kept across it shows the new
// article's pages.
const Pages& OpenPages()
{
    return viewer.pages;
}

std::uint16_t CurrentPage()
{
    return viewer.current_page;
}

}  // namespace reader
