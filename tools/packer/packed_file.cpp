#include "packer/packed_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>

#include "music/engine.h"
#include "packer/articles_source.h"
#include "pcx/pcx.h"

namespace packer {
namespace {

constexpr std::string_view kMagic = "MAGISSUE";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kMenuRecordBytes = 2 + issue::kLabelLength;
constexpr std::uint8_t kMaxColour = 63;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutSection(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes)
{
    PutWord(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string MastheadText(const Masthead& masthead)
{
    std::string text = "magazine: " + masthead.magazine + "\nnumber: " + masthead.number +
                       "\ntitle: " + masthead.title + "\nprompt: " + masthead.prompt +
                       "\nfarewell: " + masthead.farewell + "\n";
    for (const std::string& heading : masthead.headings) {
        text += "heading: " + heading + "\n";
    }
    text += "package: " + masthead.package + "\nsummary: " + masthead.summary +
            "\ndescription: " + masthead.description + "\n";
    return masthead.pictures.empty() ? text : text + "pictures: " + masthead.pictures + "\n";
}

// The sections one after the other; each Next is nothing, once said in `error`, when the bytes
// run out.
class SectionReader {
public:
    SectionReader(std::span<const std::uint8_t> bytes, std::string& error)
        : bytes_(bytes), error_(error)
    {
    }

    std::optional<std::uint32_t> Word(const char* what)
    {
        if (bytes_.size() - offset_ < 4) {
            Fail(std::string("the file ends before ") + what);
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | bytes_[offset_ + static_cast<std::size_t>(i)];
        }
        offset_ += 4;
        return value;
    }

    std::optional<std::span<const std::uint8_t>> Next(const char* what)
    {
        const auto length = Word(what);
        if (!length) {
            return std::nullopt;
        }
        if (*length > bytes_.size() - offset_) {
            Fail(std::string(what) + " is said to have " + std::to_string(*length) +
                 " bytes, more than the file has left");
            return std::nullopt;
        }
        const auto section = bytes_.subspan(offset_, *length);
        offset_ += *length;
        return section;
    }

    // The next section, which must have `size` bytes.
    std::optional<std::span<const std::uint8_t>> Next(const char* what, std::size_t size)
    {
        const auto section = Next(what);
        if (section && section->size() != size) {
            Fail(std::string(what) + " has " + std::to_string(section->size()) + " bytes, not " +
                 std::to_string(size));
            return std::nullopt;
        }
        return section;
    }

    bool AtEnd() const { return offset_ == bytes_.size(); }
    void Fail(const std::string& message) { error_ = message; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    std::string& error_;
};

// The problems of one file, each under its name.
struct Problems {
    const std::string& name;
    Diagnostics& diagnostics;
    void Fail(const std::string& message) const { diagnostics.Error(name, 0, 0, message); }
};

// The positions that the reader's layout gives the menu's records.
const MenuTable& LayoutPositions()
{
    static const MenuTable layout = [] {
        std::string titles;
        for (int i = 0; i < issue::kArticles; ++i) {
            titles += "x\n";
        }
        Diagnostics ignored;
        return *ParseTitles(SourceFile{"titles.txt", titles}, ignored);
    }();
    return layout;
}

bool CheckMenu(const MenuTable& menu, const Problems& problems)
{
    for (std::size_t r = 0; r < menu.size(); ++r) {
        if (menu[r].position != LayoutPositions()[r].position) {
            problems.Fail("menu record " + std::to_string(r) +
                          " stands where the reader's menu has no label");
            return false;
        }
        if (std::any_of(menu[r].label.begin(), menu[r].label.end(),
                        [](std::uint8_t c) { return c < 0x20 || c > 0x7e; })) {
            problems.Fail("menu record " + std::to_string(r) + " is not printable ASCII");
            return false;
        }
    }
    return true;
}

// The stored form exactly as the packer writes it, which is what the reader decodes.
std::optional<std::vector<std::uint8_t>> ReadPicture(std::span<const std::uint8_t> bytes,
                                                     const char* what, const Problems& reader)
{
    std::string error;
    const auto image = pcx::Read(bytes, error);
    if (!image) {
        reader.Fail(std::string(what) + " cannot be read: " + error);
        return std::nullopt;
    }
    std::vector<std::uint8_t> stored(bytes.begin(), bytes.end());
    if (image->width != pcx::kStoredWidth || image->height != pcx::kStoredHeight ||
        pcx::WriteStored(*image) != stored) {
        reader.Fail(std::string(what) + " is not in the stored form of 640x480 in 16 colours");
        return std::nullopt;
    }
    return stored;
}

// What the viewer relies on: CR LF line ends only, lines the screen's width at most, and a
// size and a count of line ends that its page table holds, ended by the one 0 byte.
std::optional<std::vector<std::uint8_t>> ReadArticle(std::span<const std::uint8_t> bytes, int index,
                                                     const Problems& reader)
{
    const std::string what = "article " + std::to_string(index);
    if (bytes.empty() || bytes.size() > kMaxArticleBytes || bytes.back() != 0 ||
        std::find(bytes.begin(), bytes.end() - 1, 0) != bytes.end() - 1) {
        reader.Fail(what + " is not one text of at most 65535 bytes ended by a 0 byte");
        return std::nullopt;
    }
    int line_ends = 0;
    std::size_t column = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            const bool pair = bytes[i] == '\r' && bytes[i + 1] == '\n';
            if (!pair) {
                reader.Fail(what + " has a line end other than CR LF at byte " + std::to_string(i));
                return std::nullopt;
            }
            ++line_ends;
            column = 0;
            ++i;
        } else if (++column > static_cast<std::size_t>(kShownColumns)) {
            reader.Fail(what + " has a line longer than 80 characters at byte " +
                        std::to_string(i));
            return std::nullopt;
        }
    }
    if (line_ends > kMaxLineEnds) {
        reader.Fail(what + " has " + std::to_string(line_ends) + " line ends, more than " +
                    std::to_string(kMaxLineEnds));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> PackedFileBytes(const PackedIssue& issue)
{
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    PutWord(out, kVersion);
    PutSection(out, AsBytes(MastheadText(issue.masthead)));
    std::vector<std::uint8_t> palettes;
    for (const issue::Palette* palette :
         {&issue.palettes.work, &issue.palettes.menu, &issue.palettes.article, &issue.palettes.veil,
          &issue.palettes.black, &issue.palettes.end}) {
        palettes.insert(palettes.end(), palette->begin(), palette->end());
    }
    PutSection(out, palettes);
    std::vector<std::uint8_t> menu;
    for (const issue::MenuRecord& record : issue.menu) {
        menu.push_back(static_cast<std::uint8_t>(record.position));
        menu.push_back(static_cast<std::uint8_t>(record.position >> 8));
        menu.insert(menu.end(), record.label.begin(), record.label.end());
    }
    PutSection(out, menu);
    PutSection(out, issue.font);
    PutSection(out, issue.background);
    PutSection(out, issue.end);
    for (const auto& article : issue.articles) {
        PutSection(out, article);
    }
    PutSection(out, issue.module);
    return out;
}

std::optional<PackedSections> SplitPackedFile(std::span<const std::uint8_t> bytes,
                                              std::string& error)
{
    if (bytes.size() < kMagic.size() ||
        std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        error = "not a packed issue (mag-pack build DIR -o FILE writes one) nor a folder";
        return std::nullopt;
    }
    SectionReader body(bytes.subspan(kMagic.size()), error);
    const auto version = body.Word("its version");
    if (!version) {
        return std::nullopt;
    }
    if (*version != kVersion) {
        body.Fail("a packed issue of version " + std::to_string(*version) +
                  ", which this reader does not know (it reads version 1): pack it again with "
                  "this mag-pack");
        return std::nullopt;
    }
    PackedSections sections;
    const auto masthead = body.Next("the masthead");
    const auto palettes = masthead ? body.Next("the palettes", 6 * 48) : std::nullopt;
    const auto menu = palettes ? body.Next("the menu table", issue::kMenuRecords * kMenuRecordBytes)
                               : std::nullopt;
    const auto font = menu ? body.Next("the font", issue::kFontBytes) : std::nullopt;
    const auto background = font ? body.Next("the background picture") : std::nullopt;
    const auto end = background ? body.Next("the end picture") : std::nullopt;
    if (!end) {
        return std::nullopt;
    }
    sections.masthead = *masthead;
    std::size_t at = 0;
    for (issue::Palette* palette :
         {&sections.palettes.work, &sections.palettes.menu, &sections.palettes.article,
          &sections.palettes.veil, &sections.palettes.black, &sections.palettes.end}) {
        std::copy_n(palettes->begin() + static_cast<std::ptrdiff_t>(at), palette->size(),
                    palette->begin());
        at += palette->size();
    }
    for (std::size_t r = 0; r < sections.menu.size(); ++r) {
        const auto record = menu->subspan(r * kMenuRecordBytes, kMenuRecordBytes);
        sections.menu[r].position = static_cast<std::uint16_t>(record[0] | record[1] << 8);
        std::copy(record.begin() + 2, record.end(), sections.menu[r].label.begin());
    }
    std::copy(font->begin(), font->end(), sections.font.begin());
    sections.background = *background;
    sections.end = *end;
    for (auto& article : sections.articles) {
        const auto text = body.Next("an article");
        if (!text) {
            return std::nullopt;
        }
        article = *text;
    }
    const auto module = body.Next("the module");
    if (!module) {
        return std::nullopt;
    }
    sections.module = *module;
    if (!body.AtEnd()) {
        body.Fail("bytes follow the module: the file is not one packed issue");
        return std::nullopt;
    }
    return sections;
}

std::optional<PackedIssue> ReadPackedFile(std::span<const std::uint8_t> bytes,
                                          const std::string& name, Diagnostics& diagnostics)
{
    const Problems problems{name, diagnostics};
    std::string error;
    const auto sections = SplitPackedFile(bytes, error);
    if (!sections) {
        problems.Fail(error);
        return std::nullopt;
    }
    PackedIssue issue;
    const auto masthead =
        ParseMasthead(SourceFile{name + " (masthead)",
                                 std::string(sections->masthead.begin(), sections->masthead.end())},
                      diagnostics);
    if (!masthead) {
        return std::nullopt;
    }
    issue.masthead = *masthead;
    issue.palettes = sections->palettes;
    const auto& palettes = issue.palettes;
    for (const issue::Palette* palette : {&palettes.work, &palettes.menu, &palettes.article,
                                          &palettes.veil, &palettes.black, &palettes.end}) {
        if (std::any_of(palette->begin(), palette->end(),
                        [](std::uint8_t c) { return c > kMaxColour; })) {
            problems.Fail("a palette's colour is beyond 63");
            return std::nullopt;
        }
    }
    if (!CheckMenu(sections->menu, problems)) {
        return std::nullopt;
    }
    issue.menu = sections->menu;
    issue.font = sections->font;
    for (auto [picture, stored, what] :
         {std::tuple{&issue.background, sections->background, "the background picture"},
          std::tuple{&issue.end, sections->end, "the end picture"}}) {
        auto read = ReadPicture(stored, what, problems);
        if (!read) {
            return std::nullopt;
        }
        *picture = std::move(*read);
    }
    for (int index = 0; index < issue::kArticles; ++index) {
        auto read =
            ReadArticle(sections->articles[static_cast<std::size_t>(index)], index, problems);
        if (!read) {
            return std::nullopt;
        }
        issue.articles[static_cast<std::size_t>(index)] = std::move(*read);
    }
    music::Engine engine;
    if (const music::LoadResult result = engine.Load(sections->module);
        result != music::LoadResult::Ok) {
        problems.Fail("the reader cannot load its module (code " +
                      std::to_string(static_cast<int>(result)) + ")");
        return std::nullopt;
    }
    issue.module.assign(sections->module.begin(), sections->module.end());
    return issue;
}

}  // namespace packer
