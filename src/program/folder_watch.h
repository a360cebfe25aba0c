#pragma once

// The watch of a live preview: a thread that looks at an issue folder's files (or a packed
// issue file) ten times a second and calls `changed` once a change has come to rest, when
// nothing was saved between two looks, so that an editor's save of several files, or of one
// file in several writes, is read once and whole.

#include <filesystem>

namespace program {

// Starts the watch for the rest of the run.
void WatchIssue(const std::filesystem::path& path, void (*changed)());

}  // namespace program
