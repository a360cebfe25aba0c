#include "packer/masthead_source.h"

#include <array>
#include <string_view>

#include "packer/near_names.h"

namespace packer {
namespace {

constexpr std::size_t kLineColumns = 80;
constexpr std::size_t kHeadingColumns = issue::kLabelLength;

// What a key holds and how long it may be; `count` is how often it stands (at most, where it may
// be left out), `field` where it goes (the headings go into their array, in order).
struct Key {
    std::string_view name;
    std::size_t longest;
    int count;
    std::string Masthead::*field;
    bool may_be_left_out = false;
};
constexpr std::array kKeys = std::to_array<Key>({
    {"magazine", kLineColumns, 1, &Masthead::magazine},
    {"number", kLineColumns, 1, &Masthead::number},
    {"title", kLineColumns, 1, &Masthead::title},
    {"prompt", kLineColumns, 1, &Masthead::prompt},
    {"farewell", kLineColumns, 1, &Masthead::farewell},
    {"heading", kHeadingColumns, issue::kHeadings, nullptr},
    {"package", kLineColumns, 1, &Masthead::package},
    {"summary", kLineColumns, 1, &Masthead::summary},
    // The package manager folds a long description itself.
    {"description", 4000, 1, &Masthead::description},
    {"pictures", kLineColumns, 1, &Masthead::pictures, true},
});

// A Debian package's name: lower-case letters, digits, '+', '-' and '.', at least two, from a
// letter or a digit.
bool IsPackageName(std::string_view name)
{
    auto lower_or_digit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (name.size() < 2 || !lower_or_digit(name[0])) {
        return false;
    }
    for (const char c : name) {
        if (!lower_or_digit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<Masthead> ParseMasthead(const SourceFile& file, Diagnostics& diagnostics)
{
    Masthead masthead;
    std::array<int, kKeys.size()> seen{};
    bool ok = true;
    const auto lines = SplitLines(file.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (Trimmed(line).empty() || line.starts_with('#')) {
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::string_view key = colon == std::string_view::npos ? "" : line.substr(0, colon);
        std::size_t k = 0;
        while (k < kKeys.size() && kKeys[k].name != key) {
            ++k;
        }
        if (k == kKeys.size()) {
            std::array<std::string_view, kKeys.size()> names{};
            for (std::size_t n = 0; n < names.size(); ++n) {
                names[n] = kKeys[n].name;
            }
            const auto nearest =
                colon == std::string_view::npos ? std::nullopt : NearestName(Trimmed(key), names);
            diagnostics.Error(
                file.name, line_number, 1,
                nearest ? "unknown key '" + std::string(key) + "'; did you mean " + *nearest + "?"
                        : "expected `KEY: value`, KEY one of magazine, number, "
                          "title, prompt, farewell, heading, package, summary, "
                          "description, pictures");
            ok = false;
            continue;
        }
        const Key& known = kKeys[k];
        if (seen[k] == known.count) {
            diagnostics.Error(
                file.name, line_number, 1,
                known.count == 1 ? std::string(key) + " is given twice" : "more than ten headings");
            ok = false;
            continue;
        }
        const std::string_view value = Trimmed(line.substr(colon + 1));
        const std::size_t value_at = line.find_first_not_of(' ', colon + 1);
        const int value_column =
            static_cast<int>(value_at == std::string_view::npos ? colon + 1 : value_at) + 1;
        bool value_ok = !value.empty();
        if (value.empty()) {
            diagnostics.Error(file.name, line_number, value_column, std::string(key) + " is empty");
        }
        for (std::size_t c = 0; c < value.size() && value_ok; ++c) {
            const auto byte = static_cast<unsigned char>(value[c]);
            if (byte < 0x20 || byte > 0x7E) {
                diagnostics.Error(file.name, line_number, value_column + static_cast<int>(c),
                                  std::string(key) + " is printable ASCII only");
                value_ok = false;
            }
        }
        if (value_ok && value.size() > known.longest) {
            diagnostics.Error(file.name, line_number,
                              value_column + static_cast<int>(known.longest),
                              std::string(key) + " has at most " + std::to_string(known.longest) +
                                  " characters; this one has " + std::to_string(value.size()));
            value_ok = false;
        }
        if (value_ok && key == "pictures" && value != kPaintedPictures) {
            diagnostics.Error(file.name, line_number, value_column,
                              "pictures is `painted` (the folder shows the pictures painted for "
                              "VOR 3 where it has none of its own) or left out");
            value_ok = false;
        }
        if (value_ok && key == "package" && !IsPackageName(value)) {
            diagnostics.Error(file.name, line_number, value_column,
                              "a package's name is lower-case letters, digits, '+', '-' and "
                              "'.', from a letter or a digit, at least two");
            value_ok = false;
        }
        ok = ok && value_ok;
        std::string& field = known.field != nullptr
                                 ? masthead.*known.field
                                 : masthead.headings[static_cast<std::size_t>(seen[k])];
        field = std::string(value);
        ++seen[k];
    }
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (seen[k] < kKeys[k].count && !kKeys[k].may_be_left_out) {
            diagnostics.Error(file.name, 0, 0,
                              kKeys[k].count == 1 ? std::string(kKeys[k].name) + " is missing"
                                                  : "the menu has ten headings; this file has " +
                                                        std::to_string(seen[k]));
            ok = false;
        }
    }
    if (!ok) {
        return std::nullopt;
    }
    return masthead;
}

}  // namespace packer
