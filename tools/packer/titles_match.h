#pragma once

// Titles against the articles' file names. titles.txt gives the titles in article order, so a
// title deleted or made a comment (a line that begins with '#') moves every title below it onto
// the article before its own. Where a title is the name of another article's file
// (`Results` and 09-results.txt) and not of its own article's, that is said, with the likely
// cause; a folder whose file names say nothing of the titles is not judged.

#include <filesystem>

#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

void MatchTitlesToFiles(const SourceFile& titles, const std::filesystem::path& folder,
                        Diagnostics& diagnostics);

}  // namespace packer
