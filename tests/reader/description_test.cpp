// What the reader says its screen shows, as the menu and the viewer hand over to each other:
// the page reads it out and points into it with a tap, so it must follow every move.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "issue/issue.h"
#include "reader/screens.h"
#include "reader/selection.h"
#include "reader/viewer.h"
#include "screen/screen.h"
#include "support/recording_backend.h"

namespace {

using Kind = platform::ScreenDescription::Kind;
using testing_support::Described;

constexpr std::uint8_t kEsc = 0x01, kUp = 0x48, kDown = 0x50, kRight = 0x4D, kEnter = 0x1C;

int PagesOf(int article)
{
    reader::Pages pages;
    reader::Paginate(issue::ArticleText(article), pages);
    return pages.last_page + 1;
}

std::string Title(int article)
{
    const auto& label =
        issue::MenuTable()[static_cast<std::size_t>(issue::kHeadings + article)].label;
    std::string title(label.begin(), label.end());
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

TEST(Description, FollowsTheMenuAndTheViewerMoveByMove)
{
    auto& backend = testing_support::FreshRecordingBackend();
    reader::MoveSelection(-reader::SelectedIndex());
    screen::SetGraphicsMode();
    backend.queued_keys = {kDown, kEnter, kRight, kUp, kEsc, kEsc};
    reader::RunScreens(reader::NextScreen::Menu, reader::NextScreen::End);
    ASSERT_GE(PagesOf(1), 2) << "article 1 has a second page to turn to";

    struct Want {
        Kind kind;
        int article;
        int page;
        int pages;
    };
    const std::vector<Want> wants = {
        {Kind::Menu, 0, 0, 0},              // the menu is built
        {Kind::Menu, 1, 0, 0},              // Down
        {Kind::Article, 1, 1, PagesOf(1)},  // Enter
        {Kind::Article, 1, 2, PagesOf(1)},  // Right
        {Kind::Article, 0, 1, PagesOf(0)},  // Up: the article before
        {Kind::Menu, 0, 0, 0},              // Esc: the menu again
    };
    ASSERT_EQ(backend.descriptions.size(), wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i) {
        const Described& got = backend.descriptions[i];
        SCOPED_TRACE("description " + std::to_string(i));
        EXPECT_EQ(got.kind, wants[i].kind);
        EXPECT_EQ(got.article, wants[i].article);
        EXPECT_EQ(got.title, Title(wants[i].article));
        EXPECT_EQ(got.page, wants[i].page);
        EXPECT_EQ(got.pages, wants[i].pages);
        EXPECT_EQ(got.titles.size(), got.kind == Kind::Menu ? std::size_t{issue::kArticles} : 0u);
    }
}

// The article's lines as its text has them, each cut at the screen's 80 columns: split at its line
// ends here, apart from the viewer's walk.
std::vector<std::string> LinesOf(int article)
{
    const auto text = issue::ArticleText(article);
    std::string all(text.begin(), text.end());
    all = all.substr(0, all.find('\0'));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find("\r\n", at), all.size());
        lines.push_back(all.substr(at, std::min<std::size_t>(end - at, 80)));
        at = end + 2;
    }
    return lines;
}

TEST(Description, CarriesEachPagesLinesAsTheArticleHasThem)
{
    auto& backend = testing_support::FreshRecordingBackend();
    reader::MoveSelection(-reader::SelectedIndex());
    screen::SetGraphicsMode();
    // The first article with three pages or more, read to its last page and back once.
    int article = 0;
    while (PagesOf(article) < 3) {
        ++article;
    }
    std::vector<std::uint8_t> keys(static_cast<std::size_t>(article), kDown);
    keys.push_back(kEnter);
    keys.insert(keys.end(), static_cast<std::size_t>(PagesOf(article) - 1), kRight);
    keys.insert(keys.end(), {0x4B, kEsc, kEsc});
    backend.queued_keys.assign(keys.begin(), keys.end());
    reader::RunScreens(reader::NextScreen::Menu, reader::NextScreen::End);

    const std::vector<std::string> lines = LinesOf(article);
    int pages_seen = 0;
    for (const Described& got : backend.descriptions) {
        if (got.kind != Kind::Article) {
            EXPECT_TRUE(got.lines.empty());
            continue;
        }
        ++pages_seen;
        SCOPED_TRACE("page " + std::to_string(got.page));
        const auto first = static_cast<std::size_t>(got.page - 1) * 16;
        const std::vector<std::string> want(
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())),
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(first + 16, lines.size())));
        EXPECT_EQ(got.lines, want);
    }
    EXPECT_EQ(pages_seen, PagesOf(article) + 1);
}

TEST(Description, PlacesEveryTitleWhereItsLabelIsDrawn)
{
    auto& backend = testing_support::FreshRecordingBackend();
    reader::MoveSelection(-reader::SelectedIndex());
    screen::SetGraphicsMode();
    backend.queued_keys = {kEnter};
    reader::RunScreens(reader::NextScreen::Menu, reader::NextScreen::Article);
    ASSERT_FALSE(backend.descriptions.empty());
    const auto& titles = backend.descriptions.front().titles;
    ASSERT_EQ(titles.size(), std::size_t{issue::kArticles});
    for (int article = 0; article < issue::kArticles; ++article) {
        const platform::ScreenRect& r = titles[static_cast<std::size_t>(article)];
        SCOPED_TRACE("article " + std::to_string(article));
        EXPECT_EQ(r.width, 160);
        EXPECT_EQ(r.height, 16);
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 640 && r.y + r.height <= 480);
        // The label's first glyph's top left pixel row lies in the rectangle: its position.
        const int position =
            issue::MenuTable()[static_cast<std::size_t>(issue::kHeadings + article)].position;
        EXPECT_EQ(r.x, position % 80 * 8);
        EXPECT_EQ(r.y, position / 80);
        // Some pixel in it is the title's colour, white or the selection's grey.
        bool drawn = false;
        for (int y = r.y; y < r.y + r.height && !drawn; ++y) {
            for (int x = r.x; x < r.x + r.width && !drawn; ++x) {
                const std::uint8_t colour = screen::PixelAt(x, y);
                drawn = colour == (article == 0 ? 9 : 10);
            }
        }
        EXPECT_TRUE(drawn) << "no pixel of the title's colour in its rectangle";
    }
}

}  // namespace
