#include "packer/menu_source.h"

#include <string>
#include <string_view>
#include <vector>

namespace packer {
namespace {

// The menu has 19 lines, 16 pixel rows apart from row 100, and three columns; each column has
// a byte column for its headings and a deeper one for its titles. Every section is its heading
// on one line and its titles on the lines below, with one empty line before the next heading.
constexpr int kFirstLineRow = 100;
constexpr int kLineRows = 16;

struct Column {
    int heading_byte_column;
    int title_byte_column;
};
constexpr Column kLeft{5, 8};
constexpr Column kMiddle{30, 33};
constexpr Column kRight{55, 57};

struct Section {
    Column column;
    int line;    // the heading's line; its titles follow on the lines below
    int titles;  // how many titles stand under it
};

constexpr std::array kSections = std::to_array<Section>({
    {kLeft, 0, 4},
    {kLeft, 6, 4},
    {kLeft, 12, 4},
    {kMiddle, 0, 2},
    {kMiddle, 4, 4},
    {kMiddle, 10, 3},
    {kMiddle, 15, 3},
    {kRight, 0, 5},
    {kRight, 7, 5},
    {kRight, 14, 1},
});

std::uint16_t Position(int line, int byte_column)
{
    return static_cast<std::uint16_t>((kFirstLineRow + kLineRows * line) * 80 + byte_column);
}

issue::MenuRecord Record(std::uint16_t position, std::string_view label)
{
    issue::MenuRecord record;
    record.position = position;
    record.label.fill(' ');
    for (std::size_t i = 0; i < label.size() && i < record.label.size(); ++i) {
        record.label[i] = static_cast<std::uint8_t>(label[i]);
    }
    return record;
}

}  // namespace

std::optional<MenuTable> ParseTitles(const SourceFile& file, Diagnostics& diagnostics)
{
    struct Title {
        std::string_view text;
        int line;
    };
    std::vector<Title> titles;
    bool ok = true;
    const auto lines = SplitLines(file.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        for (std::size_t c = 0; c < line.size(); ++c) {
            const auto byte = static_cast<unsigned char>(line[c]);
            if (byte < 0x20 || byte > 0x7E) {
                diagnostics.Error(file.name, line_number, static_cast<int>(c) + 1,
                                  "a title is printable ASCII only");
                ok = false;
                break;
            }
        }
        if (line.size() > static_cast<std::size_t>(issue::kLabelLength)) {
            diagnostics.Error(
                file.name, line_number, issue::kLabelLength + 1,
                "a title has at most 20 characters; this one has " + std::to_string(line.size()));
            ok = false;
        }
        titles.push_back({line, line_number});
    }
    if (titles.size() != static_cast<std::size_t>(issue::kArticles)) {
        diagnostics.Error(file.name, 0, 0,
                          "the issue has 35 titles, one for each article; this file has " +
                              std::to_string(titles.size()));
        return std::nullopt;
    }
    if (!ok) {
        return std::nullopt;
    }
    MenuTable table;
    std::size_t next_title = 0;
    for (std::size_t s = 0; s < kSections.size(); ++s) {
        const Section& section = kSections[s];
        // The heading's words are the masthead's (PutHeadings).
        table[s] = Record(Position(section.line, section.column.heading_byte_column), "");
        for (int t = 0; t < section.titles; ++t, ++next_title) {
            table[issue::kHeadings + next_title] =
                Record(Position(section.line + 1 + t, section.column.title_byte_column),
                       titles[next_title].text);
        }
    }
    return table;
}

std::array<int, issue::kArticles> TitleHeadings()
{
    std::array<int, issue::kArticles> headings{};
    std::size_t next_title = 0;
    for (std::size_t s = 0; s < kSections.size(); ++s) {
        for (int t = 0; t < kSections[s].titles; ++t) {
            headings[next_title++] = static_cast<int>(s);
        }
    }
    return headings;
}

void PutHeadings(const std::array<std::string, issue::kHeadings>& headings, MenuTable& table)
{
    for (std::size_t s = 0; s < headings.size(); ++s) {
        table[s] = Record(table[s].position, headings[s]);
    }
}

}  // namespace packer
