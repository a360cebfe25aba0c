#pragma once

// The screen as the canvas takes it: the display's colour indices looked up through the 16
// shown colours, four bytes a pixel (red, green, blue, opaque), row by row. The indices are
// rendered anew only when the screen may have changed and the colours only when the DAC did,
// so a frame of a palette fade costs a lookup and a frame without change costs nothing.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/display.h"

namespace platform::web {

class CanvasImage {
public:
    // Brings the image up to `display` with the text mode's cursor as `cursor`; true when it
    // changed.
    bool Update(const Display& display, Cursor cursor);

    int Width() const { return indices_.width; }
    int Height() const { return indices_.height; }
    const std::uint8_t* Rgba() const { return rgba_.data(); }

private:
    bool valid_ = false;
    DisplayStamp stamp_{};
    std::array<DacColour, 16> colours_{};
    IndexImage indices_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace platform::web
