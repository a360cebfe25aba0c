#pragma once

// The text screen of the 80x25 mode, written by the DOS print service as a teletype writes:
// CR returns to column 0, LF moves down a line (scrolling at the bottom), every other byte is a
// character at the cursor, which then moves on and wraps at column 80.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

class Console {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    Console() { Clear(); }

    void Clear();
    void Write(std::string_view text);

    std::uint8_t At(int row, int column) const
    {
        return cells_[static_cast<std::size_t>(row * kColumns + column)];
    }
    int CursorRow() const { return cursor_row_; }
    int CursorColumn() const { return cursor_column_; }
    // Counts the changes, so that a backend can tell an unchanged screen.
    std::uint64_t Changes() const { return changes_; }

private:
    void NewLine();

    std::array<std::uint8_t, kColumns * kRows> cells_{};
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace platform
