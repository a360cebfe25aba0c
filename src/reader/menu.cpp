#include "reader/menu.h"

#include <array>

#include "issue/issue.h"
#include "platform/platform.h"
#include "reader/live_issue.h"
#include "reader/selection.h"
#include "screen/palette.h"
#include "screen/picture.h"
#include "screen/screen.h"
#include "screen/text.h"

namespace reader {
namespace {

constexpr std::uint8_t kLabelColour = 10;    // white in the menu's palette
constexpr std::uint8_t kSelectedColour = 9;  // grey
constexpr int kColumnStep = 12;
// A label is 20 characters of 8 by 16 pixels from its position's top left corner.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

struct MenuKey {
    std::uint8_t scan_code;
    MenuAction::Kind kind;
    int delta;
};

constexpr std::array kMenuKeys = std::to_array<MenuKey>({
    {platform::scan::kEsc, MenuAction::Kind::End, 0},
    {platform::scan::kDown, MenuAction::Kind::Move, +1},
    {platform::scan::kLeft, MenuAction::Kind::Move, -kColumnStep},
    {platform::scan::kRight, MenuAction::Kind::Move, +kColumnStep},
    {platform::scan::kUp, MenuAction::Kind::Move, -1},
    {platform::scan::kEnter, MenuAction::Kind::Open, 0},
});

// Highlights the title `delta` articles on: the old one white, the new one grey. Nothing else
// is drawn and no frame is waited for, so the highlight follows each key at once.
void MoveHighlight(int delta)
{
    const int old_record = SelectedRecord();
    MoveSelection(delta);
    DrawLabel(old_record, 1, kLabelColour);
    DrawLabel(SelectedRecord(), 1, kSelectedColour);
}

// Tells the platform the selected title and where every title stands.
void DescribeMenu()
{
    std::array<platform::ScreenRect, issue::kArticles> titles{};
    std::array<std::string_view, issue::kArticles> title_texts{};
    for (int article = 0; article < issue::kArticles; ++article) {
        titles[static_cast<std::size_t>(article)] = LabelRect(issue::kHeadings + article);
        title_texts[static_cast<std::size_t>(article)] = LabelText(issue::kHeadings + article);
    }
    std::array<platform::ScreenLabel, issue::kHeadings> headings{};
    for (int heading = 0; heading < issue::kHeadings; ++heading) {
        headings[static_cast<std::size_t>(heading)] = {LabelText(heading), LabelRect(heading)};
    }
    platform::ScreenDescription menu;
    menu.kind = platform::ScreenDescription::Kind::Menu;
    menu.title = LabelText(SelectedRecord());
    menu.article = SelectedIndex();
    menu.titles = titles;
    menu.title_texts = title_texts;
    menu.headings = headings;
    platform::DescribeScreen(menu);
}

// The menu of the issue read again, in the palette that shows now.
void RedrawMenu()
{
    screen::DecodePicture(issue::BackgroundPicture());
    DrawLabel(0, issue::kMenuRecords, kLabelColour);
    DrawLabel(SelectedRecord(), 1, kSelectedColour);
    DescribeMenu();
}

NextScreen MenuLoop()
{
    for (;;) {
        const std::uint8_t key = platform::WaitKey();
        if (key == platform::kIssueChanged) {
            if (ReadIssueAgain()) {
                RedrawMenu();
            }
            continue;
        }
        const MenuAction action = DecideMenuKey(key, SelectedIndex());
        switch (action.kind) {
            case MenuAction::Kind::End:
                return NextScreen::End;
            case MenuAction::Kind::Open:
                return NextScreen::Article;
            case MenuAction::Kind::Move:
                MoveHighlight(action.delta);
                DescribeMenu();
                break;
            case MenuAction::Kind::Ignore:
                break;
        }
    }
}

}  // namespace

MenuAction DecideMenuKey(std::uint8_t scan_code, std::uint8_t selected)
{
    for (const MenuKey& key : kMenuKeys) {
        if (key.scan_code != scan_code) {
            continue;
        }
        const int target = selected + key.delta;
        if (key.kind == MenuAction::Kind::Move && (target < 0 || target > kLastArticle)) {
            return {};
        }
        return {key.kind, key.delta};
    }
    return {};
}

std::string_view LabelText(int record)
{
    const auto& label = issue::MenuTable()[static_cast<std::size_t>(record)].label;
    std::string_view text(reinterpret_cast<const char*>(label.data()), label.size());
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

platform::ScreenRect LabelRect(int record)
{
    const int position = issue::MenuTable()[static_cast<std::size_t>(record)].position;
    return {.x = position % platform::kBytesPerRow * kGlyphWidth,
            .y = position / platform::kBytesPerRow,
            .width = issue::kLabelLength * kGlyphWidth,
            .height = kGlyphHeight};
}

void DrawLabel(int first, int count, std::uint8_t colour)
{
    const auto table = issue::MenuTable();
    for (int record = first; record < first + count; ++record) {
        const issue::MenuRecord& label = table[static_cast<std::size_t>(record)];
        for (std::size_t k = 0; k < label.label.size(); ++k) {
            screen::DrawGlyph(label.label[k], static_cast<screen::ScreenOffset>(label.position + k),
                              colour);
        }
    }
}

NextScreen ShowMenu()
{
    screen::ResetDrawing();
    screen::WaitRetrace();
    // The work palette holds the veil here, on the first visit and after the viewer's fade.
    screen::SetPalette(screen::WorkPalette());
    screen::DecodePicture(issue::BackgroundPicture());
    DrawLabel(0, issue::kMenuRecords, kLabelColour);
    DrawLabel(SelectedRecord(), 1, kSelectedColour);
    DescribeMenu();
    screen::FadePalette(screen::WorkPalette(), screen::MenuPalette());
    return MenuLoop();
}

}  // namespace reader
