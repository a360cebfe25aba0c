// The article viewer: pages and their drawing as plain functions over small texts, and the
// viewer's keys run in the test's own process with the issue's real articles.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "issue/issue.h"
#include "reader/selection.h"
#include "reader/viewer.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "support/recording_backend.h"

namespace {

using testing_support::FreshRecordingBackend;

constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kEnter = 0x1C,
                       kEsc = 0x01;

std::vector<std::uint8_t> Text(const std::string& bytes)
{
    std::vector<std::uint8_t> text(bytes.begin(), bytes.end());
    text.push_back(0);
    return text;
}

std::string Lines(int line_ends, const std::string& line_end = "\r\n")
{
    std::string text;
    for (int i = 0; i < line_ends; ++i) {
        text += "line " + std::to_string(i) + line_end;
    }
    return text;
}

// The rows of a page as they are drawn: the characters of each row, in columns.
std::vector<std::string> DrawnRows(const std::vector<std::uint8_t>& text, std::uint16_t start)
{
    std::vector<std::string> rows(16);
    reader::WalkPage(text, start, [&](std::uint8_t code, int row, int column) {
        auto& line = rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(static_cast<int>(line.size()), column) << "row " << row;
        line += static_cast<char>(code);
    });
    return rows;
}

TEST(Paginate, BeginsANewPageAfterEverySixteenthLineEnd)
{
    struct Case {
        const char* what;
        std::string text;
        int last_page;
    };
    const Case cases[] = {
        {"no line end", "one line", 0},
        {"15 line ends", Lines(15), 0},
        {"16 line ends: a second, empty page", Lines(16), 1},
        {"31 line ends", Lines(31), 1},
        {"32 line ends: a third, empty page", Lines(32), 2},
        {"47 line ends", Lines(47), 2},
        {"lone CRs end lines too", Lines(16, "\r"), 1},
        {"a CR before the terminator counts", Lines(15) + "last\r", 1},
        {"LF alone ends no line", Lines(15, "\n"), 0},
        {"4,079 line ends: 255 pages, the most an issue may have", Lines(4'079), 254},
    };
    for (const Case& c : cases) {
        reader::Pages pages;
        const auto text = Text(c.text);
        reader::Paginate(text, pages);
        EXPECT_EQ(pages.last_page, c.last_page) << c.what;
        for (int page = 1; page <= pages.last_page; ++page) {
            // Page k begins right after the line end of the (16 k)th line.
            const std::uint16_t start = pages.page_table[static_cast<std::size_t>(page)];
            const auto line_ends = std::count(text.begin(), text.begin() + start, '\r');
            EXPECT_EQ(line_ends, 16 * page) << c.what << ": page " << page;
            EXPECT_TRUE(text[start - 1] == '\n' || text[start - 1] == '\r') << c.what;
            EXPECT_NE(text[start], '\n') << c.what << ": the LF after a CR belongs to its line";
        }
    }
}

TEST(Paginate, NeverWritesBeyondTheTablesLastEntry)
{
    reader::Pages pages;
    pages.page_table.fill(0xBEEF);
    const auto text = Text(Lines(5'000));
    reader::Paginate(text, pages);
    EXPECT_EQ(pages.last_page, 255);
    EXPECT_NE(pages.page_table[255], 0xBEEF);
}

TEST(WalkPage, DrawsSixteenLinesOfEightyColumns)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;  // the first rows; the rest must be empty
    };
    const std::string long81 = std::string(80, 'a') + "Z";
    const std::string long122 = std::string(80, 'b') + std::string(42, ' ');
    const Case cases[] = {
        {"an 81-character line shows its first 80",
         long81 + "\r\nnext\r\n",
         {std::string(80, 'a'), "next"}},
        {"a 122-character line shows its first 80",
         long122 + "\r\nnext",
         {std::string(80, 'b'), "next"}},
        {"an empty line is a blank row", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
        {"a lone CR ends its line, even before another CR", "a\rb\r\rc", {"a", "b", "", "c"}},
        {"a CR before the terminator", "a\r\nb\r", {"a", "b"}},
        {"an LF alone and a TAB are glyphs of one column", "a\nb\tc\r\n", {"a\nb\tc"}},
        {"the page stops at its 16th line end", Lines(17), {}},
    };
    for (const Case& c : cases) {
        const auto rows = DrawnRows(Text(c.text), 0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r < c.rows.size()) {
                EXPECT_EQ(rows[r], c.rows[r]) << c.what << ": row " << r;
            } else if (c.rows.empty()) {
                EXPECT_EQ(rows[r], "line " + std::to_string(r)) << c.what;
            } else {
                EXPECT_EQ(rows[r], "") << c.what << ": row " << r;
            }
        }
    }
}

TEST(DecideViewerKey, ActsOnlyWithinThePagesAndTheArticles)
{
    using Kind = reader::ViewerAction::Kind;
    struct Case {
        std::uint8_t key;
        std::uint8_t selected;
        std::uint16_t page;
        std::uint16_t last_page;
        Kind kind;
        int delta;
    };
    const Case cases[] = {
        {kRight, 5, 0, 3, Kind::TurnPage, +1},   {kRight, 5, 3, 3, Kind::Ignore, 0},
        {kLeft, 5, 3, 3, Kind::TurnPage, -1},    {kLeft, 5, 0, 3, Kind::Ignore, 0},
        {kDown, 5, 2, 3, Kind::OpenArticle, +1}, {kDown, 34, 0, 0, Kind::Ignore, 0},
        {kUp, 5, 2, 3, Kind::OpenArticle, -1},   {kUp, 0, 0, 0, Kind::Ignore, 0},
        {kEsc, 0, 0, 0, Kind::BackToMenu, 0},    {kEnter, 5, 0, 3, Kind::Ignore, 0},
        {0x39, 5, 0, 3, Kind::Ignore, 0},
    };
    for (const Case& c : cases) {
        const auto action = reader::DecideViewerKey(c.key, c.selected, c.page, c.last_page);
        EXPECT_EQ(action.kind, c.kind) << "key " << int{c.key} << " page " << c.page;
        EXPECT_EQ(action.delta, c.delta) << "key " << int{c.key} << " page " << c.page;
    }
}

}  // namespace

namespace {

using testing_support::RecordingBackend;

// Whether the cell at `byte_column` with its top at `top_row` shows the glyph of `code` as text
// on the panel: its pixels 12 or 13 exactly where the glyph has them.
bool CellShows(std::uint8_t code, int byte_column, int top_row)
{
    for (int row = 0; row < 16; ++row) {
        const std::uint8_t bits = issue::Font()[static_cast<std::size_t>(code * 16 + row)];
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t pixel = screen::PixelAt(byte_column * 8 + x, top_row + row);
            const bool text = pixel == 12 || pixel == 13;
            if (text != ((bits & (0x80 >> x)) != 0)) {
                return false;
            }
        }
    }
    return true;
}

bool IndicatorReads(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!CellShows(static_cast<std::uint8_t>(text[i]), 37 + static_cast<int>(i), 400)) {
            return false;
        }
    }
    return true;
}

std::string ThreeDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 100)) +
           static_cast<char>('0' + value / 10 % 10) + static_cast<char>('0' + value % 10);
}

// Opens article `article` and presses `keys`, following Up and Down to the neighbouring
// articles, until a key hands back to the menu.
RecordingBackend& RunViewer(int article, std::vector<std::uint8_t> keys)
{
    auto& backend = FreshRecordingBackend();
    reader::MoveSelection(article - reader::SelectedIndex());
    screen::SetGraphicsMode();
    backend.queued_keys.assign(keys.begin(), keys.end());
    reader::RunScreens(reader::NextScreen::Article, reader::NextScreen::Menu);
    backend.EndFrame();
    return backend;
}

testing_support::ShownColours Shown(const screen::Palette& palette)
{
    testing_support::ShownColours shown{};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    return shown;
}

TEST(Viewer, OpensAnArticleThroughTheVeilAtItsFirstPage)
{
    auto& backend = RunViewer(0, {kEsc});
    const int pages = reader::OpenPages().last_page + 1;
    ASSERT_EQ(backend.frames.size(), 64u + 64u + 1u + 64u);
    EXPECT_EQ(backend.frames[63], Shown(screen::VeilPalette()));
    EXPECT_EQ(backend.frames[127], Shown(screen::ArticlePalette()));
    EXPECT_EQ(backend.frames.back(), Shown(screen::VeilPalette())) << "Esc fades to the veil";
    EXPECT_TRUE(IndicatorReads("001/" + ThreeDigits(pages)));
    // The first line of the article on the first text row.
    const auto text = issue::ArticleText(0);
    EXPECT_TRUE(CellShows(text[0], 0, 128) || text[0] == ' ');
}

TEST(Viewer, TurnsAPageByFadingOnlyTheTextColours)
{
    auto& backend = RunViewer(3, {kRight, kEsc});
    ASSERT_EQ(backend.frames.size(), 128u + 1u + 64u + 60u + 1u + 64u);
    const auto article = Shown(screen::ArticlePalette());
    for (std::size_t f = 129; f < 129 + 124; ++f) {
        for (std::size_t entry = 0; entry < 16; ++entry) {
            if (entry != 12 && entry != 13) {
                ASSERT_EQ(backend.frames[f][entry], article[entry]) << "frame " << f;
            }
        }
    }
    EXPECT_EQ(backend.frames[129 + 63][12], article[4]) << "text faded into the panel";
    EXPECT_EQ(backend.frames[129 + 123], article) << "and back to white";
    EXPECT_EQ(reader::CurrentPage(), 1);
    EXPECT_TRUE(IndicatorReads("002/" + ThreeDigits(reader::OpenPages().last_page + 1)));
}

TEST(Viewer, IgnoresKeysThatWouldLeaveThePagesWithoutAFadeOrADrawing)
{
    // Article 2 fits on one page: Left and Right both run into its bounds.
    auto& backend = RunViewer(2, {kLeft, kRight, kEnter, 0x39, kEsc});
    ASSERT_EQ(reader::OpenPages().last_page, 0);
    const auto& writes = backend.writes_at_key_waits;
    for (std::size_t k = 1; k < writes.size(); ++k) {
        EXPECT_EQ(writes[k], writes[0]) << "key " << k;
    }
    // One frame wait before each key, and nothing else until Esc's fade.
    EXPECT_EQ(backend.frames.size(), 128u + 5u + 64u);
}

TEST(Viewer, StepsToTheNeighbouringArticleAtItsFirstPage)
{
    RunViewer(5, {kRight, kDown, kEsc});
    EXPECT_EQ(reader::SelectedIndex(), 6);
    EXPECT_EQ(reader::CurrentPage(), 0);
    EXPECT_TRUE(IndicatorReads("001/" + ThreeDigits(reader::OpenPages().last_page + 1)));

    RunViewer(0, {kUp, kEsc});
    EXPECT_EQ(reader::SelectedIndex(), 0) << "Up on article 0 does nothing";
    RunViewer(34, {kDown, kEsc});
    EXPECT_EQ(reader::SelectedIndex(), 34) << "Down on article 34 does nothing";
}

TEST(Viewer, RemembersNoPageBetweenVisits)
{
    RunViewer(4, {kRight, kRight, kEsc});
    EXPECT_EQ(reader::CurrentPage(), 2);
    RunViewer(4, {kEsc});
    EXPECT_EQ(reader::CurrentPage(), 0);
    EXPECT_TRUE(IndicatorReads("001/" + ThreeDigits(reader::OpenPages().last_page + 1)));
}

}  // namespace
