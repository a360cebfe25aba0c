#include "packer/source_file.h"

#include "files/input_file.h"
#include "files/output_place.h"
#include "files/utf8_path.h"

namespace packer {
namespace {

struct KindLimit {
    FileKind kind;
    std::size_t bytes;
    const char* said;
};
constexpr KindLimit kLimits[] = {
    {FileKind::Text, std::size_t{1} << 20, "1 MiB, the most a text may hold"},
    {FileKind::Picture, std::size_t{16} << 20, "16 MiB, the most a picture may hold"},
};

const KindLimit& LimitOf(FileKind kind)
{
    for (const KindLimit& limit : kLimits) {
        if (limit.kind == kind) {
            return limit;
        }
    }
    return kLimits[0];
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, const std::string& name,
                                         FileKind kind, Diagnostics& diagnostics)
{
    const KindLimit& limit = LimitOf(kind);
    files::InputFile read = files::ReadInputFile(files::Utf8Of(path).c_str(), limit.bytes);
    if (read.error != files::InputError::None) {
        diagnostics.Error(name, 0, 0, "cannot read: " + read.reason);
        return std::nullopt;
    }
    if (read.cut) {
        diagnostics.Error(name, 0, 0, std::string("cannot read: larger than ") + limit.said);
        return std::nullopt;
    }
    return std::string(read.bytes.begin(), read.bytes.end());
}

bool InsideTheFolder(const std::filesystem::path& folder, const std::string& name,
                     Diagnostics& diagnostics)
{
    if (files::LiesInside(files::Utf8Of(folder / files::PathOf(name)), files::Utf8Of(folder))) {
        return true;
    }
    diagnostics.Error(name, 0, 0,
                      "a link to outside the issue folder: an issue holds its own files, so copy "
                      "the file in");
    return false;
}

std::optional<SourceFile> ReadSourceFile(const std::filesystem::path& folder,
                                         const std::string& name, Diagnostics& diagnostics)
{
    if (!InsideTheFolder(folder, name, diagnostics)) {
        return std::nullopt;
    }
    auto text = ReadWholeFile(folder / files::PathOf(name), name, FileKind::Text, diagnostics);
    if (!text) {
        return std::nullopt;
    }
    // Editors on some systems save UTF-8 with a byte-order mark, which is no character of the
    // text; UTF-16 is another encoding, which the byte-by-byte checks would misread everywhere.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (text->starts_with(kUtf8Mark)) {
        text->erase(0, kUtf8Mark.size());
    }
    const bool utf16_mark = text->starts_with("\xFF\xFE") || text->starts_with("\xFE\xFF");
    auto one_zero = [&](std::size_t at) {
        return text->size() > at + 1 && ((*text)[at] == 0) != ((*text)[at + 1] == 0);
    };
    if (utf16_mark || (one_zero(0) && one_zero(2))) {
        diagnostics.Error(name, 0, 0,
                          "the file is UTF-16, not UTF-8: save it again as UTF-8 (in most "
                          "editors, the encoding is chosen in Save As)");
        return std::nullopt;
    }
    return SourceFile{name, std::move(*text)};
}

std::vector<std::string_view> SplitLines(std::string_view text, bool* ended)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n' || text[at] == '\r') {
            lines.push_back(text.substr(start, at - start));
            at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
            start = at;
        } else {
            ++at;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    if (ended != nullptr) {
        *ended = start == text.size();
    }
    return lines;
}

}  // namespace packer
