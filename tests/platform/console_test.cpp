#include <gtest/gtest.h>

#include <string>

#include "platform/pc/console.h"

namespace {

std::string Row(const platform::Console& console, int row)
{
    std::string text;
    for (int column = 0; column < platform::Console::kColumns; ++column) {
        text += static_cast<char>(console.At(row, column));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Console, WritesLikeATeletype)
{
    platform::Console console;
    console.Write("\nVOR\r\n\nab\rX\n\r -> 2x0?");
    EXPECT_EQ(Row(console, 0), "");
    EXPECT_EQ(Row(console, 1), "VOR");
    EXPECT_EQ(Row(console, 3), "Xb") << "CR returns to column 0 without a new line";
    EXPECT_EQ(Row(console, 4), " -> 2x0?");
    EXPECT_EQ(console.CursorRow(), 4);
    EXPECT_EQ(console.CursorColumn(), 8) << "the cursor waits behind the prompt";
}

TEST(Console, WrapsAtColumnEightyAndScrollsAtTheBottom)
{
    platform::Console console;
    console.Write(std::string(81, 'a'));
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
    console.Clear();
    for (int line = 0; line < 30; ++line) {
        console.Write("line " + std::to_string(line) + "\r\n");
    }
    EXPECT_EQ(Row(console, 0), "line 6");
    EXPECT_EQ(Row(console, 23), "line 29");
    EXPECT_EQ(console.CursorRow(), 24);
}

}  // namespace
