#include "packer/font_source.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace packer {
namespace {

constexpr int kGlyphs = 256;
constexpr int kRows = issue::kGlyphBytes;
constexpr int kColumns = 8;

bool IsComment(std::string_view line)
{
    return line == "#" || line.starts_with("# ");
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<int> GlyphCode(std::string_view line)
{
    if (line.size() < 4 || !line.starts_with("0x") || (line.size() > 4 && line[4] != ' ')) {
        return std::nullopt;
    }
    // Unsigned, so that a sign is not read as part of the number: "0x-3" is no code.
    unsigned code = 0;
    const auto [end, error] = std::from_chars(line.data() + 2, line.data() + 4, code, 16);
    if (error != std::errc() || end != line.data() + 4) {
        return std::nullopt;
    }
    return static_cast<int>(code);
}

std::string Hex(int code)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[code >> 4] + kDigits[code & 15];
}

}  // namespace

std::optional<FontBytes> ParseFont(const SourceFile& file, Diagnostics& diagnostics)
{
    FontBytes font{};
    std::array<int, kGlyphs> defined_at{};  // the line of each glyph's header, 0 if none yet
    bool ok = true;
    const auto lines = SplitLines(file.text);
    std::size_t i = 0;
    while (i < lines.size()) {
        const int line_number = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (IsBlank(line) || IsComment(line)) {
            ++i;
            continue;
        }
        const auto code = GlyphCode(line);
        if (!code) {
            diagnostics.Error(file.name, line_number, 1,
                              "expected a glyph's header `0xNN name` (two hex digits)");
            ok = false;
            ++i;
            continue;
        }
        ++i;
        if (defined_at[static_cast<std::size_t>(*code)] != 0) {
            diagnostics.Error(file.name, line_number, 1,
                              "glyph " + Hex(*code) + " is given twice (first on line " +
                                  std::to_string(defined_at[static_cast<std::size_t>(*code)]) +
                                  ")");
            ok = false;
        }
        defined_at[static_cast<std::size_t>(*code)] = line_number;
        int rows = 0;
        while (rows < kRows && i < lines.size() && !GlyphCode(lines[i]) && !IsBlank(lines[i])) {
            const std::string_view row = lines[i];
            const int row_line = static_cast<int>(i) + 1;
            std::uint8_t bits = 0;
            if (row.size() != static_cast<std::size_t>(kColumns)) {
                // At the first character too many, or where the missing ones would begin.
                const int column =
                    static_cast<int>(std::min(row.size(), std::size_t{kColumns})) + 1;
                diagnostics.Error(file.name, row_line, column,
                                  "a glyph row is 8 characters of '#' and '.'; this one has " +
                                      std::to_string(row.size()));
                ok = false;
            }
            for (std::size_t c = 0; c < row.size() && c < static_cast<std::size_t>(kColumns); ++c) {
                if (row[c] == '#') {
                    bits = static_cast<std::uint8_t>(bits | (0x80 >> c));
                } else if (row[c] != '.') {
                    diagnostics.Error(file.name, row_line, static_cast<int>(c) + 1,
                                      "a glyph row holds only '#' and '.'");
                    ok = false;
                    break;
                }
            }
            font[static_cast<std::size_t>(*code * kRows + rows)] = bits;
            ++rows;
            ++i;
        }
        if (rows != kRows) {
            diagnostics.Error(
                file.name, line_number, 1,
                "glyph " + Hex(*code) + " has " + std::to_string(rows) + " rows; a glyph has 16");
            ok = false;
        }
    }
    // A missing glyph is reported where it belongs: at the header of the next glyph given.
    std::array<int, kGlyphs> next_header{};
    for (std::size_t code = kGlyphs - 1; code-- > 0;) {
        next_header[code] =
            defined_at[code + 1] != 0 ? defined_at[code + 1] : next_header[code + 1];
    }
    for (std::size_t code = 0; code < kGlyphs; ++code) {
        if (defined_at[code] == 0) {
            diagnostics.Error(file.name, next_header[code], 0,
                              "glyph " + Hex(static_cast<int>(code)) + " is missing" +
                                  (next_header[code] != 0 ? "; it belongs before this one" : ""));
            ok = false;
        }
    }
    return ok ? std::optional<FontBytes>(font) : std::nullopt;
}

}  // namespace packer
