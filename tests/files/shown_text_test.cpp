/*
 * Checks that Shown turns bytes unfit for a terminal into \x escapes, passes valid UTF-8 through,
 * and shortens long texts with a note of their full size.
 */
#include "files/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, EscapesWhatATerminalWouldActOnAndKeepsUtf8)
{
    // C1 controls are escaped although their UTF-8 is well formed: c2 9b encodes U+009B. Malformed
    // sequences are escaped byte by byte.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain words", "plain words"},
        {"\x1b[2J", "\\x1b[2J"},
        {"tab\tand\nnewline", "tab\\x09and\\x0anewline"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"C1 CSI \xc2\x9b", "C1 CSI \\xc2\\x9b"},
        {"lone \xff and cut \xe2\x82", "lone \\xff and cut \\xe2\\x82"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80",
         "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
        {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::Shown(c.text), c.shown) << c.shown;
    }
}

TEST(ShownText, CutsALongTextAtACharactersStart)
{
    const std::string ascii(130'000, 'k');
    EXPECT_EQ(files::Shown(ascii), std::string(200, 'k') + "... (130000 bytes)");
    // A euro sign (3 bytes) across the 200th byte goes whole to the part cut off.
    const std::string split = std::string(199, 'a') + "\xe2\x82\xac" + "tail";
    // The text has 199 + 3 + 4 = 206 bytes. A cut at 200 would keep one byte of the euro sign, so
    // it falls back to 199.
    EXPECT_EQ(files::Shown(split), std::string(199, 'a') + "... (206 bytes)");
}

}  // namespace
