#include "screen/screen.h"

namespace screen {
namespace {

platform::VideoMemory video_memory;
DrawMode draw_mode = DrawMode::Replace;

}  // namespace

void SetGraphicsMode()
{
    platform::SetVideoMode(platform::VideoMode::Graphics, &video_memory);
}

void SetTextMode()
{
    platform::SetVideoMode(platform::VideoMode::Text, nullptr);
}

void ResetDrawing()
{
    draw_mode = DrawMode::Replace;
}

void SetDrawMode(DrawMode mode)
{
    draw_mode = mode;
}

void WriteMasked(ScreenOffset at, std::uint8_t mask, std::uint8_t colour)
{
    if (at >= kScreenBytes) {
        return;
    }
    auto& planes = video_memory.planes;
    for (std::size_t plane = 0; plane < planes.size(); ++plane) {
        // The mask where the colour has this plane's bit, else nothing.
        const auto bits = static_cast<std::uint8_t>(-((colour >> plane) & 1) & mask);
        std::uint8_t& byte = planes[plane][at];
        byte = draw_mode == DrawMode::Replace ? static_cast<std::uint8_t>((byte & ~mask) | bits)
                                              : static_cast<std::uint8_t>(byte ^ bits);
    }
    ++video_memory.writes;
}

std::uint8_t PixelAt(int x, int y)
{
    const auto at = static_cast<std::size_t>(y * platform::kBytesPerRow + x / 8);
    const int bit = 7 - x % 8;
    int index = 0;
    for (int plane = 0; plane < platform::kPlanes; ++plane) {
        index |= ((video_memory.planes[static_cast<std::size_t>(plane)][at] >> bit) & 1) << plane;
    }
    return static_cast<std::uint8_t>(index);
}

const platform::VideoMemory& Memory()
{
    return video_memory;
}

}  // namespace screen
