#include "platform/host/options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/shown_text.h"

namespace platform {
namespace {

// As GNU programs give it: the name and version, the copyright, the licence.
constexpr std::string_view kVersion =
    "mag 0.1.0\n"
    "Copyright (C) 2026 the mag developers.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// After "Read " and what the program reads.
constexpr std::string_view kHelpUsage = "Usage: mag [OPTION]...\nRead ";
constexpr std::string_view kHelp =
    ", with its music. The music module LANTERN.MOD is\n"
    "read from the current folder (another issue brings its own); mag(1) says where the one\n"
    "that comes with mag lives.\n"
    "\n"
    "      --issue DIR|FILE  read another issue: an issue folder, or the packed issue file\n"
    "                        that mag-pack build writes\n"
    "      --watch           with --issue: read the issue again whenever a file of it is\n"
    "                        saved, and show it anew on the same screen and page\n"
    "      --fullscreen      start in fullscreen (also Alt+Enter or F11 at any time)\n"
    "      --scale N         open the window N times 640x480 (default: the largest that fits)\n"
    "      --integer-scale   scale by whole factors only, with black bars around\n"
    "      --nosound         no sound device: the card is silent\n"
    "      --headless        no window and no sound device; frames pass at once\n"
    "      --keys \"TOKENS\"   keys to press headless, e.g. \"4 Down Enter @300:Esc Esc\"\n"
    "      --trace FILE      one JSON line per frame of a headless run\n"
    "      --shot N:FILE     PNG of frame N, or --shot exit:FILE of the last screen; repeatable\n"
    "      --audio-out FILE  the music of a headless run as a WAV file, 16-bit stereo 48 kHz\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Keys: at the start 1 to 7 answer the prompt for the sound card's port (any of them\n"
    "will do: the card is in software); on the menu the cursor keys move, Enter opens, Esc\n"
    "ends; in an article Left and Right turn pages, Up and Down open the neighbouring\n"
    "article, Esc returns to the menu.\n"
    "Alt+Enter or F11 toggle fullscreen; F12 saves a screenshot into the\n"
    "pictures folder, in mag/; Ctrl+C in the window copies the text on the screen.\n"
    "\n"
    "Without a display, use --headless; without a sound device mag runs silent.\n"
    "\n"
    "Exit status: 0 after the end, 1 when the module or the issue cannot be read or no window\n"
    "opens, 2 for a bad option or an issue that is not there, 3 when a headless run waits for\n"
    "a key and none is left, 4 when an output (--trace, --shot, --audio-out, standard output)\n"
    "could not be written.\n";

std::optional<std::int64_t> ParseCount(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<ShotRequest> ParseShot(std::string_view value)
{
    const auto colon = value.find(':');
    if (colon == std::string_view::npos || colon + 1 == value.size()) {
        return std::nullopt;
    }
    const std::string_view when = value.substr(0, colon);
    ShotRequest shot{std::nullopt, std::string(value.substr(colon + 1))};
    if (when != "exit") {
        shot.frame = ParseCount(when);
        if (!shot.frame || *shot.frame == 0) {
            return std::nullopt;
        }
    }
    return shot;
}

// Two outputs of one path would write one file of both: the path given twice, if one is. Paths
// are compared as the file system resolves them, so that ./t, t and a link to t are one.
std::optional<std::string> OutputPathGivenTwice(const Options& options)
{
    std::vector<std::string> paths;
    for (const std::string* path : {&options.trace_path, &options.audio_out_path}) {
        if (!path->empty()) {
            paths.push_back(*path);
        }
    }
    for (const ShotRequest& shot : options.shots) {
        paths.push_back(shot.path);
    }
    std::vector<std::filesystem::path> resolved;
    for (const std::string& path : paths) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(path, error).lexically_normal();
        std::filesystem::path full = std::filesystem::weakly_canonical(absolute, error);
        if (error) {
            full = absolute;
        }
        if (std::find(resolved.begin(), resolved.end(), full) != resolved.end()) {
            return path;
        }
        resolved.push_back(std::move(full));
    }
    return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const Program& program)
{
    Options options;
    options.title = program.title;
    bool wants_headless_output = false;
    std::vector<std::string_view> given;  // the options that take one value, as they came
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string> inline_value;
        if (const auto equals = name.find('=');
            name.starts_with("--") && equals != std::string_view::npos) {
            inline_value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inline_value) {
                return inline_value;
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            return std::nullopt;
        };
        auto flag = [&](bool& field) {
            field = true;
            return !inline_value;
        };
        const std::string shown = files::Shown(name);
        if (name == "--help") {
            return PrintAndExit{std::string(kHelpUsage) + program.about + std::string(kHelp)};
        }
        if (name == "--version") {
            return PrintAndExit{std::string(kVersion)};
        }
        // A value given twice would silently lose the first; only --shot takes many.
        constexpr std::string_view kOnce[] = {"--scale", "--keys", "--trace", "--audio-out"};
        if (std::find(std::begin(kOnce), std::end(kOnce), name) != std::end(kOnce)) {
            if (std::find(given.begin(), given.end(), name) != given.end()) {
                return Refusal{"mag: option '" + shown + "' is given twice"};
            }
            given.push_back(name);
        }
        bool ok = true;
        if (name == "--fullscreen") {
            ok = flag(options.fullscreen);
        } else if (name == "--integer-scale") {
            ok = flag(options.integer_scale);
        } else if (name == "--nosound") {
            ok = flag(options.nosound);
        } else if (name == "--headless") {
            ok = flag(options.headless);
        } else if (name == "--scale") {
            const auto text = value();
            const auto scale = text ? ParseCount(*text) : std::nullopt;
            ok = scale && *scale >= 1 && *scale <= 16;
            options.scale = ok ? static_cast<int>(*scale) : 0;
        } else if (name == "--keys") {
            const auto text = value();
            ok = text.has_value();
            options.keys = text.value_or("");
            wants_headless_output = true;
        } else if (name == "--trace" || name == "--audio-out") {
            const auto text = value();
            ok = text && !text->empty();
            (name == "--trace" ? options.trace_path : options.audio_out_path) = text.value_or("");
            wants_headless_output = true;
        } else if (name == "--shot") {
            const auto text = value();
            const auto shot = text ? ParseShot(*text) : std::nullopt;
            ok = shot.has_value();
            if (shot) {
                options.shots.push_back(*shot);
            }
            wants_headless_output = true;
        } else {
            return Refusal{"mag: unknown option '" + shown + "' (try 'mag --help')"};
        }
        if (!ok) {
            return Refusal{"mag: option '" + shown + "' needs a valid value (try 'mag --help')"};
        }
    }
    if (wants_headless_output && !options.headless) {
        return Refusal{"mag: --keys, --trace, --shot and --audio-out need --headless"};
    }
    if (const auto twice = OutputPathGivenTwice(options)) {
        return Refusal{"mag: two outputs are given the same file: " + *twice};
    }
    return options;
}

}  // namespace platform
