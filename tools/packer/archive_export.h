#pragma once

// `mag-pack export DIR OUT`: the archive edition of an issue, written by mag-preview, which
// draws the pages' pictures with the reader's own screens. Everything is taken from the issue
// as the reader holds it: the titles and headings of the menu table, each article's text, cut
// into pages by the reader's own rule, and the font. The files are laid out in archive_site.h.

#include <filesystem>
#include <string>

#include "packer/articles_source.h"
#include "packer/module_facts.h"

namespace packer {

// Writes the edition of the issue that UseIssue has set into `out`, which must exist.
// `issue_name` heads the contents; `names` are the article texts' file names. Returns the exit
// code: 0, or 4 with a message when a file cannot be written.
int RunExport(const std::filesystem::path& out, const std::string& issue_name,
              const ArticleNames& names, const ModuleFacts& music);

}  // namespace packer
