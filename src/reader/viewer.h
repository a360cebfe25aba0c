#pragma once

// The article viewer: the open article in pages of 16 lines on the text panel of the background
// picture, with the page indicator beneath. Left and Right turn the pages with a cross-fade of
// the text, Up and Down open the neighbouring article, Esc goes back to the menu.
//
// An article text is code page 437 bytes ended by a 0. Lines end with CR LF; a CR that no LF
// follows ends its line too, and the byte after it begins the next. Every other byte, an LF
// alone or a TAB included, is a character drawn with its glyph in one column. A line shows its
// first 80 characters; the rest is skipped. Positions in a text are 16-bit offsets.

#include <array>
#include <cstdint>
#include <span>

#include "reader/screens.h"

namespace reader {

inline constexpr int kPageTableEntries = 256;

// Where the pages of the open article begin: entry k is the offset of page k.
struct Pages {
    std::array<std::uint16_t, kPageTableEntries> page_table{};
    std::uint16_t last_page = 0;
};

// Splits `text` into pages: a new page begins after every 16th line end (the CR and the LF
// behind it, if there is one). Fills entries 0 to `last_page` and leaves the others as they
// were; a text of more pages than the table holds is divided only as far as the table goes.
void Paginate(std::span<const std::uint8_t> text, Pages& pages);

// What a key does in the viewer.
struct ViewerAction {
    enum class Kind { Ignore, TurnPage, OpenArticle, BackToMenu };
    Kind kind = Kind::Ignore;
    int delta = 0;  // pages for TurnPage, articles for OpenArticle
};
ViewerAction DecideViewerKey(std::uint8_t scan_code, std::uint8_t selected,
                             std::uint16_t current_page, std::uint16_t last_page);

inline constexpr int kLinesPerPage = 16;
inline constexpr int kColumnsShown = 80;

// The one rule of lines, which pages and drawing both follow: walks `text` from `start`,
// calling `character(code, column)` for every character of a line (columns from 0, those past
// the 80th included) and `line_end(next)` at every line end, with the offset where the next
// line begins. Stops at the terminator, or when `line_end` returns false.
template <typename Character, typename LineEnd>
void WalkLines(std::span<const std::uint8_t> text, std::uint32_t start, Character&& character,
               LineEnd&& line_end)
{
    constexpr std::uint8_t kCr = 0x0D;
    constexpr std::uint8_t kLf = 0x0A;
    // Nothing is read beyond the text, even were its terminator missing.
    auto byte_at = [&](std::uint32_t p) -> std::uint8_t { return p < text.size() ? text[p] : 0; };
    int column = 0;
    for (std::uint32_t p = start;;) {
        const std::uint8_t b = byte_at(p);
        if (b == 0) {
            return;
        }
        if (b == kCr) {
            p += byte_at(p + 1) == kLf ? 2 : 1;
            column = 0;
            if (!line_end(p)) {
                return;
            }
            continue;
        }
        character(b, column++);
        ++p;
    }
}

// Walks the page of `text` that begins at `start` as it is drawn: calls `draw(code, row,
// column)` for every character shown, row 0 to 15 and column 0 to 79. The page ends at the CR
// that ends its 16th line, or at the terminator; characters from the 81st of a line on are
// passed over, and the next line begins at column 0 of the next row.
template <typename Draw>
void WalkPage(std::span<const std::uint8_t> text, std::uint16_t start, Draw&& draw)
{
    int row = 0;
    WalkLines(
        text, start,
        [&](std::uint8_t code, int column) {
            if (column < kColumnsShown) {
                draw(code, row, column);
            }
        },
        [&](std::uint32_t) { return ++row < kLinesPerPage; });
}

// Draws the page of the open article that begins at `start`, then the page indicator, XORed
// in with colour 8 over the freshly decoded picture; leaves the drawing mode at Replace.
void DrawPage(std::uint16_t start);

// Opens the selected article at its first page and waits for keys. Hands over to the menu on
// Esc, or to itself for the neighbouring article on Up and Down.
NextScreen OpenArticle();

// The open article's pages and the page on screen, for tests and tools that look at them.
const Pages& OpenPages();
std::uint16_t CurrentPage();

}  // namespace reader
