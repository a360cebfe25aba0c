#pragma once

// The preview: the reader's own menu and article viewer, driven through every page of every
// article by a backend that presses the keys itself. Each time the reader waits for a key a
// screen stands complete, and the backend saves it with the screenshot writer of the headless
// reader, so that every picture is byte for byte what `mag --headless --shot` gives for the same
// screen: the menu as it first comes up (Enter), then each article from its first page (Right
// to its last page, Down to the next article).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packer/contact_sheet.h"

namespace packer {

// Runs the screens of the issue that UseIssue has set, and writes menu.png and one
// article-NN-page-PPP.png for each page into `out`, in the order they are listed. Nothing, once
// said, when a picture cannot be written. Called once in a run, as the reader's screens run once.
std::optional<std::vector<PreviewPicture>> DrawScreens(const std::filesystem::path& out);

// DrawScreens, and index.html to look at them all. Returns the exit code: 0, or 4 with a message
// when a file cannot be written.
int RunPreview(const std::filesystem::path& out, const std::string& issue_name);

}  // namespace packer
