#pragma once

// The issue that `mag --issue PATH` reads when it starts, in place of the one packed into it: an
// issue folder, read and checked as `mag-pack check` reads it, or a packed issue file that
// `mag-pack build` wrote, checked as it is read.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packer/issue_folder.h"

namespace packer {

// What main hands the platform once the issue option is taken out, and the issue's path.
struct IssueOption {
    std::optional<std::filesystem::path> path;
    bool watch = false;             // a live preview: the issue is read again as it is saved
    std::vector<std::string> rest;  // the program's name first
};

// Takes `--issue PATH` (or `--issue=PATH`) and `--watch` out of the command line. Nothing, with
// `error` set, when --issue lacks its path or stands twice, or --watch stands without it.
std::optional<IssueOption> TakeIssueOption(const std::vector<std::string>& arguments,
                                           std::string& error);

// Reads the folder or packed file at `path`; its problems go to `diagnostics` with file names
// under `path`.
std::optional<PackedIssue> ReadRunTimeIssue(const std::filesystem::path& path,
                                            Diagnostics& diagnostics);

}  // namespace packer
