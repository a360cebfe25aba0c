#include <gtest/gtest.h>

#include <png.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "files/utf8_path.h"
#include "packer/articles_source.h"
#include "packer/font_source.h"
#include "packer/masthead_source.h"
#include "packer/menu_source.h"
#include "packer/palettes_source.h"
#include "packer/pictures_source.h"
#include "pcx/pcx.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

using packer::Diagnostics;
using packer::SourceFile;

std::string Errors(const Diagnostics& diagnostics)
{
    std::string text;
    for (const auto& d : diagnostics.All()) {
        text += packer::Format(d) + "\n";
    }
    return text;
}

std::string Palette(const std::string& name, const std::string& colour = "8 10 24")
{
    std::string text = "palette " + name + "\n";
    for (int i = 0; i < 16; ++i) {
        text += colour + "\n";
    }
    return text;
}

std::string WhiteTextPalette(const std::string& name)
{
    std::string text = "palette " + name + "\n";
    for (int i = 0; i < 16; ++i) {
        text += i >= 12 && i <= 13 ? "63 63 63\n" : "1 2 3  # colour\n";
    }
    return text;
}

std::string AllPalettes()
{
    return Palette("WorkPalette") + WhiteTextPalette("MenuPalette") +
           WhiteTextPalette("ArticlePalette") + Palette("VeilPalette") +
           Palette("BlackPalette", "0 0 0") + Palette("EndPalette", "63 0 0");
}

TEST(Palettes, AreReadWithTheirNames)
{
    Diagnostics diagnostics;
    const auto palettes = packer::ParsePalettes({"palettes.txt", AllPalettes()}, diagnostics);
    ASSERT_TRUE(palettes) << Errors(diagnostics);
    EXPECT_EQ(palettes->end[0], 63);
    EXPECT_EQ(palettes->menu[36], 63);
    EXPECT_EQ(palettes->menu[3 * 15], 1);
}

TEST(Palettes, RefuseWhatTheReaderCannotShowWithTheLineAndColumn)
{
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {AllPalettes() + "", ""},
        {Palette("WorkPalette", "8 64 24"),
         "palettes.txt:2:3: error: a colour component is 0 to 63"},
        {Palette("WorkPalette", "8 10"), "palettes.txt:2:1: error: a colour is three numbers"},
        {"palette Nonsense\n", "palettes.txt:1:9: error: unknown palette 'Nonsense'"},
        {"8 10 24\n", "palettes.txt:1:1: error: colours must follow a `palette NAME` line"},
        {AllPalettes() + Palette("EndPalette"), "error: palette EndPalette is given twice"},
        {"palette WorkPalette\n1 1 1\n",
         "palettes.txt:1: error: a palette has 16 colours; this one has 1"},
        {Palette("WorkPalette"), "palettes.txt: error: palette MenuPalette is missing"},
    };
    for (const Case& c : cases) {
        Diagnostics diagnostics;
        packer::ParsePalettes({"palettes.txt", c.text}, diagnostics);
        if (c.error.empty()) {
            EXPECT_FALSE(diagnostics.HasErrors()) << Errors(diagnostics);
        } else {
            EXPECT_NE(Errors(diagnostics).find(c.error), std::string::npos)
                << "expected: " << c.error << "\ngot: " << Errors(diagnostics);
        }
    }
}

TEST(Palettes, InsistOnFullWhiteInEachComponentOfBothTextColours)
{
    // Entries 12 and 13 are lines 13 and 14 of a palette's block; each of their six components
    // in turn is one short of full.
    for (int component = 0; component < 6; ++component) {
        std::string text_palette;
        for (const char* name : {"MenuPalette", "ArticlePalette"}) {
            text_palette += std::string("palette ") + name + "\n";
            for (int entry = 0; entry < 16; ++entry) {
                std::array<int, 3> rgb = {3, 4, 5};
                if (entry == 12 || entry == 13) {
                    rgb = {63, 63, 63};
                    if (entry == 12 + component / 3) {
                        rgb[static_cast<std::size_t>(component % 3)] = 62;
                    }
                }
                text_palette += std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                                std::to_string(rgb[2]) + "\n";
            }
        }
        Diagnostics diagnostics;
        packer::ParsePalettes(
            {"palettes.txt", Palette("WorkPalette") + text_palette + Palette("VeilPalette") +
                                 Palette("BlackPalette", "0 0 0") +
                                 Palette("EndPalette", "63 0 0")},
            diagnostics);
        EXPECT_NE(Errors(diagnostics).find("colours 12 and 13 of MenuPalette must be 63 63 63"),
                  std::string::npos)
            << "component " << 36 + component << " at 62\n"
            << Errors(diagnostics);
    }
}

std::string Masthead(const std::string& changed_line = "", const std::string& instead = "")
{
    std::string text =
        "# a masthead\nmagazine: Tideline\nnumber: 9\ntitle: Spring\nprompt: TIDELINE 9\n"
        "farewell: Bye!\n";
    for (int i = 0; i < issue::kHeadings; ++i) {
        text += "heading: Heading " + std::to_string(i) + "\n";
    }
    text += "package: tideline-9\nsummary: a magazine\ndescription: A magazine; the ninth.\n";
    if (!changed_line.empty()) {
        const std::size_t at = text.find(changed_line);
        text.replace(at, changed_line.size(), instead);
    }
    return text;
}

TEST(Masthead, NamesTheIssueItsWindowAndItsPackage)
{
    Diagnostics diagnostics;
    const auto masthead = packer::ParseMasthead({"masthead.txt", Masthead()}, diagnostics);
    ASSERT_TRUE(masthead) << Errors(diagnostics);
    EXPECT_EQ(masthead->Name(), "Tideline 9: Spring");
    EXPECT_EQ(masthead->About(), "issue 9 of the disk magazine Tideline");
    EXPECT_EQ(masthead->prompt, "TIDELINE 9");
    EXPECT_EQ(masthead->headings[9], "Heading 9");
    EXPECT_EQ(masthead->description, "A magazine; the ninth.");
}

TEST(Masthead, RefusesWhatTheReaderOrThePackageCannotTakeWithTheLineAndColumn)
{
    const std::pair<std::string, std::string> cases[] = {
        {Masthead("farewell: Bye!\n"), "masthead.txt: error: farewell is missing"},
        {Masthead("number: 9", "number: 9\nnumber: 10"),
         "masthead.txt:4:1: error: number is given twice"},
        {Masthead("heading: Heading 9\n"),
         "masthead.txt: error: the menu has ten headings; this file has 9"},
        {Masthead("heading: Heading 9", "heading: Heading 9\nheading: Eleven"),
         "masthead.txt:17:1: error: more than ten headings"},
        {Masthead("heading: Heading 3", "heading: A heading twenty-one!"),
         "masthead.txt:10:30: error: heading has at most 20 characters; this one has 21"},
        {Masthead("prompt: TIDELINE 9", "prompt: TIDELINE \xC3\xA9"),
         "masthead.txt:5:18: error: prompt is printable ASCII only"},
        {Masthead("title: Spring", "title:   "), "masthead.txt:4:7: error: title is empty"},
        {Masthead("package: tideline-9", "package: Tideline"),
         "masthead.txt:17:10: error: a package's name is lower-case letters"},
        {Masthead("magazine: Tideline", "magazin: Tideline"),
         "masthead.txt:2:1: error: unknown key 'magazin'; did you mean magazine?"},
        {Masthead("magazine: Tideline", "Tideline"),
         "masthead.txt:2:1: error: expected `KEY: value`"},
        {Masthead("package: tideline-9", "pictures: drawn"),
         "masthead.txt:17:11: error: pictures is `painted`"},
    };
    for (const auto& [text, error] : cases) {
        Diagnostics diagnostics;
        EXPECT_FALSE(packer::ParseMasthead({"masthead.txt", text}, diagnostics));
        EXPECT_NE(Errors(diagnostics).find(error), std::string::npos)
            << "expected: " << error << "\ngot: " << Errors(diagnostics);
    }
}

std::string Titles(int count, const std::string& odd_one = "")
{
    std::string text = "# titles\n";
    for (int i = 0; i < count; ++i) {
        text += (i == 7 && !odd_one.empty()) ? odd_one + "\n" : "Title " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(Titles, GoIntoTheMenuTableAtTheLayoutsPositions)
{
    Diagnostics diagnostics;
    const auto table = packer::ParseTitles({"titles.txt", Titles(35)}, diagnostics);
    ASSERT_TRUE(table) << Errors(diagnostics);
    EXPECT_EQ((*table)[0].position, 8005);
    EXPECT_EQ((*table)[10].position, 9288);
    EXPECT_EQ((*table)[44].position, 27257);
    EXPECT_EQ((*table)[22].position, (100 + 16 * 1) * 80 + 33) << "article 12 tops the middle";
    EXPECT_EQ(std::string((*table)[9].label.begin(), (*table)[9].label.end()), std::string(20, ' '))
        << "a heading's words are the masthead's";
    std::array<std::string, issue::kHeadings> headings;
    headings[9] = "Tideline";
    auto with_headings = *table;
    packer::PutHeadings(headings, with_headings);
    EXPECT_EQ(std::string(with_headings[9].label.begin(), with_headings[9].label.end()),
              "Tideline            ");
    EXPECT_EQ(with_headings[9].position, (*table)[9].position);
    EXPECT_EQ(std::string((*table)[17].label.begin(), (*table)[17].label.end()),
              "Title 7             ");
}

TEST(Titles, RefuseWhatDoesNotFitALabel)
{
    const std::pair<std::string, std::string> cases[] = {
        {Titles(35, "A title of twenty-one"), "titles.txt:9:21: error: a title has at most 20"},
        {Titles(35, "Caf\xC3\xA9"), "titles.txt:9:4: error: a title is printable ASCII only"},
        {Titles(34), "titles.txt: error: the issue has 35 titles"},
        {Titles(36), "this file has 36"},
    };
    for (const auto& [text, error] : cases) {
        Diagnostics diagnostics;
        EXPECT_FALSE(packer::ParseTitles({"titles.txt", text}, diagnostics));
        EXPECT_NE(Errors(diagnostics).find(error), std::string::npos) << Errors(diagnostics);
    }
}

TEST(Articles, BecomeCodePageBytesWithCrLfAndATerminator)
{
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;  // with the terminator
    };
    const Case cases[] = {
        {"lines end with CR LF", "ab\ncd\n", "ab\r\ncd\r\n"},
        {"a last line without a line end", "ab\ncd", "ab\r\ncd"},
        {"CR LF and a lone CR are line ends too", "a\r\nb\rc\n", "a\r\nb\r\nc\r\n"},
        {"box and block graphics", "\xE2\x94\x8C\xE2\x94\x80\xE2\x96\x88\n", "\xDA\xC4\xDB\r\n"},
        {"accents, Greek and guillemets", "\xC3\xA1\xC2\xAB\xCE\xB1\n", "\xA0\xAE\xE0\r\n"},
        {"an empty text is its terminator", "", ""},
    };
    for (const Case& c : cases) {
        Diagnostics diagnostics;
        const auto bytes = packer::ConvertArticle({"articles/00-x.txt", c.text}, diagnostics);
        ASSERT_TRUE(bytes) << c.what << "\n" << Errors(diagnostics);
        std::string expected = c.bytes;
        expected.push_back('\0');
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), expected) << c.what;
    }
}

TEST(Articles, RefuseWhatTheReaderCannotShowAndWarnOfLongLines)
{
    struct Case {
        std::string text;
        std::string message;
        bool error;
    };
    const Case cases[] = {
        {"ok\nsnow\xE2\x98\x83man\n",
         "articles/00-x.txt:2:5: error: character \u2603 U+2603 is not in code page 437", true},
        {"a\tb\n", "articles/00-x.txt:1:2: error: a tab", true},
        {"\xE2\x99\xAA\n", "articles/00-x.txt:1:1: error: character U+266A is byte 0x0D", true},
        {"ab\xFF\n", "articles/00-x.txt:1:3: error: the text is not UTF-8", true},
        {std::string(65'533, 'x') + "\n",
         "articles/00-x.txt:1: error: the text passes 65,535 bytes with its terminator on this "
         "line; it has 65536",
         true},
        {std::string(65'532, 'x') + "\n", "", false},
        {std::string(4'080, '\n'), "articles/00-x.txt:4080: error: this line end begins page 256",
         true},
        {std::string(4'079, '\n'), "", false},
        {std::string(81, 'x') + "\n", "articles/00-x.txt:1:81: warning: a line of 81 characters",
         false},
    };
    for (const Case& c : cases) {
        Diagnostics diagnostics;
        const auto bytes = packer::ConvertArticle({"articles/00-x.txt", c.text}, diagnostics);
        EXPECT_EQ(!bytes, c.error) << c.message << "\n" << Errors(diagnostics);
        if (!c.message.empty()) {
            EXPECT_NE(Errors(diagnostics).find(c.message), std::string::npos)
                << Errors(diagnostics);
        }
    }
}

std::string Glyph(int code, const std::string& row = "..#.....", int rows = 16)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string text = std::string("0x") + kHex[code >> 4] + kHex[code & 15] + " glyph\n";
    for (int r = 0; r < rows; ++r) {
        text += row + "\n";
    }
    return text + "\n";
}

std::string Font(int skip = -1, int twice = -1)
{
    std::string text = "# a font\n";
    for (int code = 0; code < 256; ++code) {
        if (code != skip) {
            text += Glyph(code);
        }
        if (code == twice) {
            text += Glyph(code);
        }
    }
    return text;
}

TEST(Font, IsPackedRowByRowWithBitSevenLeftmost)
{
    Diagnostics diagnostics;
    const auto font = packer::ParseFont({"font.txt", Font()}, diagnostics);
    ASSERT_TRUE(font) << Errors(diagnostics);
    EXPECT_EQ((*font)[0], 0x20);
    EXPECT_EQ((*font)[4095], 0x20);
}

TEST(Font, RefusesAMissingDoubledOrMisshapenGlyphWithItsLine)
{
    std::string misshapen = Font();
    misshapen.replace(misshapen.find("..#....."), 8, "..#......");
    std::string short_glyph = Font(65);
    short_glyph += Glyph(65, "........", 15);
    const std::pair<std::string, std::string> cases[] = {
        {Font(65), "error: glyph 0x41 is missing; it belongs before this one"},
        {Font(255), "font.txt: error: glyph 0xFF is missing\n"},
        {Font(-1, 66), "error: glyph 0x42 is given twice (first on line"},
        {misshapen, "font.txt:3:9: error: a glyph row is 8 characters"},
        {short_glyph, "error: glyph 0x41 has 15 rows; a glyph has 16"},
        {Font() + "0x4G\n", "error: expected a glyph's header"},
    };
    for (const auto& [text, error] : cases) {
        Diagnostics diagnostics;
        EXPECT_FALSE(packer::ParseFont({"font.txt", text}, diagnostics));
        EXPECT_NE(Errors(diagnostics).find(error), std::string::npos) << Errors(diagnostics);
    }
}

// Found by fuzzing the issue's sources: the header's two hex digits were read as a signed
// number, so "0x-3" named glyph -3 and the font was written before its first byte.
TEST(FuzzRegression, GlyphHeadersTakeNoSign)
{
    for (const char* header : {"0x-3\n", "0x+3\n", "0x-F name\n"}) {
        SCOPED_TRACE(header);
        Diagnostics diagnostics;
        EXPECT_FALSE(packer::ParseFont({"font.txt", header + Font()}, diagnostics));
        EXPECT_NE(Errors(diagnostics).find("font.txt:1:1: error: expected a glyph's header"),
                  std::string::npos)
            << Errors(diagnostics);
    }
}

// The inputs the issue sources' fuzzer found, kept in fuzz/regressions/issue_sources/ (their
// first byte picks the reader, as fuzz/issue_readers.h orders them), each with the error it must
// give now.
TEST(FuzzRegression, EveryKeptIssueSourceGivesItsError)
{
    struct Kept {
        const char* file;
        const char* error;
    };
    const Kept kKept[] = {
        {"glyph-header-with-a-sign", "font.txt:1:1: error: expected a glyph's header"},
    };
    const std::filesystem::path folder =
        std::filesystem::path(MAG_FUZZ_REGRESSIONS_DIR) / "issue_sources";
    std::set<std::string> listed;
    for (const Kept& kept : kKept) {
        listed.insert(kept.file);
        const std::string bytes = testing_support::ReadFile(folder / kept.file);
        ASSERT_FALSE(bytes.empty()) << kept.file;
        constexpr char kFontReader = 2;
        ASSERT_EQ(bytes[0], kFontReader) << kept.file << " is for another reader";
        Diagnostics diagnostics;
        EXPECT_FALSE(packer::ParseFont({"font.txt", bytes.substr(1)}, diagnostics));
        EXPECT_NE(Errors(diagnostics).find(kept.error), std::string::npos) << kept.file << "\n"
                                                                           << Errors(diagnostics);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(listed.contains(entry.path().filename().string()))
            << entry.path() << " is kept without the result it must give";
    }
}

// A paletted PNG, as paint programs save 16-colour pictures.
void WritePalettedPng(const std::filesystem::path& path, const std::vector<std::uint8_t>& indices,
                      const issue::Palette& palette)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 640;
    image.height = 480;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    const auto colours =
        testing_support::ShownRgb({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, palette);
    ASSERT_NE(png_image_write_to_file(&image, files::Utf8Of(path).c_str(), 0, indices.data(), 0,
                                      colours.data()),
              0)
        << image.message;
}

TEST(Pictures, FromAPngTakeThePaletteIndexOfEachColour)
{
    Diagnostics diagnostics;
    const std::string sample = testing_support::ReadFile(MAG_SAMPLE_ISSUE_DIR "/palettes.txt");
    const auto palettes = packer::ParsePalettes({"palettes.txt", sample}, diagnostics);
    ASSERT_TRUE(palettes) << Errors(diagnostics);
    // Our own palette shows colour 15, the background's white, under 8 and 10 to 14 as well.
    issue::Palette white_twice = palettes->menu;
    std::fill_n(white_twice.begin() + 45, 3, 63);
    struct Case {
        const char* what;
        packer::PictureRole role;
        std::vector<std::uint8_t> indices;
        issue::Palette drawn_with;
        issue::Palette packed_with;
        bool paletted;
        std::function<void(std::vector<std::uint8_t>&)> change_rgb;
        std::string error;  // empty: the indices come back as they were drawn
    };
    const auto background = testing_support::SampleBackground();
    const auto end = testing_support::SampleEndPicture();
    const Case cases[] = {
        {"an RGB background",
         packer::PictureRole::Background,
         background,
         palettes->menu,
         palettes->menu,
         false,
         {},
         ""},
        {"a paletted end picture",
         packer::PictureRole::End,
         end,
         palettes->end,
         palettes->end,
         true,
         {},
         ""},
        {"white shown as 10 and 15 is the background's 15",
         packer::PictureRole::Background,
         background,
         white_twice,
         white_twice,
         false,
         {},
         ""},
        {"a colour of no palette entry", packer::PictureRole::Background, background,
         palettes->menu, palettes->menu, false,
         [](std::vector<std::uint8_t>& rgb) {
             const std::size_t at = (7 * 640 + 5) * 3;
             rgb[at] = 0x12, rgb[at + 1] = 0x34, rgb[at + 2] = 0x56;
         },
         "background.png: error: colour #123456 at x 5, y 7 is none of the 16 colours of "
         "MenuPalette"},
        {"an end picture in the menu's colours",
         packer::PictureRole::End,
         background,
         palettes->menu,
         palettes->end,
         false,
         {},
         "is none of the 16 colours of EndPalette"},
    };
    const auto folder = testing_support::TestFolder("png-pictures");
    for (const Case& c : cases) {
        const auto path = folder / "background.png";
        if (c.paletted) {
            WritePalettedPng(path, c.indices, c.drawn_with);
        } else {
            auto rgb = testing_support::ShownRgb(c.indices, c.drawn_with);
            if (c.change_rgb) {
                c.change_rgb(rgb);
            }
            testing_support::WritePng(path, 640, 480, rgb);
        }
        Diagnostics found;
        const auto stored =
            packer::PackPicture(path, "background.png", c.role, &c.packed_with, found);
        if (!c.error.empty()) {
            EXPECT_FALSE(stored) << c.what;
            EXPECT_NE(Errors(found).find(c.error), std::string::npos) << c.what << "\n"
                                                                      << Errors(found);
            continue;
        }
        ASSERT_TRUE(stored) << c.what << "\n" << Errors(found);
        std::string error;
        const auto image = pcx::Read(*stored, error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->pixels, c.indices) << c.what;
    }
}

}  // namespace
