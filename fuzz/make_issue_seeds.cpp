// make_issue_seeds ISSUE OUT [PICTURE.png ...]: writes the seeds of the issue sources' fuzzer
// into OUT, each file behind the byte that picks its reader: the issue folder's font, titles,
// palettes, articles, music source and masthead, a stored picture of bands and boxes, and the PNG
// files given.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "issue_readers.h"
#include "pcx/pcx.h"

namespace {

using fuzz::IssueReader;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool WriteSeed(const std::filesystem::path& out, int& count, IssueReader reader,
               const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path name = out / ("seed-" + std::to_string(count++));
    std::ofstream file(name, std::ios::binary);
    file.put(static_cast<char>(reader));
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "make_issue_seeds: cannot write %s\n", name.c_str());
        return false;
    }
    return true;
}

// Bands of every colour with boxes over them: runs of many lengths for the decoder.
std::vector<std::uint8_t> StoredPicture()
{
    pcx::Image image;
    image.width = pcx::kStoredWidth;
    image.height = pcx::kStoredHeight;
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool box = (x / 40 + y / 40) % 3 == 0;
            image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                static_cast<std::uint8_t>(box ? (x * 7 + y) % 16 : y / 30);
        }
    }
    for (std::size_t index = 0; index < image.palette.size(); ++index) {
        const auto level = static_cast<std::uint8_t>(index * 17);
        image.palette[index] = {level, static_cast<std::uint8_t>(255 - level), level};
    }
    return pcx::WriteStored(image);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: make_issue_seeds ISSUE OUT [PICTURE.png ...]\n", stderr);
        return 2;
    }
    const std::filesystem::path issue = argv[1];
    const std::filesystem::path out = argv[2];
    int count = 0;
    bool written = WriteSeed(out, count, IssueReader::Pcx, StoredPicture());
    for (int index = 3; index < argc; ++index) {
        written = written && WriteSeed(out, count, IssueReader::Png, ReadBytes(argv[index]));
    }
    const struct {
        IssueReader reader;
        const char* name;
    } texts[] = {
        {IssueReader::Font, "font.txt"},         {IssueReader::Titles, "titles.txt"},
        {IssueReader::Palettes, "palettes.txt"}, {IssueReader::Music, "music/lantern.txt"},
        {IssueReader::Masthead, "masthead.txt"},
    };
    for (const auto& text : texts) {
        if (std::filesystem::exists(issue / text.name)) {
            written = written && WriteSeed(out, count, text.reader, ReadBytes(issue / text.name));
        }
    }
    if (std::filesystem::is_directory(issue / "articles")) {
        for (const auto& entry : std::filesystem::directory_iterator(issue / "articles")) {
            written =
                written && WriteSeed(out, count, IssueReader::Article, ReadBytes(entry.path()));
        }
    }
    return written ? 0 : 1;
}
