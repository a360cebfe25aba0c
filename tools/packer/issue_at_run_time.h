#pragma once

// The issue the reader's screens draw, taken at run time from a packed issue folder instead of
// from the definitions the build packs into mag_issue. issue_at_run_time.cpp defines every
// function that src/issue/issue.h declares, so a program that has it among its own objects
// (mag-preview) never takes the packed definitions out of the mag_issue archive: the reader's
// own screens then show an issue that the program was not built with. Were issue.h to gain a
// function that this file lacks, the link would fail on the doubled definitions, not go wrong.

#include "packer/issue_folder.h"

namespace packer {

// Makes `issue` the one that issue::MenuTable() and the others answer with, for the rest of the
// run. Called once, before the first screen is drawn: the screen layer copies the palettes when
// it first needs them.
void UseIssue(PackedIssue issue);

}  // namespace packer
