#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "files/shown_text.h"

namespace platform {
namespace {

struct KeyName {
    std::string_view name;
    std::uint8_t scan_code;
};

// Set 1 scan codes of the keys a script can name.
constexpr std::array kKeyNames = std::to_array<KeyName>({
    {"Esc", 0x01}, {"1", 0x02},   {"2", 0x03},   {"3", 0x04},     {"4", 0x05},     {"5", 0x06},
    {"6", 0x07},   {"7", 0x08},   {"8", 0x09},   {"9", 0x0A},     {"0", 0x0B},     {"Tab", 0x0F},
    {"Q", 0x10},   {"W", 0x11},   {"E", 0x12},   {"R", 0x13},     {"T", 0x14},     {"Y", 0x15},
    {"U", 0x16},   {"I", 0x17},   {"O", 0x18},   {"P", 0x19},     {"Enter", 0x1C}, {"A", 0x1E},
    {"S", 0x1F},   {"D", 0x20},   {"F", 0x21},   {"G", 0x22},     {"H", 0x23},     {"J", 0x24},
    {"K", 0x25},   {"L", 0x26},   {"Z", 0x2C},   {"X", 0x2D},     {"C", 0x2E},     {"V", 0x2F},
    {"B", 0x30},   {"N", 0x31},   {"M", 0x32},   {"Space", 0x39}, {"F1", 0x3B},    {"F2", 0x3C},
    {"F3", 0x3D},  {"F4", 0x3E},  {"F5", 0x3F},  {"F6", 0x40},    {"F7", 0x41},    {"F8", 0x42},
    {"F9", 0x43},  {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58},   {"KP7", 0x47},   {"KP8", 0x48},
    {"KP9", 0x49}, {"KP4", 0x4B}, {"KP5", 0x4C}, {"KP6", 0x4D},   {"KP1", 0x4F},   {"KP2", 0x50},
    {"KP3", 0x51}, {"KP0", 0x52}, {"Up", 0x48},  {"Left", 0x4B},  {"Right", 0x4D}, {"Down", 0x50},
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
