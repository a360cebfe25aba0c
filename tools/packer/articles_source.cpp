#include "packer/articles_source.h"
#include "files/utf8_path.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "packer/cp437.h"

namespace packer {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr int kLinesPerPage = 16;
constexpr std::uint8_t kLf = 0x0A;

std::string CodePointName(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Characters that word processors and web pages put in a text and code page 437 lacks, with
// what stands in for each; `shown` is false for those that show no glyph.
struct StandIn {
    char32_t c;
    std::string_view cure;
    bool shown = true;
};
constexpr std::array kStandIns = std::to_array<StandIn>({
    {U'\u201C', "use \" instead"},
    {U'\u201D', "use \" instead"},
    {U'\u201E', "use \" instead"},
    {U'\u2033', "use \" instead"},
    {U'\u2018', "use ' instead"},
    {U'\u2019', "use ' instead"},
    {U'\u201A', "use ' instead"},
    {U'\u2032', "use ' instead"},
    {U'\u2013', "use - instead"},
    {U'\u2212', "use - instead"},
    {U'\u2014', "use -- instead"},
    {U'\u2026', "use ... instead"},
    {U'\u20AC', "use EUR instead"},
    {U'\u2022', "use \u2219 or * instead"},
    {U'\u2122', "use (TM) instead"},
    {U'\u00A9', "use (C) instead"},
    {U'\u00AE', "use (R) instead"},
    {U'\u00AD', "a soft hyphen, which shows nothing: remove it", false},
    {U'\u200B', "a zero-width space, which shows nothing: remove it", false},
    {U'\uFEFF', "a byte-order mark inside the text, which shows nothing: remove it", false},
});

// The character as UTF-8, for the message to show it beside its code.
std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// "“ U+201C is not in code page 437: use \" instead", or without a cure where none is known.
std::string NotInCodePage(char32_t c)
{
    const auto* stand_in = std::find_if(kStandIns.begin(), kStandIns.end(),
                                        [c](const StandIn& s) { return s.c == c; });
    const bool shown = c >= 0xA0 && (stand_in == kStandIns.end() || stand_in->shown);
    std::string message =
        "character " + (shown ? Utf8(c) + " " : "") + CodePointName(c) + " is not in code page 437";
    if (stand_in != kStandIns.end()) {
        message += ": " + std::string(stand_in->cure);
    }
    return message;
}

// Decodes one UTF-8 character at `at`; nothing when the bytes there are not UTF-8.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[static_cast<std::size_t>(length)] || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    at += static_cast<std::size_t>(length);
    return c;
}

// The article number of a file name `NN-....txt`, or nothing.
std::optional<int> ArticleNumber(const std::string& name)
{
    if (name.size() < 7 || name[2] != '-' || !name.ends_with(".txt") || name[0] < '0' ||
        name[0] > '9' || name[1] < '0' || name[1] > '9') {
        return std::nullopt;
    }
    return (name[0] - '0') * 10 + (name[1] - '0');
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ConvertArticle(const SourceFile& file,
                                                        Diagnostics& diagnostics)
{
    std::vector<std::uint8_t> text;
    bool ok = true;
    bool ended = false;
    int line_ends = 0;
    int too_long_at = 0;  // the line at which the text outgrows its byte limit, if it does
    const auto lines = SplitLines(file.text, &ended);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        int column = 0;
        std::size_t at = 0;
        while (at < line.size()) {
            ++column;
            const auto c = DecodeUtf8(line, at);
            if (!c) {
                diagnostics.Error(file.name, line_number, column, "the text is not UTF-8 here");
                ok = false;
                break;
            }
            const auto byte = Cp437Byte(*c);
            if (*c == U'\t') {
                diagnostics.Error(file.name, line_number, column,
                                  "a tab: the reader draws it as a glyph; use spaces");
                ok = false;
            } else if (!byte) {
                diagnostics.Error(file.name, line_number, column, NotInCodePage(*c));
                ok = false;
            } else if (*byte == kCr) {
                diagnostics.Error(file.name, line_number, column,
                                  "character " + CodePointName(*c) +
                                      " is byte 0x0D of code page 437, which ends a line");
                ok = false;
            } else {
                text.push_back(*byte);
            }
        }
        if (column > kShownColumns) {
            diagnostics.Warning(file.name, line_number, kShownColumns + 1,
                                "a line of " + std::to_string(column) +
                                    " characters: the reader shows the first 80");
        }
        if (i + 1 < lines.size() || ended) {
            text.push_back(kCr);
            text.push_back(kLf);
            if (++line_ends == kMaxLineEnds + 1) {
                diagnostics.Error(file.name, line_number, 0,
                                  "this line end begins page 256; an article has at most 255 "
                                  "pages of 16 lines, that is 4,079 line ends");
                ok = false;
            }
        }
        if (too_long_at == 0 && text.size() + 1 > kMaxArticleBytes) {
            too_long_at = line_number;
        }
    }
    // A page begins after every 16th line end, so one at the very end begins a page of nothing.
    if (line_ends > 0 && line_ends % kLinesPerPage == 0 && line_ends <= kMaxLineEnds) {
        diagnostics.Warning(file.name, static_cast<int>(lines.size()), 0,
                            "this line's end begins page " +
                                std::to_string(line_ends / kLinesPerPage + 1) +
                                ", which shows nothing: end the file without a line break "
                                "after this line, or without the empty lines before it");
    }
    text.push_back(0);
    if (too_long_at != 0) {
        diagnostics.Error(file.name, too_long_at, 0,
                          "the text passes 65,535 bytes with its terminator on this line; it has " +
                              std::to_string(text.size()) + " (split the article)");
        ok = false;
    }
    return ok ? std::optional(std::move(text)) : std::nullopt;
}

std::optional<ArticleTexts> ParseArticles(const std::filesystem::path& folder,
                                          Diagnostics& diagnostics, ArticleNames* file_names)
{
    std::array<std::string, issue::kArticles> names;
    std::error_code error;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // Every entry of an article's name is taken, whatever it is, so that one that is no regular
    // file is said as such by the reader of files rather than passed over as if missing.
    for (std::filesystem::directory_iterator entry(folder / "articles", error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code type_error;
        (entry->is_directory(type_error) ? folders : files)
            .push_back(files::Utf8Of(entry->path().filename()));
    }
    for (std::string& name : folders) {
        if (const auto number = ArticleNumber(name); number && *number < issue::kArticles) {
            files.push_back(std::move(name));
        }
    }
    if (error) {
        diagnostics.Error("articles", 0, 0, "cannot read the folder: " + error.message());
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const std::string& name : files) {
        const auto number = ArticleNumber(name);
        if (!number || *number >= issue::kArticles) {
            diagnostics.Warning("articles/" + name, 0, 0,
                                "not an article: articles are named 00-*.txt to 34-*.txt");
            continue;
        }
        auto& slot = names[static_cast<std::size_t>(*number)];
        if (!slot.empty()) {
            diagnostics.Error(
                "articles/" + name, 0, 0,
                "a second text for article " + name.substr(0, 2) + " (articles/" + slot + ")");
            ok = false;
            continue;
        }
        slot = name;
    }
    ArticleTexts texts;
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n].empty()) {
            const std::string number =
                std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
            diagnostics.Error(
                "articles", 0, 0,
                std::string("article ") + number + " is missing (a file " + number + "-*.txt)");
            ok = false;
            continue;
        }
        const auto file = ReadSourceFile(folder, "articles/" + names[n], diagnostics);
        const auto text = file ? ConvertArticle(*file, diagnostics) : std::nullopt;
        if (!text) {
            ok = false;
            continue;
        }
        texts[n] = *text;
        if (file_names != nullptr) {
            (*file_names)[n] = names[n].substr(0, names[n].size() - 4);
        }
    }
    return ok ? std::optional(std::move(texts)) : std::nullopt;
}

}  // namespace packer
