// What the reader says its screen shows, as the menu and the viewer hand over to each other:
// the page reads it out and points into it with a tap, so it must follow every move.

#include <gtest/gtest.h>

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
