// A long run of random keys through the menu and the viewer, checking after every key what
// must always hold: one grey title on the menu, a page within the article, the indicator
// telling it, and the colours on display those of the work palette.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>

#include "issue/issue.h"
#include "platform/install_backend.h"
#include "reader/menu.h"
#include "reader/selection.h"
#include "reader/viewer.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace {

constexpr int kKeys = 100'000;
constexpr std::uint8_t kEsc = 0x01, kEnter = 0x1C, kUp = 0x48, kDown = 0x50, kLeft = 0x4B,
                       kRight = 0x4D, kSpace = 0x39, kA = 0x1E;

bool LabelHasColour(int record, std::uint8_t colour)
{
    const auto& label = issue::MenuTable()[static_cast<std::size_t>(record)];
    const int x0 = 8 * (label.position % 80);
    const int y0 = label.position / 80;
    for (int y = y0; y < y0 + 16; ++y) {
        for (int x = x0; x < x0 + 160; ++x) {
            if (screen::PixelAt(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

bool CellShowsDigit(int digit, int byte_column)
{
    const auto font = issue::Font();
    for (int row = 0; row < 16; ++row) {
        const std::uint8_t bits = font[static_cast<std::size_t>((0x30 + digit) * 16 + row)];
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t pixel = screen::PixelAt(byte_column * 8 + x, 400 + row);
            if ((pixel == 12 || pixel == 13) != ((bits & (0x80 >> x)) != 0)) {
                return false;
            }
        }
    }
    return true;
}

bool IndicatorShows(int page, int pages)
{
    const int digits[] = {page / 100,  page / 10 % 10,  page % 10,
                          pages / 100, pages / 10 % 10, pages % 10};
    for (int i = 0; i < 6; ++i) {
        if (!CellShowsDigit(digits[i], i < 3 ? 37 + i : 38 + i)) {
            return false;
        }
    }
    return true;
}

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

class SoakBackend final : public platform::ScreensOnlyBackend {
public:
    bool on_menu = true;
    bool done = false;
    int keys = 0;
    int failures = 0;
    long resident_early_kb = 0;

    std::optional<int> WaitForKeys(const platform::Display& display,
                                   platform::KeyBuffer& buffer) override
    {
        Check(display);
        if (++keys == 1'000) {
            resident_early_kb = ResidentKilobytes();
        }
        // Esc leaves the viewer for the menu, and the menu for the end of the run.
        const std::uint8_t key = keys >= kKeys ? kEsc : on_menu ? MenuKey() : ViewerKey();
        done = on_menu && key == kEsc;
        if (on_menu ? key == kEnter : key == kEsc) {
            on_menu = !on_menu;
        }
        buffer.Push(key);
        return std::nullopt;
    }

private:
    // Mostly moves, which cost nothing; now and then a key that opens or turns, which cost a
    // picture and a fade; never Esc on the menu, which would end the run.
    std::uint8_t MenuKey()
    {
        const int roll = dice_(random_);
        if (roll < 3) {
            return kEnter;
        }
        constexpr std::uint8_t kMenuKeys[] = {kUp, kDown, kLeft, kRight, kSpace, kA, kUp, kDown};
        return kMenuKeys[roll % 8];
    }

    std::uint8_t ViewerKey()
    {
        const int roll = dice_(random_);
        if (roll < 2) {
            return kEsc;
        }
        if (roll < 4) {
            return roll == 2 ? kUp : kDown;
        }
        if (roll < 8) {
            return roll < 6 ? kRight : kLeft;
        }
        constexpr std::uint8_t kIdleKeys[] = {kEnter, kSpace, kA, 0x3B};
        return kIdleKeys[roll % 4];
    }

    void Check(const platform::Display& display)
    {
        const auto shown = platform::ShownColours(display);
        const screen::Palette& work = screen::WorkPalette();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const platform::DacColour expected = {work[3 * i], work[3 * i + 1], work[3 * i + 2]};
            Expect(shown[i] == expected, "the colours on display are the work palette's");
        }
        if (on_menu) {
            const int selected = 10 + reader::SelectedIndex();
            Expect(LabelHasColour(selected, 9), "the selected title is grey");
            if (keys % 500 == 0) {
                for (int record = 0; record < issue::kMenuRecords; ++record) {
                    Expect(LabelHasColour(record, 9) == (record == selected),
                           "exactly one title is grey");
                }
            }
        } else {
            const auto& pages = reader::OpenPages();
            Expect(reader::CurrentPage() <= pages.last_page, "the page lies within the article");
            Expect(IndicatorShows(reader::CurrentPage() + 1, pages.last_page + 1),
                   "the indicator tells the page");
        }
    }

    void Expect(bool holds, const char* what)
    {
        if (!holds && failures++ < 10) {
            ADD_FAILURE() << what << ", after key " << keys;
        }
    }

    std::mt19937 random_{19'960'601};
    std::uniform_int_distribution<int> dice_{0, 99};
};

TEST(Soak, OneHundredThousandRandomKeysKeepEveryScreenWhole)
{
    auto owned = std::make_unique<SoakBackend>();
    SoakBackend& backend = *owned;
    platform::InstallBackend(std::move(owned));
    reader::MoveSelection(-reader::SelectedIndex());
    screen::WorkPalette() = screen::VeilPalette();
    screen::SetGraphicsMode();
    reader::RunScreens(reader::NextScreen::Menu, reader::NextScreen::End);
    EXPECT_TRUE(backend.done) << "the screens end only on Esc on the menu";
    EXPECT_EQ(backend.failures, 0);
    EXPECT_GE(backend.keys, kKeys);
    // Nothing is allocated while the reader runs, so its memory stays where it was.
    EXPECT_LT(ResidentKilobytes() - backend.resident_early_kb, 1'024);
}

}  // namespace
