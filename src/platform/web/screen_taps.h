#pragma once

// A tap on the picture, as a reader on a tablet expects it: on the menu a tap on a title opens
// that article, in an article a tap on the right third of the page turns to the next page and
// one on the left third to the last. A tap becomes the keys that do the same, so the reader
// hears keys only, as from the keyboard and the on-screen keys.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/pc/screen_description.h"

namespace platform::web {

// A point of the 640x480 mode, in pixels from its top left corner.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The fewest of the menu's moves (Up and Down one title, Left and Right twelve, none leaving
// the titles 0 to count - 1) that take the selection from title `from` to title `to`, as scan
// codes; empty when they are the same.
std::vector<std::uint8_t> MenuKeyPath(int from, int to, int count);

// The keys a tap at `at` stands for on the screen `kind`: on the menu, the moves from
// `selected` to the title tapped and Enter, nothing between the titles; in an article Right or
// Left on the outer thirds, nothing in the middle; nothing at the end.
std::vector<std::uint8_t> TapKeys(ScreenDescription::Kind kind, int selected,
                                  std::span<const ScreenRect> titles, ScreenPoint at);

// The KeyboardEvent.code of each key a tap presses, by its scan code; empty for another.
std::string_view TapKeyCode(std::uint8_t scan_code);

}  // namespace platform::web
