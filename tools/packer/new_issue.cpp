#include "packer/new_issue.h"
#include "files/utf8_path.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/output_file.h"
#include "packer/palettes_source.h"
#include "packer/source_file.h"
#include "packer/template_files.h"
#include "pcx/pcx.h"

namespace packer {
namespace {

constexpr int kWidth = pcx::kStoredWidth;
constexpr int kHeight = pcx::kStoredHeight;

// Where the screens need the background's panel colours, 4 and 5 (issue/README.md).
constexpr int kPanelTop = 126;
constexpr int kPanelBottom = 383;
constexpr int kCellsTop = 400;
constexpr int kCellsBottom = 415;
constexpr int kCellsLeft = 296;
constexpr int kCellsRight = 351;

bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    files::OutputFile out;
    if (out.Open(files::Utf8Of(path)) && out.Write(bytes) && out.Close()) {
        return true;
    }
    error = "cannot write " + out.Error();
    return false;
}

std::string_view Text(const TemplateFile& file)
{
    return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

std::optional<std::string_view> TemplateText(std::string_view name)
{
    for (const TemplateFile& file : TemplateFiles()) {
        if (file.name == name) {
            return Text(file);
        }
    }
    return std::nullopt;
}

// A title as a file name's part: lower case, words joined by '-'.
std::string Slug(std::string_view title)
{
    std::string slug;
    for (const char c : title) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letter || (c >= 'A' && c <= 'Z')) {
            slug += static_cast<char>(letter ? c : c - 'A' + 'a');
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    return slug;
}

std::string TwoDigits(int n)
{
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string ArticleText(int index, std::string_view title)
{
    std::string text = std::string(title) + "\n" + std::string(title.size(), '=') + "\n\n";
    if (index == 0) {
        return text + "This is article 00, articles/00-" + Slug(title) +
               ".txt; its title on the menu is the\n"
               "first title of titles.txt. Articles have no comments: every line is shown.\n"
               "\n"
               "Write in UTF-8. Every character of code page 437 is there: \u00e9 \u00f1 \u00fc, "
               "\u03b1 \u03b2 \u03a3, \u00a3 \u00bd \u00b0,\n"
               "\u2500 \u2502 \u250c \u2554 \u256c and \u2591 \u2592 \u2593 \u2588, but no tab "
               "(use spaces).\n"
               "\n"
               "A page has 16 lines of 80 characters; a longer line is cut at the 80th.\n"
               "Left and Right turn the pages, Up and Down open the neighbouring articles,\n"
               "Esc goes back to the menu. mag-pack check FOLDER says every mistake at once,\n"
               "mag-pack preview FOLDER OUT draws every page, and mag --issue FOLDER shows\n"
               "the issue as its readers will see it.\n";
    }
    return text + "Article " + TwoDigits(index) + ": write it here.\n";
}

pcx::Image Blank(const issue::Palette& palette)
{
    pcx::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        auto eight_bits = [&](std::size_t k) {
            return static_cast<std::uint8_t>((palette[i * 3 + k] * 255 + 31) / 63);
        };
        image.palette[i] = {eight_bits(0), eight_bits(1), eight_bits(2)};
    }
    return image;
}

void Put(pcx::Image& image, int x, int y, std::uint8_t colour)
{
    image.pixels[static_cast<std::size_t>(y * kWidth + x)] = colour;
}

// A night sky in bands with a moon above the panel, the panel of colour 4 between lines of 5,
// and a shore below it with the page indicator's cells.
pcx::Image Background(const issue::Palette& palette)
{
    pcx::Image image = Blank(palette);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t colour = y < 40 ? 6 : (y < 90 ? 1 : 2);
            const int dx = x - 540;
            const int dy = y - 62;
            if (dx * dx + dy * dy < 30 * 30) {
                colour = 7;
            }
            if (y >= kPanelTop && y <= kPanelBottom) {
                const bool frame = y == kPanelTop + 2 || y == kPanelBottom - 2;
                colour = frame ? 5 : 4;
            } else if (y > kPanelBottom) {
                colour = (x / 16 + y / 8) % 7 == 0 ? 3 : 1;
                const bool cell =
                    y >= kCellsTop && y <= kCellsBottom && x >= kCellsLeft && x <= kCellsRight;
                if (cell) {
                    colour = (y == kCellsTop || y == kCellsBottom) ? 5 : 4;
                }
            }
            Put(image, x, y, colour);
        }
    }
    return image;
}

// The end: the end palette's colours in bands from the top, with a sun low in the middle.
pcx::Image EndPicture(const issue::Palette& palette)
{
    pcx::Image image = Blank(palette);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            auto colour = static_cast<std::uint8_t>(y * 16 / kHeight);
            const int dx = x - kWidth / 2;
            const int dy = y - 300;
            if (dx * dx + dy * dy < 60 * 60) {
                colour = 15;
            }
            Put(image, x, y, colour);
        }
    }
    return image;
}

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

}  // namespace

bool WriteNewIssue(const std::filesystem::path& folder, std::string& error)
{
    std::error_code status;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, status)) &&
        !(std::filesystem::is_directory(folder, status) &&
          std::filesystem::is_empty(folder, status))) {
        error = files::Utf8Of(folder) + " is there already and not an empty folder: mag-pack new " +
                "makes a folder of its own, so that nothing in it is overwritten";
        return false;
    }
    for (const char* sub : {"articles", "music"}) {
        std::filesystem::create_directories(folder / sub, status);
        if (status) {
            error = "cannot make " + files::Utf8Of(folder / sub) + ": " + status.message();
            return false;
        }
    }
    for (const TemplateFile& file : TemplateFiles()) {
        if (!Write(folder / file.name, Text(file), error)) {
            return false;
        }
    }
    std::vector<std::string_view> titles;
    for (const std::string_view line : SplitLines(*TemplateText("titles.txt"))) {
        if (!line.empty() && !line.starts_with('#')) {
            titles.push_back(line);
        }
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto name = "articles/" + TwoDigits(index) + "-" + Slug(titles[i]) + ".txt";
        if (!Write(folder / files::PathOf(name), ArticleText(index, titles[i]), error)) {
            return false;
        }
    }
    Diagnostics diagnostics;
    const auto palettes = ParsePalettes(
        SourceFile{"palettes.txt", std::string(*TemplateText("palettes.txt"))}, diagnostics);
    return Write(folder / "background.pcx", Bytes(pcx::WriteStored(Background(palettes->menu))),
                 error) &&
           Write(folder / "end.pcx", Bytes(pcx::WriteStored(EndPicture(palettes->end))), error);
}

}  // namespace packer
