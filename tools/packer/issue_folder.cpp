#include "packer/issue_folder.h"

#include <cstdio>

#include "packer/palettes_source.h"
#include "packer/pictures_source.h"

namespace packer {
namespace {

void AppendBytes(std::string& out, const std::string& name, std::span<const std::uint8_t> bytes)
{
    out +=
        "constexpr std::array<std::uint8_t, " + std::to_string(bytes.size()) + "> " + name + " = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += (i % 24 == 0) ? "\n    " : " ";
        out += std::to_string(bytes[i]) + ",";
    }
    out += "\n};\n\n";
}

std::optional<std::vector<std::uint8_t>> Picture(const std::filesystem::path& folder,
                                                 const std::filesystem::path& given,
                                                 const char* file_name, PictureRole role,
                                                 Diagnostics& diagnostics)
{
    const auto path = given.empty() ? folder / file_name : given;
    return PackPicture(path, given.empty() ? file_name : given.filename().string(), role,
                       diagnostics);
}

}  // namespace

std::optional<PackedIssue> ReadIssueFolder(const std::filesystem::path& folder,
                                           const PictureFiles& pictures, Diagnostics& diagnostics)
{
    auto read = [&](const char* name) { return ReadSourceFile(folder, name, diagnostics); };
    const auto palettes_file = read("palettes.txt");
    const auto titles_file = read("titles.txt");
    const auto font_file = read("font.txt");
    const auto palettes = palettes_file ? ParsePalettes(*palettes_file, diagnostics) : std::nullopt;
    const auto menu = titles_file ? ParseTitles(*titles_file, diagnostics) : std::nullopt;
    const auto font = font_file ? ParseFont(*font_file, diagnostics) : std::nullopt;
    auto articles = ParseArticles(folder, diagnostics);
    auto background = Picture(folder, pictures.background, "background.pcx",
                              PictureRole::Background, diagnostics);
    auto end = Picture(folder, pictures.end, "end.pcx", PictureRole::End, diagnostics);
    if (diagnostics.HasErrors() || !palettes || !menu || !font || !articles || !background ||
        !end) {
        return std::nullopt;
    }
    return PackedIssue{*palettes,      *menu, *font, std::move(*articles), std::move(*background),
                       std::move(*end)};
}

std::string IssueDefinitions(const PackedIssue& issue)
{
    std::string out =
        "// Made by the issue packer from the issue folder. Do not edit: edit the folder.\n"
        "#include \"issue/issue.h\"\n\n"
        "namespace issue {\nnamespace {\n\n";
    const std::pair<const char*, const issue::PaletteValues*> palettes[] = {
        {"work", &issue.palettes.work},       {"menu", &issue.palettes.menu},
        {"article", &issue.palettes.article}, {"veil", &issue.palettes.veil},
        {"black", &issue.palettes.black},     {"end", &issue.palettes.end},
    };
    out += "constexpr Palettes kPalettes = {\n";
    for (const auto& [name, values] : palettes) {
        out += "    /* " + std::string(name) + " */ {";
        for (const std::uint8_t c : *values) {
            out += std::to_string(c) + ",";
        }
        out += "},\n";
    }
    out += "};\n\n";
    out += "constexpr std::array<MenuRecord, kMenuRecords> kMenuTable = {{\n";
    for (const issue::MenuRecord& record : issue.menu) {
        out += "    {" + std::to_string(record.position) + ", {";
        for (const std::uint8_t c : record.label) {
            out += std::to_string(c) + ",";
        }
        out += "}},\n";
    }
    out += "}};\n\n";
    AppendBytes(out, "kFont", issue.font);
    AppendBytes(out, "kBackground", issue.background);
    AppendBytes(out, "kEnd", issue.end);
    for (std::size_t i = 0; i < issue.articles.size(); ++i) {
        AppendBytes(out, "kArticle" + std::to_string(i), issue.articles[i]);
    }
    out += "constexpr std::array<std::span<const std::uint8_t>, kArticles> kArticleTexts = {\n";
    for (std::size_t i = 0; i < issue.articles.size(); ++i) {
        out += "    kArticle" + std::to_string(i) + ",\n";
    }
    out +=
        "};\n\n}  // namespace\n\n"
        "const Palettes& InitialPalettes() { return kPalettes; }\n"
        "std::span<const MenuRecord, kMenuRecords> MenuTable() { return kMenuTable; }\n"
        "std::span<const std::uint8_t, kFontBytes> Font() { return kFont; }\n"
        "std::span<const std::uint8_t> BackgroundPicture() { return kBackground; }\n"
        "std::span<const std::uint8_t> EndPicture() { return kEnd; }\n"
        "std::span<const std::uint8_t> ArticleText(int index)\n"
        "{\n    return kArticleTexts[static_cast<std::size_t>(index)];\n}\n\n"
        "}  // namespace issue\n";
    return out;
}

}  // namespace packer
