#pragma once

// titles.txt and the menu table. The menu's layout, where its ten section headings stand and
// which titles stand under each, is the reader's own; the issue gives the 35 titles, one a line
// in article order, each at most 20 characters of printable ASCII (`#` at the start of a line
// makes it a comment), and the headings' words (masthead.txt).

#include <array>
#include <optional>
#include <string>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

using MenuTable = std::array<issue::MenuRecord, issue::kMenuRecords>;

// The whole table with the screen positions of the menu's layout: the titles, and the
// headings' places, blank until PutHeadings fills them.
std::optional<MenuTable> ParseTitles(const SourceFile& file, Diagnostics& diagnostics);

// The heading each article's title stands under, 0 to 9, by the menu's layout.
std::array<int, issue::kArticles> TitleHeadings();

// Writes the ten headings' words into their places.
void PutHeadings(const std::array<std::string, issue::kHeadings>& headings, MenuTable& table);

}  // namespace packer
