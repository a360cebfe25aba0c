#include "platform/host/screenshot_folder.h"

#include <fstream>
#include <string_view>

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

}  // namespace platform
