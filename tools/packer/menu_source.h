#pragma once

// titles.txt and the menu table. The menu's ten section headings and its layout are the
// reader's own; the issue gives the 35 titles, one a line in article order, each at most 20
// characters of printable ASCII; `#` at the start of a line makes it a comment.

#include <array>
#include <optional>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

using MenuTable = std::array<issue::MenuRecord, issue::kMenuRecords>;

// The whole table: headings and titles with the screen positions of the menu's layout.
std::optional<MenuTable> ParseTitles(const SourceFile& file, Diagnostics& diagnostics);

// The heading each article's title stands under, 0 to 9, by the menu's layout.
std::array<int, issue::kArticles> TitleHeadings();

}  // namespace packer
