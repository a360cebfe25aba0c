#include "platform/host/screenshot_folder.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform {

Environment ProcessEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            return std::nullopt;
        }
        return std::string(value);
    };
}

std::filesystem::path ScreenshotFolder(const Environment& environment)
{
    if (const auto pictures = PicturesFolder(environment)) {
        const std::filesystem::path folder = *pictures / "mag";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!error && std::filesystem::is_directory(folder, error)) {
            return folder;
        }
    }
    return ".";
}

std::optional<std::filesystem::path> FreeScreenshotName(const std::filesystem::path& folder)
{
    constexpr int kMostShots = 9999;
    for (int n = 1; n <= kMostShots; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "mag-%04d.png", n);
        std::error_code error;
        const std::filesystem::path path = folder / name;
        if (!std::filesystem::exists(path, error) && !error) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace platform
