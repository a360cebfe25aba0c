// The page's entry: the program carries only what the port prompt shows of the issue (its font
// and the masthead's lines), so that the prompt comes up as soon as the program is in; the rest
// of the issue, with its music, is the packed issue file that the page fetches behind the
// prompt (web/CMakeLists.txt), read once the port is chosen.

#include <cstdio>
#include <string>

#include "files/input_file.h"
#include "issue/issue.h"
#include "packer/packed_file.h"
#include "reader/mag.h"

namespace {

constexpr const char* kRestFile = "ISSUE.DAT";
// Far more than an issue's pictures, 35 articles and music take.
constexpr std::size_t kRestLimitBytes = 16 << 20;

// The page hands over the file only once its size and SHA-256 are the build's own, and the
// build's mag-pack checked the issue as it packed it: the file is taken apart, not checked
// again. A fault here is the build's, said on the console and on the screen all the same.
std::string ReadRest()
{
    static const files::InputFile file = files::ReadInputFile(kRestFile, kRestLimitBytes);
    static std::optional<packer::PackedSections> sections;
    static issue::Issue whole = issue::PackedPrompt();
    std::string error = file.error != files::InputError::None ? file.reason
                        : file.cut                            ? "it is larger than an issue can be"
                                                              : "";
    if (error.empty()) {
        sections = packer::SplitPackedFile(file.bytes, error);
    }
    if (!sections) {
        std::fprintf(stderr, "mag: %s: %s\n", kRestFile, error.c_str());
        return "Error Loading " + std::string(kRestFile) + "!\n\r";
    }
    whole.palettes = &sections->palettes;
    whole.menu = &sections->menu;
    whole.background = sections->background;
    whole.end = sections->end;
    whole.articles = sections->articles;
    whole.module = sections->module;
    issue::Use(whole);
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    issue::Use(issue::PackedPrompt());
    issue::SetRest(kRestFile, &ReadRest);
    return reader::Main(argc, argv);
}
