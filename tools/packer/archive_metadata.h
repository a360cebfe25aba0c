#pragma once

// issue.json, the archive's facts as a library's catalogue takes them: the issue's name, each
// article's number, title, heading, pages and files, and the music. The issue folder records
// no writers and no date (bylines, where there are any, stand in the texts themselves), so
// those are null rather than guessed.

#include <string>

#include "packer/archive_site.h"
#include "packer/module_facts.h"

namespace packer {

std::string ArchiveMetadata(const ArchiveIssue& issue, const ModuleFacts& music);

}  // namespace packer
