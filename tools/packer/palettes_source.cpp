#include "packer/palettes_source.h"

#include <array>
#include <charconv>
#include <string>

#include "packer/near_names.h"
#include "platform/pc/vga.h"
#include "screen/palette.h"

namespace packer {
namespace {

constexpr int kEntries = 16;
constexpr int kMaxComponent = 63;

struct PaletteName {
    std::string_view name;
    issue::Palette issue::Palettes::*field;
};

constexpr std::array kPaletteNames = std::to_array<PaletteName>({
    {"WorkPalette", &issue::Palettes::work},
    {"MenuPalette", &issue::Palettes::menu},
    {"ArticlePalette", &issue::Palettes::article},
    {"VeilPalette", &issue::Palettes::veil},
    {"BlackPalette", &issue::Palettes::black},
    {"EndPalette", &issue::Palettes::end},
});

std::string_view WithoutComment(std::string_view line)
{
    return line.substr(0, line.find('#'));
}

// The words of a line with the column at which each begins (1-based).
struct Word {
    std::string_view text;
    int column;
};
std::vector<Word> Words(std::string_view line)
{
    std::vector<Word> words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        words.push_back({line.substr(start, at - start), static_cast<int>(start) + 1});
    }
    return words;
}

// The packer's own checks of what the reader relies on between the palettes.
void CheckRelations(const SourceFile& file, const issue::Palettes& palettes,
                    Diagnostics& diagnostics)
{
    if (palettes.menu != palettes.article) {
        diagnostics.Error(file.name, 0, 0,
                          "MenuPalette and ArticlePalette must hold the same values: a page turn "
                          "shows the article screen through MenuPalette");
    }
    for (std::size_t k = screen::kTextComponentsFirst; k < screen::kTextComponentsEnd; ++k) {
        if (palettes.menu[k] != screen::kFullIntensity) {
            diagnostics.Error(file.name, 0, 0,
                              "colours 12 and 13 of MenuPalette must be 63 63 63: a page turn "
                              "fades the text back to full white");
            break;
        }
    }
    // A page turn fades the text in from the panel's colours 4 and 5 one unit a frame.
    for (std::size_t k = screen::kTextComponentsFirst - screen::kTextToPanel;
         k < screen::kTextComponentsEnd - screen::kTextToPanel; ++k) {
        if (palettes.article[k] < screen::kFullIntensity - screen::kTextFadeInFrames) {
            diagnostics.Warning(file.name, 0, 0,
                                "colour " + std::to_string(k / 3) +
                                    " of ArticlePalette has a component below 3: after a page "
                                    "turn the text comes back short of full white");
            break;
        }
    }
}

}  // namespace

std::optional<issue::Palettes> ParsePalettes(const SourceFile& file, Diagnostics& diagnostics)
{
    issue::Palettes palettes;
    std::array<bool, kPaletteNames.size()> seen{};
    issue::Palette* current = nullptr;
    int entries = 0;
    int current_line = 0;
    // Under a `palette` line that is refused its colours are not each refused again.
    bool under_refused = false;
    bool ok = true;
    auto close_palette = [&] {
        if (current != nullptr && entries != kEntries) {
            diagnostics.Error(file.name, current_line, 0,
                              "a palette has 16 colours; this one has " + std::to_string(entries));
            ok = false;
        }
    };
    const auto lines = SplitLines(file.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i) + 1;
        const auto words = Words(WithoutComment(lines[i]));
        if (words.empty()) {
            continue;
        }
        if (words[0].text == "palette") {
            close_palette();
            current = nullptr;
            entries = 0;
            current_line = line_number;
            under_refused = true;
            if (words.size() != 2) {
                diagnostics.Error(file.name, line_number, words[0].column,
                                  "expected `palette NAME`");
                ok = false;
                continue;
            }
            for (std::size_t n = 0; n < kPaletteNames.size(); ++n) {
                if (kPaletteNames[n].name == words[1].text) {
                    if (seen[n]) {
                        diagnostics.Error(
                            file.name, line_number, words[1].column,
                            "palette " + std::string(words[1].text) + " is given twice");
                        ok = false;
                    }
                    seen[n] = true;
                    current = &(palettes.*kPaletteNames[n].field);
                }
            }
            if (current == nullptr) {
                std::array<std::string_view, kPaletteNames.size()> names{};
                for (std::size_t n = 0; n < names.size(); ++n) {
                    names[n] = kPaletteNames[n].name;
                }
                const auto nearest = NearestName(words[1].text, names);
                diagnostics.Error(file.name, line_number, words[1].column,
                                  "unknown palette '" + std::string(words[1].text) + "'" +
                                      (nearest ? "; did you mean " + *nearest + "?"
                                               : "; the six are WorkPalette, MenuPalette, "
                                                 "ArticlePalette, VeilPalette, BlackPalette and "
                                                 "EndPalette"));
                ok = false;
            }
            under_refused = current == nullptr;
            continue;
        }
        if (current == nullptr && under_refused) {
            continue;
        }
        if (current == nullptr) {
            diagnostics.Error(file.name, line_number, words[0].column,
                              "colours must follow a `palette NAME` line");
            ok = false;
            continue;
        }
        if (words.size() != 3) {
            diagnostics.Error(file.name, line_number, words[0].column,
                              "a colour is three numbers: red, green and blue of 0 to 63");
            ok = false;
            continue;
        }
        if (entries == kEntries) {
            diagnostics.Error(file.name, line_number, words[0].column,
                              "a palette has 16 colours; this is a 17th");
            ok = false;
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            int value = -1;
            const auto text = words[c].text;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
                value > kMaxComponent) {
                diagnostics.Error(file.name, line_number, words[c].column,
                                  "a colour component is 0 to 63, not '" + std::string(text) + "'");
                ok = false;
                continue;
            }
            (*current)[static_cast<std::size_t>(entries * 3) + c] =
                static_cast<std::uint8_t>(value);
        }
        ++entries;
    }
    close_palette();
    for (std::size_t n = 0; n < kPaletteNames.size(); ++n) {
        if (!seen[n]) {
            diagnostics.Error(file.name, 0, 0,
                              "palette " + std::string(kPaletteNames[n].name) + " is missing");
            ok = false;
        }
    }
    if (!ok) {
        return std::nullopt;
    }
    CheckRelations(file, palettes, diagnostics);
    return palettes;
}

std::string PaintPalette(const issue::Palette& palette, const std::string& name)
{
    std::string text = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
    for (std::size_t index = 0; index < palette.size() / 3; ++index) {
        for (std::size_t k = 0; k < 3; ++k) {
            text += std::to_string(platform::Widen(palette[3 * index + k])) + " ";
        }
        text += "colour " + std::to_string(index) + "\n";
    }
    return text;
}

}  // namespace packer
