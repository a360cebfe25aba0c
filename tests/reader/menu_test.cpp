// The menu screen, run in the test's own process with the issue's real table and picture.

#include <gtest/gtest.h>

#include <vector>

#include "issue/issue.h"
#include "reader/menu.h"
#include "reader/selection.h"
#include "screen/screen.h"
#include "support/recording_backend.h"

namespace {

using testing_support::FreshRecordingBackend;
using testing_support::RecordingBackend;

constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kEnter = 0x1C;
constexpr std::uint8_t kGrey = 9;

// The records whose label shows any pixel of the selected title's colour.
std::vector<int> GreyRecords()
{
    std::vector<int> grey;
    const auto table = issue::MenuTable();
    for (int record = 0; record < issue::kMenuRecords; ++record) {
        const int x0 = 8 * (table[static_cast<std::size_t>(record)].position % 80);
        const int y0 = table[static_cast<std::size_t>(record)].position / 80;
        bool found = false;
        for (int y = y0; y < y0 + 16 && !found; ++y) {
            for (int x = x0; x < x0 + 160 && !found; ++x) {
                found = screen::PixelAt(x, y) == kGrey;
            }
        }
        if (found) {
            grey.push_back(record);
        }
    }
    return grey;
}

// Shows the menu with the selection at article 0, presses `keys`, then Enter, which leaves it.
RecordingBackend& RunMenu(std::vector<std::uint8_t> keys)
{
    auto& backend = FreshRecordingBackend();
    reader::MoveSelection(-reader::SelectedIndex());
    screen::SetGraphicsMode();
    keys.push_back(kEnter);
    backend.queued_keys.assign(keys.begin(), keys.end());
    EXPECT_EQ(reader::ShowMenu(), reader::NextScreen::Article);
    backend.EndFrame();
    return backend;
}

std::vector<std::uint8_t> Repeat(std::uint8_t key, int times)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(times), key);
}

std::vector<std::uint8_t> Then(std::vector<std::uint8_t> keys, std::uint8_t key)
{
    keys.push_back(key);
    return keys;
}

TEST(Menu, FirstHighlightsArticleZeroAloneInGrey)
{
    auto& backend = RunMenu({});
    EXPECT_EQ(GreyRecords(), std::vector<int>{10});
    EXPECT_EQ(backend.frames.size(), 1u + 64u) << "a frame to load the veil, and the fade-in";
}

TEST(Menu, MovesTheSelectionWithinItsThreeColumns)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> keys;
        int selected;
    };
    const Case cases[] = {
        {"Down on 11 selects 12", Then(Repeat(kDown, 11), kDown), 12},
        {"Up on 12 selects 11", Then(Repeat(kDown, 12), kUp), 11},
        {"Right on 22 selects 34", Then(Repeat(kDown, 22), kRight), 34},
        {"Right on 11 selects 23", Then(Repeat(kDown, 11), kRight), 23},
        {"Left on 12 selects 0", Then(Repeat(kDown, 12), kLeft), 0},
        {"Left on 34 selects 22", Then(Repeat(kDown, 34), kLeft), 22},
        {"Right on 3 selects 15", Then(Repeat(kDown, 3), kRight), 15},
    };
    for (const Case& c : cases) {
        RunMenu(c.keys);
        EXPECT_EQ(reader::SelectedIndex(), c.selected) << c.what;
        EXPECT_EQ(GreyRecords(), std::vector<int>{10 + c.selected}) << c.what;
    }
}

// A move redraws its two titles at once; a key that does nothing draws nothing.
TEST(Menu, DoesNothingAtAllForAMoveOutOfBoundsOrAnyOtherKey)
{
    struct Case {
        int from;
        std::uint8_t key;
    };
    std::vector<Case> cases = {{34, kDown}, {0, kUp}};
    for (int from = 23; from <= 34; ++from) {
        cases.push_back({from, kRight});
    }
    for (int from = 0; from <= 11; ++from) {
        cases.push_back({from, kLeft});
    }
    for (const Case& c : cases) {
        auto& backend = RunMenu(Then(Repeat(kDown, c.from), c.key));
        const auto& writes = backend.writes_at_key_waits;
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[writes.size() - 1], writes[writes.size() - 2])
            << "key 0x" << std::hex << int{c.key} << " on article " << std::dec << c.from;
        EXPECT_EQ(reader::SelectedIndex(), c.from);
    }

    // Letters, digits, function keys, the space bar: every key the menu does not know.
    std::vector<std::uint8_t> others;
    for (int code = 0; code < 256; ++code) {
        const bool menu_key = code == 0x01 || code == kEnter || code == kUp || code == kDown ||
                              code == kLeft || code == kRight;
        if (!menu_key) {
            others.push_back(static_cast<std::uint8_t>(code));
        }
    }
    std::vector<std::uint8_t> keys = Repeat(kDown, 5);
    keys.insert(keys.end(), others.begin(), others.end());
    const auto& writes = RunMenu(keys).writes_at_key_waits;
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(writes[5 + i + 1], writes[5 + i]) << "key 0x" << std::hex << int{others[i]};
    }
    EXPECT_EQ(reader::SelectedIndex(), 5);
}

TEST(Menu, AMoveRedrawsTwoTitlesWithoutWaitingForAFrame)
{
    auto& backend = RunMenu({kDown});
    const auto& writes = backend.writes_at_key_waits;
    EXPECT_EQ(writes[1] - writes[0], 2u * 20u * 16u) << "two labels of 20 glyphs of 16 rows";
    EXPECT_EQ(backend.frames.size(), 1u + 64u);
}

}  // namespace
