#include "packer/issue_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "files/utf8_path.h"
#include "modcompose/compose.h"
#include "music/engine.h"
#include "music/module.h"
#include "packer/near_names.h"
#include "packer/palettes_source.h"
#include "packer/pictures_source.h"
#include "packer/titles_match.h"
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

// The folder's files that look meant for the picture `stem`: the name in another case or with
// another picture's extension, or a near misspelling of it.
std::vector<std::string> NearPictureNames(const std::filesystem::path& folder,
                                          const std::string& stem)
{
    constexpr std::string_view kPictureExtensions[] = {".png",  ".pcx",  ".jpg", ".jpeg",
                                                       ".gif",  ".bmp",  ".tga", ".tif",
                                                       ".tiff", ".webp", ".xcf", ".ora"};
    std::vector<std::string> near;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path name = entry->path().filename();
        std::string extension = files::Utf8Of(name.extension());
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool picture = std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                                       extension) != std::end(kPictureExtensions);
        const int distance = EditDistance(files::Utf8Of(name.stem()), stem);
        if (picture && distance <= (stem.size() > 4 ? 2 : 1)) {
            near.push_back(files::Utf8Of(name));
        }
    }
    std::sort(near.begin(), near.end());
    return near;
}

// The folder's own picture `stem`.pcx or `stem`.png; else the one given; else, where the
// masthead allows it, the one painted for our issue. A picture missing otherwise is an error
// that names the files that look meant for it.
std::optional<std::vector<std::uint8_t>> Picture(const std::filesystem::path& folder,
                                                 const std::filesystem::path& given,
                                                 const std::string& stem, PictureRole role,
                                                 const issue::Palette* palette, bool painted,
                                                 Diagnostics& diagnostics)
{
    std::vector<std::string> own;
    for (const char* extension : {".pcx", ".png"}) {
        if (Exists(folder / files::PathOf(stem + extension))) {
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
        if (!InsideTheFolder(folder, own[0], diagnostics)) {
            return std::nullopt;
        }
        return PackPicture(folder / files::PathOf(own[0]), own[0], role, palette, diagnostics);
    }
    if (!given.empty()) {
        // Named as a path of its own, which a folder's name does not go before.
        return PackPicture(given, files::Utf8Of(std::filesystem::absolute(given)), role, palette,
                           diagnostics);
    }
    const std::string expected = stem + ".png or " + stem + ".pcx";
    if (const auto near = NearPictureNames(folder, stem); !near.empty()) {
        std::string seen;
        for (const std::string& name : near) {
            seen += (seen.empty() ? "" : ", ") + name;
        }
        diagnostics.Error(stem + ".png", 0, 0,
                          "missing: the reader takes " + expected +
                              ", in lower case, and the "
                              "folder has " +
                              seen +
                              ": save the picture as PNG or PCX under that "
                              "name");
        return std::nullopt;
    }
    if (!painted) {
        diagnostics.Error(stem + ".png", 0, 0,
                          "missing: draw " +
                              std::string(role == PictureRole::Background
                                              ? "the picture behind the menu and the articles"
                                              : "the picture of the end") +
                              ", 640x480 in the issue's palettes, as " + expected +
                              ", or write `pictures: painted` in masthead.txt to show the "
                              "pictures painted for VOR 3");
        return std::nullopt;
    }
    // Painted in the stored form's colours already, and small enough for the reader.
    return pcx::WriteStored(role == PictureRole::Background ? painter::PaintBackground()
                                                            : painter::PaintEndPicture());
}

// The name of the folder's entry that is `name` but for the case of its letters, the first in
// order where several are.
std::optional<std::string> NameInAnyCase(const std::filesystem::path& folder, std::string_view name)
{
    std::optional<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string candidate = files::Utf8Of(entry->path().filename());
        const bool same = candidate.size() == name.size() &&
                          std::equal(candidate.begin(), candidate.end(), name.begin(),
                                     [](unsigned char a, unsigned char b) {
                                         return std::tolower(a) == std::tolower(b);
                                     });
        if (same && (!found || candidate < *found)) {
            found = candidate;
        }
    }
    return found;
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
std::optional<std::vector<std::uint8_t>> ReadModule(const std::filesystem::path& folder,
                                                    const std::string& name,
                                                    Diagnostics& diagnostics)
{
    const std::filesystem::path path = folder / files::PathOf(name);
    music::ModuleFile file = music::ReadModuleFile(files::Utf8Of(path).c_str());
    if (file.result != music::LoadResult::Ok) {
        diagnostics.Error(name, 0, 0, "cannot read: " + file.reason);
        return std::nullopt;
    }
    music::Engine engine;
    const music::LoadResult result = engine.Load(file.bytes);
    for (const LoadRefusal& refusal : kLoadRefusals) {
        if (refusal.result == result) {
            diagnostics.Error(name, 0, 0, refusal.reason);
            return std::nullopt;
        }
    }
    if (result != music::LoadResult::Ok) {
        diagnostics.Error(
            name, 0, 0,
            "the reader cannot load it (code " + std::to_string(static_cast<int>(result)) + ")");
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// The music is the composer's to make, but a folder is only sound when it can be made: from a
// module of the folder's own that the reader loads, or from a source the composer makes one of,
// composed here by the composer's own code so that check and build refuse the same sources.
std::optional<std::vector<std::uint8_t>> ReadMusic(const std::filesystem::path& folder,
                                                   Diagnostics& diagnostics)
{
    // The reader opens its module by its DOS name, in any case.
    const auto module = NameInAnyCase(folder, "LANTERN.MOD");
    if (module) {
        if (!InsideTheFolder(folder, *module, diagnostics)) {
            return std::nullopt;
        }
        if (Exists(folder / "music/lantern.txt")) {
            diagnostics.Warning(*module, 0, 0,
                                "the reader plays this module, and music/lantern.txt is not "
                                "composed: remove the one that is not the issue's music");
        }
        return ReadModule(folder, *module, diagnostics);
    }
    if (const auto misplaced = NameInAnyCase(folder / "music", "LANTERN.MOD")) {
        diagnostics.Error("music/" + *misplaced, 0, 0,
                          "a module is read from the top of the folder, as LANTERN.MOD: move it "
                          "there (music/ holds the source lantern.txt, which is composed)");
        return std::nullopt;
    }
    const auto source = ReadSourceFile(folder, "music/lantern.txt", diagnostics);
    if (!source) {
        return std::nullopt;
    }
    modcompose::ComposeResult composed = modcompose::Compose(source->text);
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
    if (titles_file) {
        MatchTitlesToFiles(*titles_file, folder, diagnostics);
    }
    if (menu && masthead) {
        PutHeadings(masthead->headings, *menu);
    }
    const auto font = font_file ? ParseFont(*font_file, diagnostics) : std::nullopt;
    ArticleNames article_names;
    auto articles = ParseArticles(folder, diagnostics, &article_names);
    // A masthead that cannot be read has its own errors; the pictures are not blamed for it.
    const bool painted = !masthead || masthead->PaintedPictures();
    auto background = Picture(folder, pictures.background, "background", PictureRole::Background,
                              palettes ? &palettes->menu : nullptr, painted, diagnostics);
    auto end = Picture(folder, pictures.end, "end", PictureRole::End,
                       palettes ? &palettes->end : nullptr, painted, diagnostics);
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
                       std::move(*module),
                       std::move(article_names)};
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
        "const Issue& PackedPrompt()\n{\n"
        "    static constexpr Issue kPrompt = {.font = kIssue.font,\n"
        "                                      .prompt_title = kIssue.prompt_title,\n"
        "                                      .farewell = kIssue.farewell,\n"
        "                                      .name = kIssue.name,\n"
        "                                      .about = kIssue.about};\n"
        "    return kPrompt;\n}\n\n"
        "}  // namespace issue\n";
    return out;
}

}  // namespace packer
