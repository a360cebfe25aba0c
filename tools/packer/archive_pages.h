#pragma once

// pages.json, every article's pages as the reader shows them, for the page's search: the
// articles in the issue's order (the menu's), each with its title and its pages, each page its
// lines (the first 80 characters of each, UTF-8). A line's trailing spaces and a page's
// trailing empty lines are left out: they hold no word, and the file is fetched whole.
//
//   {"articles": [
//   {"title": "Under the Lantern", "pages": [["line", "line", ...], ...]},
//   ...]}

#include <string>

#include "packer/archive_site.h"

namespace packer {

std::string ArchivePages(const ArchiveIssue& issue);

}  // namespace packer
