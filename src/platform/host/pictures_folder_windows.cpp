#include "platform/host/screenshot_folder.h"

#include <shlobj.h>
#include <windows.h>

namespace platform {

// Windows keeps the pictures folder as a known folder, wherever the user has moved it; the
// environment says nothing of it.
std::optional<std::filesystem::path> PicturesFolder(const Environment& environment)
{
    static_cast<void>(environment);
    PWSTR path = nullptr;
    std::optional<std::filesystem::path> folder;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) {
        folder = std::filesystem::path(path);
    }
    CoTaskMemFree(path);
    return folder;
}

}  // namespace platform
