#include "packer/archive_export.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <system_error>
#include <vector>

#include "files/output_file.h"
#include "files/utf8_path.h"
#include "issue/issue.h"
#include "packer/archive_metadata.h"
#include "packer/archive_pages.h"
#include "packer/archive_site.h"
#include "packer/cp437.h"
#include "packer/menu_source.h"
#include "packer/preview.h"
#include "packer/web_font.h"
#include "platform/pc/code_page_437.h"
#include "platform/pc/vga.h"
#include "reader/viewer.h"

namespace packer {
namespace {

constexpr int kCannotWrite = 4;

// False, once said, when the file cannot be written whole.
bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    files::OutputFile out;
    if (out.Open(files::Utf8Of(path)) && out.Write(bytes) && out.Close()) {
        return true;
    }
    std::fprintf(stderr, "mag-preview: error: cannot write %s\n", out.Error().c_str());
    return false;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text)
{
    return WriteFile(path,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Label(const issue::MenuRecord& record)
{
    std::string label = platform::Utf8Of437(record.label);
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

// The whole text, line by line, each line that the text ends ended by a line feed: what the
// packer turns back into the same bytes.
std::string WholeText(std::span<const std::uint8_t> text)
{
    std::string utf8;
    std::vector<std::uint8_t> line;
    reader::WalkLines(
        text, 0, [&](std::uint8_t code, int) { line.push_back(code); },
        [&](std::uint32_t) {
            utf8 += platform::Utf8Of437(line) + "\n";
            line.clear();
            return true;
        });
    return utf8 + platform::Utf8Of437(line);
}

// Each page's 16 lines, as the reader draws them.
std::vector<std::string> PageTexts(std::span<const std::uint8_t> text)
{
    reader::Pages pages;
    reader::Paginate(text, pages);
    std::vector<std::string> texts;
    for (int p = 0; p <= pages.last_page; ++p) {
        std::array<std::vector<std::uint8_t>, reader::kLinesPerPage> rows;
        reader::WalkPage(text, pages.page_table[static_cast<std::size_t>(p)],
                         [&](std::uint8_t code, int row, int) {
                             rows[static_cast<std::size_t>(row)].push_back(code);
                         });
        std::string page;
        for (const auto& row : rows) {
            page += platform::Utf8Of437(row) + "\n";
        }
        texts.push_back(std::move(page));
    }
    return texts;
}

std::string Colour(const issue::Palette& palette, int index)
{
    char colour[8];
    const auto component = [&](int c) {
        return static_cast<unsigned>(
            platform::Widen(palette[static_cast<std::size_t>(3 * index + c)]));
    };
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", component(0), component(1), component(2));
    return colour;
}

}  // namespace

int RunExport(const std::filesystem::path& out, const std::string& issue_name,
              const ArticleNames& names, const ModuleFacts& music)
{
    for (const char* folder : {"pictures", "text"}) {
        std::error_code error;
        std::filesystem::create_directories(out / folder, error);
        if (error) {
            std::fprintf(stderr, "mag-preview: error: cannot make %s: %s\n",
                         files::Utf8Of(out / folder).c_str(), error.message().c_str());
            return kCannotWrite;
        }
    }
    const auto pictures = DrawScreens(out / "pictures");
    if (!pictures) {
        return kCannotWrite;
    }

    ArchiveIssue archive;
    archive.name = issue_name;
    const auto menu = issue::MenuTable();
    for (int h = 0; h < issue::kHeadings; ++h) {
        archive.headings[static_cast<std::size_t>(h)] = Label(menu[static_cast<std::size_t>(h)]);
    }
    const auto headings = TitleHeadings();
    for (int a = 0; a < issue::kArticles; ++a) {
        const auto n = static_cast<std::size_t>(a);
        ArchiveArticle& article = archive.articles[n];
        article.title = Label(menu[static_cast<std::size_t>(issue::kHeadings + a)]);
        article.name = names[n];
        article.heading = headings[n];
        article.pages = PageTexts(issue::ArticleText(a));
    }
    for (const PreviewPicture& picture : *pictures) {
        if (picture.article < 0) {
            archive.menu_picture = picture.file;
        } else {
            archive.articles[static_cast<std::size_t>(picture.article)].pictures.push_back(
                picture.file);
        }
    }
    // The reader's article screen: text in colour 12 over the panel's colour 4.
    const issue::Palette& palette = issue::InitialPalettes().article;
    archive.panel_colour = Colour(palette, 4);
    archive.text_colour = Colour(palette, 12);

    bool written =
        WriteFile(out / kArchiveFontFile, TrueTypeFont(issue::Font(), kArchiveFontFamily)) &&
        WriteFile(out / "archive.css", ArchiveStyleSheet(archive)) &&
        WriteFile(out / "index.html", ArchiveIndex(archive)) &&
        WriteFile(out / "issue.json", ArchiveMetadata(archive, music)) &&
        WriteFile(out / "pages.json", ArchivePages(archive));
    for (int a = 0; written && a < issue::kArticles; ++a) {
        const std::string& name = names[static_cast<std::size_t>(a)];
        written = WriteFile(out / files::PathOf(name + ".html"), ArchiveArticlePage(archive, a)) &&
                  WriteFile(out / "text" / files::PathOf(name + ".txt"),
                            WholeText(issue::ArticleText(a)));
    }
    return written ? 0 : kCannotWrite;
}

}  // namespace packer
