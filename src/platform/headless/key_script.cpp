#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "files/shown_text.h"
#include "platform/pc/scan_codes.h"

namespace platform {
namespace {

struct KeyName {
    std::string_view name;
    std::uint8_t scan_code;
};

// The keys a script can name.
constexpr std::array kKeyNames = std::to_array<KeyName>({
    {"Esc", scan::kEsc},      {"1", scan::kDigit1},    {"2", scan::kDigit2},
    {"3", scan::kDigit3},     {"4", scan::kDigit4},    {"5", scan::kDigit5},
    {"6", scan::kDigit6},     {"7", scan::kDigit7},    {"8", scan::kDigit8},
    {"9", scan::kDigit9},     {"0", scan::kDigit0},    {"Tab", scan::kTab},
    {"Q", scan::kQ},          {"W", scan::kW},         {"E", scan::kE},
    {"R", scan::kR},          {"T", scan::kT},         {"Y", scan::kY},
    {"U", scan::kU},          {"I", scan::kI},         {"O", scan::kO},
    {"P", scan::kP},          {"Enter", scan::kEnter}, {"A", scan::kA},
    {"S", scan::kS},          {"D", scan::kD},         {"F", scan::kF},
    {"G", scan::kG},          {"H", scan::kH},         {"J", scan::kJ},
    {"K", scan::kK},          {"L", scan::kL},         {"Z", scan::kZ},
    {"X", scan::kX},          {"C", scan::kC},         {"V", scan::kV},
    {"B", scan::kB},          {"N", scan::kN},         {"M", scan::kM},
    {"Space", scan::kSpace},  {"F1", scan::kF1},       {"F2", scan::kF2},
    {"F3", scan::kF3},        {"F4", scan::kF4},       {"F5", scan::kF5},
    {"F6", scan::kF6},        {"F7", scan::kF7},       {"F8", scan::kF8},
    {"F9", scan::kF9},        {"F10", scan::kF10},     {"F11", scan::kF11},
    {"F12", scan::kF12},      {"KP7", scan::kHome},    {"KP8", scan::kUp},
    {"KP9", scan::kPageUp},   {"KP4", scan::kLeft},    {"KP5", scan::kKeypad5},
    {"KP6", scan::kRight},    {"KP1", scan::kEnd},     {"KP2", scan::kDown},
    {"KP3", scan::kPageDown}, {"KP0", scan::kInsert},  {"Up", scan::kUp},
    {"Left", scan::kLeft},    {"Right", scan::kRight}, {"Down", scan::kDown},
});

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text, int base)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<ScriptedKey> ParseToken(std::string_view token)
{
    ScriptedKey key;
    if (token.starts_with('@')) {
        const auto colon = token.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        key.frame = ParseNumber<std::int64_t>(token.substr(1, colon - 1), 10);
        if (!key.frame || *key.frame < 1) {
            return std::nullopt;
        }
        token = token.substr(colon + 1);
    }
    constexpr std::string_view kShift = "Shift+";
    if (token.size() > kShift.size() && SameIgnoringCase(token.substr(0, kShift.size()), kShift)) {
        token = token.substr(kShift.size());
    }
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        const auto code = ParseNumber<unsigned>(token.substr(2), 16);
        if (!code || *code > 0xFF) {
            return std::nullopt;
        }
        key.scan_code = static_cast<std::uint8_t>(*code);
        return key;
    }
    const auto code = ScanCodeOfKeyName(token);
    if (!code) {
        return std::nullopt;
    }
    key.scan_code = *code;
    return key;
}

}  // namespace

std::optional<std::uint8_t> ScanCodeOfKeyName(std::string_view name)
{
    for (const KeyName& key : kKeyNames) {
        if (SameIgnoringCase(key.name, name)) {
            return key.scan_code;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<ScriptedKey>> ParseKeyScript(std::string_view script, std::string& error)
{
    std::vector<ScriptedKey> keys;
    std::size_t at = 0;
    while (at < script.size()) {
        if (script[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(script.find(' ', at), script.size());
        const std::string_view token = script.substr(at, end - at);
        const auto key = ParseToken(token);
        if (!key) {
            error = "mag: unknown key token '" + files::Shown(token) + "' in --keys";
            return std::nullopt;
        }
        keys.push_back(*key);
        at = end;
    }
    return keys;
}

}  // namespace platform
