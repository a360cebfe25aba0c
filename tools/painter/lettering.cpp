#include "painter/lettering.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace painter {
namespace {

struct Glyph {
    char code = ' ';
    std::array<std::string_view, kLetterRows> rows{};
};

// Strokes two cells thick, so that even the small cells of a subtitle keep the letters open.
constexpr std::array kGlyphs = {
    Glyph{'V',
          {"##...##", "##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###..",
           "...#..."}},
    Glyph{'O',
          {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           ".#####."}},
    Glyph{'R',
          {"######.", "##...##", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##",
           "##...##"}},
    Glyph{'M',
          {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##", "##...##",
           "##...##"}},
    Glyph{'B',
          {"######.", "##...##", "##...##", "##...##", "######.", "##...##", "##...##", "##...##",
           "######."}},
    Glyph{'E',
          {"#######", "##.....", "##.....", "##.....", "######.", "##.....", "##.....", "##.....",
           "#######"}},
    Glyph{'L',
          {"##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....",
           "#######"}},
    Glyph{'U',
          {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           ".#####."}},
    Glyph{'N',
          {"##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##", "##...##",
           "##...##"}},
    Glyph{'3',
          {".#####.", "##...##", ".....##", ".....##", "..####.", ".....##", ".....##", "##...##",
           ".#####."}},
};

const Glyph* Find(char code)
{
    const auto* found = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                                     [code](const Glyph& g) { return g.code == code; });
    return found == kGlyphs.end() ? nullptr : found;
}

bool Filled(const Glyph& glyph, int column, int row)
{
    if (column < 0 || column >= kLetterCells || row < 0 || row >= kLetterRows) {
        return false;
    }
    return glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
}

// Whether the point (u, v) of a cell, each 0 to 1, lies in the corner triangle that points to
// (dx, dy), its legs half a cell long.
bool InCorner(double u, double v, int dx, int dy)
{
    const double across = dx < 0 ? u : 1 - u;
    const double down = dy < 0 ? v : 1 - v;
    return across + down < 0.5;
}

// A filled cell loses a corner that sticks out into empty space, and an empty cell gains the
// corner between two filled neighbours, so that steps of one cell read as 45-degree slopes.
bool Covered(const Glyph& glyph, int column, int row, double u, double v)
{
    const bool filled = Filled(glyph, column, row);
    for (const int dx : {-1, 1}) {
        for (const int dy : {-1, 1}) {
            if (!InCorner(u, v, dx, dy)) {
                continue;
            }
            const bool side = Filled(glyph, column + dx, row);
            const bool above_or_below = Filled(glyph, column, row + dy);
            const bool diagonal = Filled(glyph, column + dx, row + dy);
            if (filled && !side && !above_or_below && !diagonal) {
                return false;
            }
            if (!filled && side && above_or_below) {
                return true;
            }
        }
    }
    return filled;
}

}  // namespace

int LettersWidth(std::string_view text, int cell)
{
    const int count = static_cast<int>(text.size());
    return count == 0 ? 0 : (count * (kLetterCells + 1) - 1) * cell;
}

Mask Letters(std::string_view text, Point origin, int cell)
{
    Mask mask;
    // A character without a glyph stays an empty place, as the space does.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = Find(text[i]);
        if (glyph == nullptr) {
            continue;
        }
        const int left = static_cast<int>(std::lround(origin.x)) +
                         static_cast<int>(i) * (kLetterCells + 1) * cell;
        const int top = static_cast<int>(std::lround(origin.y));
        for (int y = 0; y < kLetterRows * cell; ++y) {
            for (int x = 0; x < kLetterCells * cell; ++x) {
                const double u = (x % cell + 0.5) / cell;
                const double v = (y % cell + 0.5) / cell;
                if (Covered(*glyph, x / cell, y / cell, u, v)) {
                    mask.Set(left + x, top + y);
                }
            }
        }
    }
    return mask;
}

}  // namespace painter
