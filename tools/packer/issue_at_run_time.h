#pragma once

// The issue the reader's screens draw, taken at run time from a packed issue folder instead of
// the one the build packs into the reader: mag-preview shows an issue that it was not built
// with.

#include "packer/issue_folder.h"

namespace packer {

// Makes `issue` the one that issue::MenuTable() and the others answer with (issue::Use): once,
// before the first screen is drawn, and again by a live preview on the reader's thread.
void UseIssue(PackedIssue issue);

}  // namespace packer
