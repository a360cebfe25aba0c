#pragma once

// What stands on the reader's screen, as the reader says it (platform.h's DescribeScreen): plain
// data, for the backends that read the screen out or let a pointer into it.

#include <span>
#include <string_view>

namespace platform {

// A rectangle of the 640x480 mode, in pixels from its top left corner.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A label of the menu: its text, printable ASCII without the padding, and where it stands.
struct ScreenLabel {
    std::string_view text;
    ScreenRect rect;
};

struct ScreenDescription {
    enum class Kind { Menu, Article, End };
    Kind kind = Kind::Menu;
    // The menu's selected title, or the open article's title: printable ASCII, as the issue's
    // titles are, without the label's padding.
    std::string_view title;
    // The selected or open article, 0 to 34.
    int article = 0;
    // In an article: the page shown, from 1, and the number of pages.
    int page = 0;
    int pages = 0;
    // On the menu: where article k's title stands, for every article in order; empty elsewhere.
    std::span<const ScreenRect> titles;
    // On the menu: article k's title, for every article in order, and the headings between the
    // titles in the menu table's order; empty elsewhere.
    std::span<const std::string_view> title_texts;
    std::span<const ScreenLabel> headings;
    // In an article: the page's lines as they stand on the screen, top to bottom, in code page
    // 437 (code_page_437.h), each cut where the screen cuts it; at most 16, fewer on a last
    // page that ends early. Empty elsewhere.
    std::span<const std::string_view> lines;
};

}  // namespace platform
