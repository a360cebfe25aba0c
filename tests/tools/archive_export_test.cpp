// `mag-pack export`: the archive edition, its text against the reader's, its pages against an
// HTML validator; and the code page's text and the web font it rests on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/utf8_path.h"
#include "issue/issue.h"
#include "packer/articles_source.h"
#include "packer/cp437.h"
#include "packer/html_text.h"
#include "packer/web_font.h"
#include "platform/pc/code_page_437.h"
#include "reader/viewer.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

TEST(CodePage, TextBecomesUtf8AndTheConverterTakesEveryByteBack)
{
    struct Case {
        std::uint8_t byte;
        const char* utf8;
    };
    // Written out from the code page's chart, apart from the table the code keeps.
    const Case cases[] = {
        {0x41, "A"},      {0x01, "\u263A"}, {0x0A, "\u25D9"}, {0x7F, "\u2302"}, {0x82, "\u00E9"},
        {0x9C, "\u00A3"}, {0xB0, "\u2591"}, {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
        {0xE1, "\u00DF"}, {0xE4, "\u03A3"}, {0xFB, "\u221A"}, {0xFF, "\u00A0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8Of437(std::array{c.byte}), c.utf8) << int{c.byte};
    }

    // Every byte a text can hold (all but the terminator and the CR of a line end), through
    // UTF-8 and the packer's converter back to itself.
    std::vector<std::uint8_t> bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != 0x0D) {
            bytes.push_back(static_cast<std::uint8_t>(b));
        }
    }
    packer::Diagnostics diagnostics;
    const auto back =
        packer::ConvertArticle({"articles/00-x.txt", platform::Utf8Of437(bytes)}, diagnostics);
    ASSERT_TRUE(back);
    bytes.push_back(0);
    EXPECT_EQ(*back, bytes);
}

TEST(Export, LinksToAFileOfAnyNameFindIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"07-the-tapeworm-tapes.html", "07-the-tapeworm-tapes.html"},
        {"07-the tapes #2?.html", "07-the%20tapes%20%232%3F.html"},
        {"07-caf\u00E9&co.html", "07-caf%C3%A9%26co.html"},
    };
    for (const auto& [name, link] : cases) {
        EXPECT_EQ(packer::LinkSegment(name), link) << name;
    }
}

// A TrueType file read as a browser's font loader reads it, for what the tests look at.
class Font {
public:
    explicit Font(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::uint32_t U16(std::size_t at) const { return (bytes_.at(at) << 8) | bytes_.at(at + 1); }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const { return (U16(at) << 16) | U16(at + 2); }

    struct Entry {
        std::string tag;
        std::uint32_t checksum = 0, offset = 0, length = 0;
    };
    std::vector<Entry> Directory() const
    {
        std::vector<Entry> entries;
        for (std::size_t t = 0; t < U16(4); ++t) {
            const std::size_t at = 12 + 16 * t;
            entries.push_back({std::string(bytes_.begin() + static_cast<long>(at),
                                           bytes_.begin() + static_cast<long>(at) + 4),
                               U32(at + 4), U32(at + 8), U32(at + 12)});
        }
        return entries;
    }

    // The table's offset and length; {0, 0} when there is none.
    std::pair<std::size_t, std::size_t> Table(const std::string& tag) const
    {
        for (const Entry& entry : Directory()) {
            if (entry.tag == tag) {
                return {entry.offset, entry.length};
            }
        }
        return {0, 0};
    }

    std::uint32_t Sum(std::size_t at, std::size_t length) const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < length; i += 4) {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                word = (word << 8) | (i + k < length ? bytes_.at(at + i + k) : 0u);
            }
            sum += word;
        }
        return sum;
    }

    // The glyph of `c` by the format 4 character map; 0 when it has none.
    int Glyph(char32_t c) const
    {
        const std::size_t map = Table("cmap").first + U32(Table("cmap").first + 8);
        const std::size_t segments = U16(map + 6) / 2;
        for (std::size_t s = 0; s < segments; ++s) {
            const std::uint32_t end = U16(map + 14 + 2 * s);
            const std::uint32_t start = U16(map + 16 + 2 * segments + 2 * s);
            if (c >= start && c <= end) {
                return static_cast<int>((c + U16(map + 16 + 4 * segments + 2 * s)) & 0xFFFF);
            }
        }
        return 0;
    }

    // The glyph's outline filled by the nonzero rule and sampled at each pixel's middle, rows
    // of bits as font.txt has them; 2 where the outline winds anticlockwise, as an outer
    // contour of TrueType must not, or goes over itself.
    std::array<std::array<int, 8>, 16> Pixels(int glyph) const
    {
        const std::size_t loca = Table("loca").first;
        const std::size_t at =
            Table("glyf").first + U32(loca + 4 * static_cast<std::size_t>(glyph));
        const bool empty = U32(loca + 4 * static_cast<std::size_t>(glyph) + 4) ==
                           U32(loca + 4 * static_cast<std::size_t>(glyph));
        std::array<std::array<int, 8>, 16> pixels{};
        if (empty) {
            return pixels;
        }
        const std::size_t contours = static_cast<std::size_t>(I16(at));
        std::vector<std::size_t> ends;
        for (std::size_t c = 0; c < contours; ++c) {
            ends.push_back(U16(at + 10 + 2 * c));
        }
        const std::size_t points = ends.back() + 1;
        std::size_t p = at + 10 + 2 * contours;
        p += 2 + U16(p);  // past the instructions
        std::vector<std::uint8_t> flags;
        while (flags.size() < points) {
            const std::uint8_t flag = bytes_.at(p++);
            flags.push_back(flag);
            if ((flag & 0x08) != 0) {
                flags.insert(flags.end(), bytes_.at(p++), flag);
            }
        }
        auto coordinates = [&](std::uint8_t short_flag, std::uint8_t same_flag) {
            std::vector<int> values;
            int value = 0;
            for (const std::uint8_t flag : flags) {
                if ((flag & short_flag) != 0) {
                    const int delta = bytes_.at(p++);
                    value += (flag & same_flag) != 0 ? delta : -delta;
                } else if ((flag & same_flag) == 0) {
                    value += I16(p);
                    p += 2;
                }
                values.push_back(value);
            }
            return values;
        };
        const auto xs = coordinates(0x02, 0x10);
        const auto ys = coordinates(0x04, 0x20);
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 8; ++column) {
                const double x = (column + 0.5) * packer::kFontUnitsPerPixel;
                const double y =
                    (16 - packer::kFontDescentPixels - row - 0.5) * packer::kFontUnitsPerPixel;
                int winding = 0;
                std::size_t first = 0;
                for (const std::size_t last : ends) {
                    for (std::size_t i = first; i <= last; ++i) {
                        const std::size_t j = i == last ? first : i + 1;
                        const double x0 = xs[i], y0 = ys[i], x1 = xs[j], y1 = ys[j];
                        const double side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
                        if (y0 <= y && y1 > y && side > 0) {
                            ++winding;
                        } else if (y0 > y && y1 <= y && side < 0) {
                            --winding;
                        }
                    }
                    first = last + 1;
                }
                pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                    winding == 0    ? 0
                    : winding == -1 ? 1
                                    : 2;
            }
        }
        return pixels;
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

TEST(WebFont, DrawsEveryGlyphAsItsPixelsUnderEachCharacterOfTheCodePage)
{
    const auto bitmap = issue::Font();
    const Font font(packer::TrueTypeFont(bitmap, "Issue 8x16"));

    EXPECT_EQ(font.Sum(0, font.Bytes().size()), 0xB1B0AFBAu) << "the whole file's checksum";
    std::vector<std::string> tags;
    for (const auto& entry : font.Directory()) {
        tags.push_back(entry.tag);
        // The head table's sum is the file's, through the adjustment it holds.
        if (entry.tag != "head") {
            EXPECT_EQ(font.Sum(entry.offset, entry.length), entry.checksum) << entry.tag;
        }
    }
    const std::vector<std::string> required = {"OS/2", "cmap", "glyf", "head", "hhea",
                                               "hmtx", "loca", "maxp", "name", "post"};
    EXPECT_EQ(tags, required) << "every table a browser requires, in the order of their tags";

    for (int byte = 1; byte < 256; ++byte) {
        EXPECT_EQ(font.Glyph(platform::CodePointOf437(static_cast<std::uint8_t>(byte))), byte)
            << "byte " << byte;
    }
    EXPECT_EQ(font.Glyph(U'\u20AC'), 0) << "the euro sign is not in the code page";

    for (int glyph = 0; glyph < 256; ++glyph) {
        const auto pixels = font.Pixels(glyph);
        for (int row = 0; row < 16; ++row) {
            const int bits = bitmap[static_cast<std::size_t>(glyph * 16 + row)];
            for (int column = 0; column < 8; ++column) {
                const int lit = (bits >> (7 - column)) & 1;
                ASSERT_EQ(pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
                          lit)
                    << "glyph " << glyph << ", row " << row << ", column " << column;
            }
        }
    }
}

// The characters of a UTF-8 line, each whole.
std::vector<std::string> Characters(const std::string& line)
{
    std::vector<std::string> characters;
    for (const char c : line) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || characters.empty()) {
            characters.emplace_back();
        }
        characters.back() += c;
    }
    return characters;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    lines.push_back(text.substr(at));
    return lines;
}

// The text of each <pre> of a page, its references taken back.
std::vector<std::string> PageTexts(const std::string& html)
{
    std::vector<std::string> pages;
    const std::string open = "<pre class=\"screen\">\n";
    for (std::size_t at = 0; (at = html.find(open, at)) != std::string::npos;) {
        at += open.size();
        const std::size_t end = html.find("</pre>", at);
        std::string text;
        for (std::size_t i = at; i < end; ++i) {
            const std::pair<const char*, char> references[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
            bool taken = false;
            for (const auto& [reference, c] : references) {
                if (html.compare(i, std::string(reference).size(), reference) == 0) {
                    text += c;
                    i += std::string(reference).size() - 1;
                    taken = true;
                }
            }
            if (!taken) {
                text += html[i];
            }
        }
        pages.push_back(text);
        at = end;
    }
    return pages;
}

std::string PictureName(std::size_t article, int page)
{
    return "pictures/article-" + std::to_string(100 + article).substr(1) + "-page-" +
           std::to_string(1000 + page).substr(1) + ".png";
}

// `mag-pack export` of `issue` into `out`, checked against the folder's own texts: a page for
// each article and a text file that the packer turns back into the article's bytes; on each
// page, every page of the reader's with its 16 lines as the reader shows them and its picture.
void ExpectArchive(const fs::path& issue, const fs::path& out)
{
    const auto run = testing_support::RunMagPack(
        out.parent_path(), {"export", files::Utf8Of(issue), files::Utf8Of(out)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    packer::Diagnostics diagnostics;
    packer::ArticleNames names;
    const auto texts = packer::ParseArticles(issue, diagnostics, &names);
    ASSERT_TRUE(texts);

    const std::string index = ReadFile(out / "index.html");
    int pages_seen = 0;
    for (std::size_t a = 0; a < texts->size(); ++a) {
        SCOPED_TRACE(names[a]);
        EXPECT_NE(index.find("href=\"" + names[a] + ".html\""), std::string::npos);
        const std::string text = ReadFile(out / "text" / (names[a] + ".txt"));
        const auto back = packer::ConvertArticle({"text", text}, diagnostics);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, (*texts)[a]) << "the text file, back in the code page";

        reader::Pages pages;
        reader::Paginate((*texts)[a], pages);
        const std::string html = ReadFile(out / (names[a] + ".html"));
        const auto shown = PageTexts(html);
        ASSERT_EQ(shown.size(), pages.last_page + 1u);
        const auto lines = Lines(text);
        for (std::size_t p = 0; p < shown.size(); ++p) {
            const auto page_lines = Lines(shown[p]);
            ASSERT_EQ(page_lines.size(), 17u) << "16 lines, each ended, on page " << p + 1;
            for (std::size_t l = 0; l < 16; ++l) {
                const std::size_t n = 16 * p + l;
                auto expected = Characters(n < lines.size() ? lines[n] : "");
                expected.resize(std::min<std::size_t>(expected.size(), 80));
                EXPECT_EQ(Characters(page_lines[l]), expected)
                    << "page " << p + 1 << ", line " << l + 1;
            }
            const std::string picture = PictureName(a, static_cast<int>(p) + 1);
            EXPECT_NE(html.find("src=\"" + picture + "\""), std::string::npos) << picture;
            EXPECT_TRUE(fs::is_regular_file(out / picture)) << picture;
            ++pages_seen;
        }
    }
    int html_files = 0, text_files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        html_files += entry.path().extension() == ".html";
    }
    for (const auto& entry : fs::directory_iterator(out / "text")) {
        text_files += entry.path().extension() == ".txt";
    }
    EXPECT_EQ(html_files, issue::kArticles + 1) << "the contents and a page for each article";
    EXPECT_EQ(text_files, issue::kArticles);
    EXPECT_GE(pages_seen, issue::kArticles);
    for (const char* file : {"archive.css", "issue-font.ttf", "issue.json", "pictures/menu.png"}) {
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    }
}

TEST(Export, WritesTheSampleIssueAsPagesAndTextsTheReadersOwn)
{
    const fs::path issue = testing_support::SampleIssueCopy("export-sample");
    ExpectArchive(issue, issue.parent_path() / "out");
    const std::string json = ReadFile(issue.parent_path() / "out/issue.json");
    EXPECT_NE(json.find("\"file\": \"LANTERN.MOD\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"seconds\": "), std::string::npos) << json;
}

TEST(Export, WritesTheIssueMagIsBuiltWith)
{
    const auto folder = testing_support::TestFolder("export-issue");
    ExpectArchive(MAG_ISSUE_DIR, folder / "out");
}

// Debian's tidy, the validator at hand: every page passes with neither an error nor a warning.
TEST(Export, PagesPassTheHtmlValidator)
{
    const std::string tidy = "/usr/bin/tidy";
    if (!fs::exists(tidy)) {
        GTEST_SKIP() << "no HTML validator (Debian's tidy) to check the pages with";
    }
    const auto folder = testing_support::TestFolder("export-valid");
    const auto run = testing_support::RunMagPack(folder, {"export", MAG_ISSUE_DIR, "out"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(folder / "out")) {
        if (entry.path().extension() == ".html") {
            const auto check = testing_support::RunProgram(
                tidy, folder, {"-errors", "-quiet", files::Utf8Of(entry.path())});
            EXPECT_EQ(check.exit_code, 0) << entry.path() << "\n" << check.err;
            ++pages;
        }
    }
    EXPECT_EQ(pages, issue::kArticles + 1);
}

TEST(Export, SaysWhenItsFolderCannotBeMade)
{
    const fs::path issue = testing_support::SampleIssueCopy("export-blocked");
    testing_support::WriteFile(issue.parent_path() / "out", {'x'});
    const auto run =
        testing_support::RunMagPack(issue.parent_path(), {"export", files::Utf8Of(issue), "out"});
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_NE(run.err.find("cannot make out"), std::string::npos) << run.err;
}

}  // namespace
