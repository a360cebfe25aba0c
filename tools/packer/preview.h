#pragma once

// The preview: the reader's own menu and article viewer, driven through every page of every
// article by a backend that presses the keys itself. Each time the reader waits for a key a
// screen stands complete, and the backend saves it with the screenshot writer of the headless
// reader, so that every picture is byte for byte what `mag --headless --shot` gives for the same
// screen: the menu as it first comes up (Enter), then each article from its first page (Right
// to its last page, Down to the next article).

#include <filesystem>
#include <string>

namespace packer {

// Runs the screens of the issue that UseIssue has set, and writes menu.png, one
// article-NN-page-PPP.png for each page and index.html into `out`. Returns the exit code: 0, or
// 1 with a message when a file cannot be written.
int RunPreview(const std::filesystem::path& out, const std::string& issue_name);

}  // namespace packer
