#pragma once

// Where F12 puts a screenshot: the user's pictures folder, as the desktop's user directories
// name it ($XDG_PICTURES_DIR, else the line of that name in user-dirs.dirs), else ~/Pictures;
// in it the folder mag/, made if missing. Where none of that can be had, the current folder:
// an installed reader runs in a folder the user cannot write, so that is the last resort.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The value of an environment variable, if it is set.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment ProcessEnvironment();

// The pictures folder that `environment` names; nothing without a home folder.
std::optional<std::filesystem::path> PicturesFolder(const Environment& environment);

// The folder the next screenshot goes to, made if missing: `mag/` in the pictures folder, or
// the current folder when that cannot be made.
std::filesystem::path ScreenshotFolder(const Environment& environment);

// The first free name of mag-0001.png to mag-9999.png in `folder`, claimed: made there as an
// empty file with O_EXCL, so that two readers saving into one folder never take the same name.
// The screenshot is then written over it; one that fails leaves it to the caller to remove.
// Nothing, with "FOLDER: REASON" in `error`, when all are taken or none can be made.
std::optional<std::filesystem::path> ClaimScreenshotName(const std::filesystem::path& folder,
                                                         std::string& error);

}  // namespace platform
