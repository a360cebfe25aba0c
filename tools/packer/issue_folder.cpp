#include "packer/issue_folder.h"

#include <cstdio>

#include "modcompose/compose.h"
#include "music/engine.h"
#include "music/module.h"
#include "packer/palettes_source.h"
#include "packer/pictures_source.h"
#include "painter/background.h"
#include "painter/end_picture.h"
#include "pcx/pcx.h"

namespace packer {
namespace {

// Anything of that name, a dangling link too; a folder that cannot be looked into has nothing.
bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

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

// The folder's own picture `stem`.pcx or `stem`.png; else the one given; else, for a check,
// the one painted for our issue.
std::optional<std::vector<std::uint8_t>> Picture(const std::filesystem::path& folder,
                                                 const std::filesystem::path& given,
                                                 const std::string& stem, PictureRole role,
                                                 const issue::Palette* palette, bool warn_painted,
                                                 Diagnostics& diagnostics)
{
    std::vector<std::string> own;
    for (const char* extension : {".pcx", ".png"}) {
        if (Exists(folder / (stem + extension))) {
            own.push_back(stem + extension);
        }
    }
    if (own.size() > 1) {
        diagnostics.Error(
            own[1], 0, 0,
            "a second " + stem + " picture beside " + own[0] + ": keep one of the two");
        return std::nullopt;
    }
    if (!own.empty()) {
        return PackPicture(folder / own[0], own[0], role, palette, diagnostics);
    }
    if (!given.empty()) {
        return PackPicture(given, given.filename().string(), role, palette, diagnostics);
    }
    if (warn_painted) {
        diagnostics.Warning(stem + ".pcx", 0, 0,
                            "the folder has no " + stem + ".pcx or " + stem +
                                ".png: the picture painted for VOR 3 stands in; draw the "
                                "issue's own (mag-pack new makes one to start from)");
    }
    // Painted in the stored form's colours already, and small enough for the reader.
    return pcx::WriteStored(role == PictureRole::Background ? painter::PaintBackground()
                                                            : painter::PaintEndPicture());
}

// What the reader says of a module it refuses, and why.
struct LoadRefusal {
    music::LoadResult result;
    const char* reason;
};
constexpr LoadRefusal kLoadRefusals[] = {
    {music::LoadResult::Damaged,
     "the reader cannot load it: it is shorter than its header and the patterns it declares, or "
     "its song length is outside 1 to 128"},
    {music::LoadResult::CardFull,
     "the reader cannot load it: its samples do not fit the sound card's 1 MiB"},
};

// A folder's own module is loaded as the reader loads it, so that one the reader would refuse
// at start is found here.
std::optional<std::vector<std::uint8_t>> ReadModule(const std::filesystem::path& path,
                                                    Diagnostics& diagnostics)
{
    music::ModuleFile file = music::ReadModuleFile(path.c_str());
    if (file.result != music::LoadResult::Ok) {
        diagnostics.Error("LANTERN.MOD", 0, 0, "cannot read: " + file.reason);
        return std::nullopt;
    }
    music::Engine engine;
    const music::LoadResult result = engine.Load(file.bytes);
    for (const LoadRefusal& refusal : kLoadRefusals) {
        if (refusal.result == result) {
            diagnostics.Error("LANTERN.MOD", 0, 0, refusal.reason);
            return std::nullopt;
        }
    }
    if (result != music::LoadResult::Ok) {
        diagnostics.Error(
            "LANTERN.MOD", 0, 0,
            "the reader cannot load it (code " + std::to_string(static_cast<int>(result)) + ")");
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// The music is the composer's to make, but a folder is only sound when it can be made: from a
// module of the folder's own that the reader loads, or from a source that composes.
std::optional<std::vector<std::uint8_t>> ReadMusic(const std::filesystem::path& folder,
                                                   Diagnostics& diagnostics)
{
    if (Exists(folder / "LANTERN.MOD")) {
        return ReadModule(folder / "LANTERN.MOD", diagnostics);
    }
    const auto source = ReadWholeFile(folder / "music/lantern.txt", "music/lantern.txt",
                                      FileKind::Text, diagnostics);
    if (!source) {
        return std::nullopt;
    }
    modcompose::ComposeResult composed = modcompose::Compose(*source);
    if (composed.module.empty()) {
        diagnostics.Error("music/lantern.txt", composed.error.line, composed.error.column,
                          composed.error.message);
        return std::nullopt;
    }
    return std::move(composed.module);
}

}  // namespace

std::optional<PackedIssue> ReadIssueFolder(const std::filesystem::path& folder,
                                           const PictureFiles& pictures, Diagnostics& diagnostics)
{
    auto read = [&](const char* name) { return ReadSourceFile(folder, name, diagnostics); };
    const auto masthead_file = read("masthead.txt");
    const auto palettes_file = read("palettes.txt");
    const auto titles_file = read("titles.txt");
    const auto font_file = read("font.txt");
    const auto palettes = palettes_file ? ParsePalettes(*palettes_file, diagnostics) : std::nullopt;
    const auto masthead = masthead_file ? ParseMasthead(*masthead_file, diagnostics) : std::nullopt;
    auto menu = titles_file ? ParseTitles(*titles_file, diagnostics) : std::nullopt;
    if (menu && masthead) {
        PutHeadings(masthead->headings, *menu);
    }
    const auto font = font_file ? ParseFont(*font_file, diagnostics) : std::nullopt;
    auto articles = ParseArticles(folder, diagnostics);
    auto background =
        Picture(folder, pictures.background, "background", PictureRole::Background,
                palettes ? &palettes->menu : nullptr, pictures.warn_painted, diagnostics);
    auto end = Picture(folder, pictures.end, "end", PictureRole::End,
                       palettes ? &palettes->end : nullptr, pictures.warn_painted, diagnostics);
    auto module = ReadMusic(folder, diagnostics);
    if (diagnostics.HasErrors() || !masthead || !palettes || !menu || !font || !articles ||
        !background || !end || !module) {
        return std::nullopt;
    }
    return PackedIssue{*masthead,
                       *palettes,
                       *menu,
                       *font,
                       std::move(*articles),
                       std::move(*background),
                       std::move(*end),
                       std::move(*module)};
}

std::string IssueDefinitions(const PackedIssue& issue)
{
    std::string out =
        "// Made by the issue packer from the issue folder. Do not edit: edit the folder.\n"
        "#include \"issue/issue.h\"\n\n"
        "namespace issue {\nnamespace {\n\n";
    const std::pair<const char*, const issue::Palette*> palettes[] = {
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
    const Masthead& masthead = issue.masthead;
    out += "};\n\n";
    // Printable ASCII all, but for a quote or a backslash, which are escaped.
    auto literal = [](const std::string& text) {
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        return quoted + "\"";
    };
    out +=
        "constexpr Issue kIssue = {&kPalettes, &kMenuTable, &kFont, kBackground, kEnd,\n"
        "                          kArticleTexts, " +
        literal(masthead.prompt) + ",\n                          " + literal(masthead.farewell) +
        ",\n                          " + literal(masthead.Name()) +
        ",\n                          " + literal(masthead.About()) + ", {}};\n\n";
    out +=
        "}  // namespace\n\n"
        "const Issue& Packed() { return kIssue; }\n\n"
        "}  // namespace issue\n";
    return out;
}

}  // namespace packer
