#include "platform/pc/display.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint8_t kTextColour = 7;
// The text mode's cursor: scan lines 13 and 14 of its cell.
constexpr int kCursorFirstRow = 13;
constexpr int kCursorLastRow = 14;
constexpr int kCellHeight = 16;
// The VGA's text mode draws a cell 9 dots wide from a glyph of 8: the 9th dot is blank, but for
// the line glyphs, whose 8th dot it repeats so that their lines join the next cell's.
constexpr int kCellWidth = 9;
constexpr std::uint8_t kLineGlyphsFirst = 0xC0;
constexpr std::uint8_t kLineGlyphsLast = 0xDF;

void RenderGraphics(const VideoMemory& memory, IndexImage& image)
{
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.pixels.resize(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    std::size_t out = 0;
    for (int offset = 0; offset < kPlaneBytes; ++offset) {
        const auto at = static_cast<std::size_t>(offset);
        for (int bit = 7; bit >= 0; --bit) {
            int index = 0;
            for (int plane = 0; plane < kPlanes; ++plane) {
                index |= ((memory.planes[static_cast<std::size_t>(plane)][at] >> bit) & 1) << plane;
            }
            image.pixels[out++] = static_cast<std::uint8_t>(index);
        }
    }
}

// The colour indices of a cell's nine dots on one scan line, for each pattern of them (the
// leftmost dot in bit 8): the text screen is rendered anew at each blink of the cursor, so a
// scan line of a cell costs one copy.
using NineDots = std::array<std::uint8_t, kCellWidth>;
std::array<NineDots, 512> NineDotsTable()
{
    std::array<NineDots, 512> table{};
    for (unsigned bits = 0; bits < table.size(); ++bits) {
        for (int x = 0; x < kCellWidth; ++x) {
            table[bits][static_cast<std::size_t>(x)] = (bits & (0x100u >> x)) ? kTextColour : 0;
        }
    }
    return table;
}

void RenderText(const Console& console, std::span<const std::uint8_t> font, Cursor cursor,
                IndexImage& image)
{
    static const std::array<NineDots, 512> kNineDots = NineDotsTable();
    image.width = Console::kColumns * kCellWidth;
    image.height = Console::kRows * kCellHeight;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    auto set_row = [&](int row, int column, int y, unsigned bits) {
        const auto base =
            static_cast<std::size_t>((row * kCellHeight + y) * image.width + column * kCellWidth);
        // A copy of a size known here, which the compiler makes two stores.
        std::memcpy(image.pixels.data() + base, kNineDots[bits].data(), kCellWidth);
    };
    // Without the font every cell is blank; with it, every dot is written.
    if (font.size() != 256 * kCellHeight) {
        std::fill(image.pixels.begin(), image.pixels.end(), 0);
    } else {
        for (int row = 0; row < Console::kRows; ++row) {
            for (int column = 0; column < Console::kColumns; ++column) {
                const std::uint8_t code = console.At(row, column);
                const bool line_glyph = code >= kLineGlyphsFirst && code <= kLineGlyphsLast;
                const auto glyph = static_cast<std::size_t>(code) * kCellHeight;
                for (int y = 0; y < kCellHeight; ++y) {
                    const unsigned dots = font[glyph + static_cast<std::size_t>(y)];
                    set_row(row, column, y, dots << 1 | (line_glyph ? dots & 1 : 0));
                }
            }
        }
    }
    if (cursor == Cursor::Shown) {
        for (int y = kCursorFirstRow; y <= kCursorLastRow; ++y) {
            set_row(console.CursorRow(), console.CursorColumn(), y, 0x1FF);
        }
    }
}

}  // namespace

DisplayStamp StampOf(const Display& display, Cursor cursor)
{
    const bool graphics = display.mode == VideoMode::Graphics && display.memory != nullptr;
    return {
        .mode = display.mode,
        .memory = graphics ? display.memory : nullptr,
        .memory_writes = graphics ? display.memory->writes : 0,
        .console_changes = display.console != nullptr ? display.console->Changes() : 0,
        .font = display.font.data(),
        // The graphics mode has no cursor, and its blink changes nothing there.
        .cursor = graphics ? Cursor::Shown : cursor,
    };
}

std::array<DacColour, 256> DefaultDac()
{
    std::array<DacColour, 256> dac{};
    for (int r = 0; r < 64; ++r) {
        auto component = [r](int major_bit, int minor_bit) {
            return static_cast<std::uint8_t>(((r >> major_bit) & 1) * 0x2A +
                                             ((r >> minor_bit) & 1) * 0x15);
        };
        dac[static_cast<std::size_t>(r)] = {component(2, 5), component(1, 4), component(0, 3)};
    }
    return dac;
}

std::array<DacColour, 16> ShownColours(const Display& display)
{
    std::array<DacColour, 16> shown{};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = display.dac[kShownRegisters[i]];
    }
    return shown;
}

void RenderIndices(const Display& display, Cursor cursor, IndexImage& image)
{
    if (display.mode == VideoMode::Graphics && display.memory != nullptr) {
        RenderGraphics(*display.memory, image);
    } else if (display.console != nullptr) {
        RenderText(*display.console, display.font, cursor, image);
    }
}

std::optional<IndexRows> ChangedRows(const IndexImage& before, const IndexImage& after)
{
    if (before.width != after.width || before.height != after.height) {
        return std::nullopt;
    }
    const auto width = static_cast<std::size_t>(after.width);
    auto row_differs = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        return std::memcmp(before.pixels.data() + at, after.pixels.data() + at, width) != 0;
    };
    IndexRows rows{0, after.height};
    while (rows.first < rows.last && !row_differs(rows.first)) {
        ++rows.first;
    }
    while (rows.last > rows.first && !row_differs(rows.last - 1)) {
        --rows.last;
    }
    return rows;
}

std::uint64_t HashIndices(std::span<const std::uint8_t> pixels)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t p : pixels) {
        hash = (hash ^ p) * 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace platform
