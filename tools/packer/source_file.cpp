#include "packer/source_file.h"

#include <fstream>
#include <iterator>

namespace packer {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<SourceFile> ReadSourceFile(const std::filesystem::path& folder,
                                         const std::string& name, Diagnostics& diagnostics)
{
    auto text = ReadWholeFile(folder / name);
    if (!text) {
        diagnostics.Error(name, 0, 0, "cannot read the file (is it missing?)");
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
