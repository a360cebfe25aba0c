// What the screens ask of the backdrop, shared by the painters of its parts.
//
// The text panel (pixel rows 126 to 378 across the whole width) and everything the menu's labels
// and the page indicator stand on hold only colours 4 and 5: article text is XORed in with 8 and
// must land on 12 or 13, the two colours the page turns fade. So the night sky and its drawing
// are 4 and 5 alone, kept calm and large under the text; the borders with their greys, darkest
// blue, lamplight and white keep to the top and bottom edges, clear of every label.
#pragma once

#include <cstdint>

namespace painter::backdrop {

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kDarkGrey = 1;
constexpr std::uint8_t kGrey = 2;
constexpr std::uint8_t kLightGrey = 3;
constexpr std::uint8_t kSky = 4;
constexpr std::uint8_t kShadow = 5;  // the drawing on the sky, a darker blue
constexpr std::uint8_t kNight = 6;
constexpr std::uint8_t kLamplight = 7;  // the one warm colour: lit windows and paper lanterns
constexpr std::uint8_t kWhite = 15;

// The moon stands in the sky behind the menu; the clouds catch its light on the edges that face
// it.
constexpr double kMoonX = 456;
constexpr double kMoonY = 228;

// The menu's first line starts at row 100: the clouds end above it.
constexpr int kCloudsEnd = 96;
// The text panel ends at row 378. Beside the middle column the roofs may rise to the row after;
// under it they stay below the menu's last line and the page indicator, which end at row 415.
constexpr int kRoofsHighest = 379;
constexpr int kMiddleRoofsHighest = 418;
constexpr int kMiddleLeft = 240;
constexpr int kMiddleRight = 424;

}  // namespace painter::backdrop
