#include "platform/pc/code_page_437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage437, GivesEachByteAsTheCharacterItsGlyphShows)
{
    struct Case {
        std::string bytes;
        const char* utf8;
        const char* what;
    };
    const Case kCases[] = {
        {"A z~", "A z~", "ASCII as it stands"},
        {"\x82\x9C\xA4", "é£ñ", "letters and the pound"},
        {"\xB0\xB1\xB2\xDB\xDC", "░▒▓█▄", "shades and blocks"},
        {"\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝", "double box lines"},
        {"\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘", "single box lines"},
        {"\xE0\xE1\xE3\xF8", "αßπ°", "Greek and signs"},
        {"\x01\x03\x18\x7F", "☺♥↑⌂", "the symbols of the control bytes"},
        {std::string(1, '\0') + "\xFF", " \u00A0", "nothing drawn, and the no-break space"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(platform::Utf8Of437(c.bytes), c.utf8) << c.what;
    }
}

}  // namespace
