#include "platform/web/canvas_image.h"

#include <cstring>

namespace platform::web {

bool CanvasImage::Update(const Display& display, Cursor cursor)
{
    const DisplayStamp stamp = StampOf(display, cursor);
    const std::array<DacColour, 16> colours = ShownColours(display);
    const bool screen_changed = !valid_ || stamp != stamp_;
    if (!screen_changed && colours == colours_) {
        return false;
    }
    if (screen_changed) {
        RenderIndices(display, cursor, indices_);
    }
    std::array<std::array<std::uint8_t, 4>, 16> lookup{};
    for (std::size_t i = 0; i < lookup.size(); ++i) {
        lookup[i] = {Widen(colours[i][0]), Widen(colours[i][1]), Widen(colours[i][2]), 0xFF};
    }
    rgba_.resize(indices_.pixels.size() * 4);
    std::uint8_t* out = rgba_.data();
    for (const std::uint8_t index : indices_.pixels) {
        std::memcpy(out, lookup[index & 0x0F].data(), 4);
        out += 4;
    }
    valid_ = true;
    stamp_ = stamp;
    colours_ = colours;
    return true;
}

}  // namespace platform::web
