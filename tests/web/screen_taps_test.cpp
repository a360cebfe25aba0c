// Taps on the picture become the keys that do the same: the fewest menu moves to the title
// tapped and Enter, or a page turn in an article.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/web/key_codes.h"
#include "platform/web/screen_taps.h"
#include "reader/menu.h"

namespace {

using platform::ScreenDescription;
using platform::ScreenRect;
using platform::web::MenuKeyPath;
using platform::web::ScreenPoint;
using platform::web::TapKeys;
namespace scan = platform::scan;

constexpr int kTitles = 35;

// The fewest of the menu's own moves (DecideMenuKey) from every title to every other, found
// another way than the path is: every route through every title, shortened until none shortens.
class FewestMoves {
public:
    FewestMoves()
    {
        for (int from = 0; from < kTitles; ++from) {
            At(from, from) = 0;
            for (const std::uint8_t key : {scan::kUp, scan::kDown, scan::kLeft, scan::kRight}) {
                const reader::MenuAction action =
                    reader::DecideMenuKey(key, static_cast<std::uint8_t>(from));
                if (action.kind == reader::MenuAction::Kind::Move) {
                    At(from, from + action.delta) = 1;
                }
            }
        }
        for (int via = 0; via < kTitles; ++via) {
            for (int from = 0; from < kTitles; ++from) {
                for (int to = 0; to < kTitles; ++to) {
                    At(from, to) = std::min(At(from, to), At(from, via) + At(via, to));
                }
            }
        }
    }
    int& At(int from, int to) { return moves_[static_cast<std::size_t>(from * kTitles + to)]; }

private:
    static constexpr int kFar = 1000;
    std::vector<int> moves_ = std::vector<int>(kTitles * kTitles, kFar);
};

TEST(ScreenTaps, KeyPathsReachEveryTitleByTheMenusOwnRuleInTheFewestMoves)
{
    FewestMoves fewest;
    for (int from = 0; from < kTitles; ++from) {
        for (int to = 0; to < kTitles; ++to) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            const std::vector<std::uint8_t> path = MenuKeyPath(from, to, kTitles);
            int at = from;
            for (const std::uint8_t key : path) {
                const reader::MenuAction action =
                    reader::DecideMenuKey(key, static_cast<std::uint8_t>(at));
                ASSERT_EQ(action.kind, reader::MenuAction::Kind::Move) << "a key the menu ignores";
                at += action.delta;
            }
            EXPECT_EQ(at, to);
            EXPECT_EQ(static_cast<int>(path.size()), fewest.At(from, to));
        }
    }
}

TEST(ScreenTaps, KeyPathsOfNamedCases)
{
    struct Case {
        int from;
        int to;
        std::vector<std::uint8_t> keys;
    };
    const Case cases[] = {
        {0, 0, {}},
        {0, 1, {scan::kDown}},
        {1, 0, {scan::kUp}},
        {0, 12, {scan::kRight}},
        {30, 18, {scan::kLeft}},
        {0, 11, {scan::kRight, scan::kUp}},   // past the column's foot, and one back
        {23, 34, {scan::kUp, scan::kRight}},  // Right first would leave the titles
        {5, 29, {scan::kRight, scan::kRight}},
        {0, 35, {}},  // no such title
        {-1, 3, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuKeyPath(c.from, c.to, kTitles), c.keys) << c.from << " to " << c.to;
    }
}

TEST(ScreenTaps, TapsHitTitlesAndThirdsOfThePage)
{
    const std::vector<ScreenRect> titles = {
        {16, 100, 160, 16}, {16, 116, 160, 16}, {240, 100, 160, 16}};
    using Kind = ScreenDescription::Kind;
    struct Case {
        const char* what;
        Kind kind;
        int selected;
        ScreenPoint at;
        std::vector<std::uint8_t> keys;
    };
    const Case cases[] = {
        {"the selected title", Kind::Menu, 0, {16, 100}, {scan::kEnter}},
        {"the next title, at its last pixel",
         Kind::Menu,
         0,
         {175, 131},
         {scan::kDown, scan::kEnter}},
        {"a title back", Kind::Menu, 1, {100, 108}, {scan::kUp, scan::kEnter}},
        {"just past a title's right edge", Kind::Menu, 0, {176, 100}, {}},
        {"just below the last title", Kind::Menu, 0, {16, 132}, {}},
        {"between the columns", Kind::Menu, 0, {200, 105}, {}},
        {"the page's left edge", Kind::Article, 0, {0, 240}, {scan::kLeft}},
        {"the end of the left third", Kind::Article, 0, {212, 10}, {scan::kLeft}},
        {"the middle third's first", Kind::Article, 0, {213, 240}, {}},
        {"the middle third's last", Kind::Article, 0, {426, 240}, {}},
        {"the right third's first", Kind::Article, 0, {427, 479}, {scan::kRight}},
        {"the page's right edge", Kind::Article, 0, {639, 0}, {scan::kRight}},
        {"beyond the page", Kind::Article, 0, {640, 240}, {}},
        {"above the page", Kind::Article, 0, {600, -1}, {}},
        {"the end sequence", Kind::End, 0, {16, 100}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TapKeys(c.kind, c.selected,
                          c.kind == Kind::Menu ? titles : std::vector<ScreenRect>{}, c.at),
                  c.keys)
            << c.what;
    }
}

TEST(ScreenTaps, EveryKeyATapPressesIsNamedAsThePageNamesIt)
{
    for (const std::uint8_t key :
         {scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kEnter}) {
        const std::string code(platform::web::TapKeyCode(key));
        ASSERT_FALSE(code.empty()) << int{key};
        const platform::web::KeyDecision decision = platform::web::DecideKey(code, false, false);
        EXPECT_EQ(decision.use, platform::web::KeyUse::Keyboard) << code;
        EXPECT_EQ(decision.scan_code, key) << code;
    }
    EXPECT_TRUE(platform::web::TapKeyCode(scan::kEsc).empty());
}

}  // namespace
