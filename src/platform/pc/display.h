#pragma once

// The display as a backend presents it: the mode, the video memory or the text screen, and the
// DAC. The platform layer keeps it; backends only read it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/cursor_blink.h"
#include "platform/pc/vga.h"

namespace platform {

struct Display {
    VideoMode mode = VideoMode::Text;
    const VideoMemory* memory = nullptr;
    std::array<DacColour, 256> dac{};
    const Console* console = nullptr;
    // The font for the text screen; empty until the reader hands it over.
    std::span<const std::uint8_t> font;
};

// What the display's colour indices depend on, with the text mode's cursor as the backend's
// clock has it now (cursor_blink.h): while the stamp stays the same, so do they, and a backend
// that keeps a rendering of them need not render them anew (a fade changes only the colours).
struct DisplayStamp {
    VideoMode mode = VideoMode::Text;
    const VideoMemory* memory = nullptr;
    std::uint64_t memory_writes = 0;
    std::uint64_t console_changes = 0;
    const std::uint8_t* font = nullptr;
    Cursor cursor = Cursor::Shown;
    bool operator==(const DisplayStamp&) const = default;
};
DisplayStamp StampOf(const Display& display, Cursor cursor);

// The DAC as the BIOS mode set leaves it: registers 0 to 63 hold the 64 colours of the
// attribute scheme (bits 2, 1, 0 red, green, blue at two thirds; bits 5, 4, 3 at one third).
std::array<DacColour, 256> DefaultDac();

// The 16 colours on display, through kShownRegisters (vga.h), in both modes.
std::array<DacColour, 16> ShownColours(const Display& display);

// The colour indices of the whole screen, row by row: 640x480 in the graphics mode, 720x400 in
// the text mode (80x25 cells of 9x16, light grey on black, the cursor behind the last character
// when `cursor` is shown).
struct IndexImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
void RenderIndices(const Display& display, Cursor cursor, IndexImage& image);

// Rows of an image, from the first to one past the last.
struct IndexRows {
    int first = 0;
    int last = 0;
};

// The rows in which two renderings differ, from the first that does to one past the last (none
// where they are the same); nothing when their sizes differ. A blink of the text mode's cursor
// changes two scan lines, and a backend then shows those anew alone.
std::optional<IndexRows> ChangedRows(const IndexImage& before, const IndexImage& after);

// FNV-1a, 64 bits, of the colour indices.
std::uint64_t HashIndices(std::span<const std::uint8_t> pixels);

}  // namespace platform
