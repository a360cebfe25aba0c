#include "platform/pc/console.h"

#include <algorithm>

namespace platform {

void Console::Clear()
{
    cells_.fill(' ');
    cursor_row_ = 0;
    cursor_column_ = 0;
    ++changes_;
}

void Console::NewLine()
{
    if (cursor_row_ + 1 < kRows) {
        ++cursor_row_;
        return;
    }
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), ' ');
}

void Console::Write(std::string_view text)
{
    for (const char c : text) {
        if (c == '\r') {
            cursor_column_ = 0;
        } else if (c == '\n') {
            NewLine();
        } else {
            cells_[static_cast<std::size_t>(cursor_row_ * kColumns + cursor_column_)] =
                static_cast<std::uint8_t>(c);
            if (++cursor_column_ == kColumns) {
                cursor_column_ = 0;
                NewLine();
            }
        }
    }
    ++changes_;
}

}  // namespace platform
