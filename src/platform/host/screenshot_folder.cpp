#include "platform/host/screenshot_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "files/system.h"
#include "files/utf8_path.h"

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

std::optional<std::filesystem::path> ClaimScreenshotName(const std::filesystem::path& folder,
                                                         std::string& error)
{
    constexpr int kMostShots = 9999;
    for (int n = 1; n <= kMostShots; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "mag-%04d.png", n);
        const std::filesystem::path path = folder / name;
        if (std::FILE* claimed = files::CreateNewFile(files::Utf8Of(path))) {
            std::fclose(claimed);
            return path;
        }
        if (errno != EEXIST) {
            error = files::Utf8Of(folder) + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free name from mag-0001.png to mag-9999.png in " + files::Utf8Of(folder);
    return std::nullopt;
}

}  // namespace platform
