#include "platform/host/screenshot_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace platform {
namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR";

// The pictures folder from the user directories' file, whose lines read
// XDG_PICTURES_DIR="$HOME/Pictures": an absolute path, or one under $HOME.
std::optional<std::filesystem::path> FromUserDirs(const std::filesystem::path& file,
                                                  const std::string& home)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(kPicturesKey) || line.size() < kPicturesKey.size() + 3 ||
            line.substr(kPicturesKey.size(), 2) != "=\"" || !line.ends_with('"')) {
            continue;
        }
        std::string value = line.substr(kPicturesKey.size() + 2);
        value.pop_back();
        constexpr std::string_view kHome = "$HOME";
        if (value.starts_with(kHome)) {
            value = home + value.substr(kHome.size());
        }
        // The file names the home folder itself when the user wants no pictures folder; the
        // desktop's own tools then give the home folder too.
        if (value.starts_with('/')) {
            return std::filesystem::path(value);
        }
    }
    return std::nullopt;
}

}  // namespace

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

std::optional<std::filesystem::path> PicturesFolder(const Environment& environment)
{
    if (const auto set = environment(kPicturesKey.data()); set && set->starts_with('/')) {
        return std::filesystem::path(*set);
    }
    const std::optional<std::string> home = environment("HOME");
    if (!home) {
        return std::nullopt;
    }
    const std::filesystem::path config =
        environment("XDG_CONFIG_HOME").value_or(*home + "/.config");
    if (auto named = FromUserDirs(config / "user-dirs.dirs", *home)) {
        return named;
    }
    return std::filesystem::path(*home) / "Pictures";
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
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            error = folder.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free name from mag-0001.png to mag-9999.png in " + folder.string();
    return std::nullopt;
}

}  // namespace platform
