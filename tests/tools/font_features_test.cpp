// The issue's font keeps the features the reader's screens rely on: metrics that line text up,
// gaps between characters, and line graphics that join across cells.

#include <gtest/gtest.h>

#include <string_view>

#include "issue/issue.h"

namespace {

std::uint8_t Row(int code, int row)
{
    return issue::Font()[static_cast<std::size_t>(code * 16 + row)];
}

// The first and last rows with ink, or -1 for an empty glyph.
std::pair<int, int> InkRows(int code)
{
    int first = -1, last = -1;
    for (int row = 0; row < 16; ++row) {
        if (Row(code, row) != 0) {
            first = first < 0 ? row : first;
            last = row;
        }
    }
    return {first, last};
}

TEST(Font, HasTheMetricsOfItsLettersAndDigits)
{
    struct Case {
        std::string_view glyphs;
        int first_row;
        int last_row;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 2, 10},  // capitals and digits on the baseline
        {"Q", 2, 11},                                    // the tail of Q below it
        {"acemnorsuvwxz", 5, 10},                        // lower case at the x-height
        {"bdhkl", 2, 10},                                // ascenders
        {"gpqy", 5, 12},                                 // descenders
    };
    for (const Case& c : cases) {
        for (const char glyph : c.glyphs) {
            EXPECT_EQ(InkRows(glyph), std::make_pair(c.first_row, c.last_row)) << glyph;
        }
    }
    EXPECT_EQ(InkRows('_'), std::make_pair(12, 12));
    EXPECT_EQ(Row('_', 12), 0xFF);
    for (const int empty : {0x00, 0x20, 0xFF}) {
        EXPECT_EQ(InkRows(empty).first, -1) << "glyph " << empty;
    }
}

TEST(Font, KeepsRowsThirteenToFifteenAndColumnZeroClearInText)
{
    constexpr std::string_view kWide = "*+-_MTVWXYZmvw";
    for (int code = 0x20; code <= 0x7E; ++code) {
        std::uint8_t column0 = 0;
        for (int row = 0; row < 16; ++row) {
            if (row >= 13) {
                EXPECT_EQ(Row(code, row), 0) << "glyph '" << char(code) << "' row " << row;
            }
            column0 |= Row(code, row) & 0x80;
        }
        if (kWide.find(static_cast<char>(code)) == std::string_view::npos) {
            EXPECT_EQ(column0, 0) << "glyph '" << char(code) << "' reaches column 0";
        }
    }
}

TEST(Font, DrawsTheExampleLettersAsGiven)
{
    const std::uint8_t a[16] = {0x00, 0x00, 0x08, 0x1C, 0x36, 0x63, 0x63, 0x7F,
                                0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(Row('A', row), a[row]) << "A, row " << row;
        const bool bar = (row >= 2 && row <= 5) || (row >= 7 && row <= 10);
        EXPECT_EQ(Row('|', row), bar ? 0x18 : 0x00) << "the broken bar, row " << row;
    }
}

TEST(Font, FillsTheCellWithBlocks)
{
    struct Case {
        int code;
        std::uint8_t top;     // rows 0 to 6
        std::uint8_t bottom;  // rows 7 to 15
    };
    const Case cases[] = {
        {0xDB, 0xFF, 0xFF}, {0xDF, 0xFF, 0x00}, {0xDC, 0x00, 0xFF},
        {0xDD, 0xF0, 0xF0}, {0xDE, 0x0F, 0x0F},
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 16; ++row) {
            EXPECT_EQ(Row(c.code, row), row < 7 ? c.top : c.bottom)
                << "glyph " << c.code << " row " << row;
        }
    }
}

// A line glyph's arms: which edges of the cell it reaches, and with which stroke.
struct Arms {
    int code;
    int up, down, left, right;  // 0 none, 1 single, 2 double
};

// Single vertical lines run in columns 3 and 4, double ones in 2, 3, 5 and 6; single
// horizontal lines along row 7, double ones along rows 5 and 7.
constexpr std::uint8_t kVertical[3] = {0x00, 0x18, 0x36};
constexpr std::uint16_t kHorizontal[3] = {0, 1 << 7, (1 << 5) | (1 << 7)};

TEST(Font, JoinsLineGraphicsAtTheEdgesOfTheCell)
{
    const Arms cases[] = {
        {0xB3, 1, 1, 0, 0}, {0xC4, 0, 0, 1, 1}, {0xDA, 0, 1, 0, 1}, {0xBF, 0, 1, 1, 0},
        {0xC0, 1, 0, 0, 1}, {0xD9, 1, 0, 1, 0}, {0xC3, 1, 1, 0, 1}, {0xB4, 1, 1, 1, 0},
        {0xC2, 0, 1, 1, 1}, {0xC1, 1, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xBA, 2, 2, 0, 0},
        {0xCD, 0, 0, 2, 2}, {0xC9, 0, 2, 0, 2}, {0xBB, 0, 2, 2, 0}, {0xC8, 2, 0, 0, 2},
        {0xBC, 2, 0, 2, 0}, {0xCC, 2, 2, 0, 2}, {0xB9, 2, 2, 2, 0}, {0xCB, 0, 2, 2, 2},
        {0xCA, 2, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
        {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
        {0xD8, 1, 1, 2, 2}, {0xD7, 2, 2, 1, 1},
    };
    for (const Arms& c : cases) {
        EXPECT_EQ(Row(c.code, 0), kVertical[c.up]) << "glyph " << c.code << ", top edge";
        EXPECT_EQ(Row(c.code, 15), kVertical[c.down]) << "glyph " << c.code << ", bottom edge";
        std::uint16_t left = 0, right = 0;
        for (int row = 0; row < 16; ++row) {
            left |= static_cast<std::uint16_t>(((Row(c.code, row) >> 7) & 1) << row);
            right |= static_cast<std::uint16_t>((Row(c.code, row) & 1) << row);
        }
        EXPECT_EQ(left, kHorizontal[c.left]) << "glyph " << c.code << ", left edge";
        EXPECT_EQ(right, kHorizontal[c.right]) << "glyph " << c.code << ", right edge";
    }
}

}  // namespace
