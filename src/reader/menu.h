#pragma once

// The menu screen: the ten section headings and the 35 titles over the background picture, in
// three columns of 12, 12 and 11 titles; the selected title is grey, the others white. The
// cursor keys move the selection, Enter opens the selected article, Esc leaves for the end.

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "reader/screens.h"

namespace reader {

// What a key does on the menu.
struct MenuAction {
    enum class Kind { Ignore, Move, Open, End };
    Kind kind = Kind::Ignore;
    int delta = 0;  // for Move
};

// Up and Down step one article, Left and Right twelve (the same place in the neighbouring
// column), each only within 0 to 34; a move that would leave the range does nothing at all.
MenuAction DecideMenuKey(std::uint8_t scan_code, std::uint8_t selected);

// The text of record `record` of the menu table without the padding after it.
std::string_view LabelText(int record);

// Where record `record`'s label stands on the screen.
platform::ScreenRect LabelRect(int record);

// Draws the labels of `count` records of the menu table from `first` on, in `colour`, in the
// current drawing mode: each label's 20 characters at its stored position and the 19 byte
// columns after it.
void DrawLabel(int first, int count, std::uint8_t colour);

// Builds the menu under the veil, fades it in and waits for keys. Hands over to the article
// viewer on Enter, and to the end on Esc.
NextScreen ShowMenu();

}  // namespace reader
