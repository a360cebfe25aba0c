// The page's entry: the program carries only what the port prompt shows of the issue (its font
// and the masthead's lines), so that the prompt comes up as soon as the program is in; the rest
// of the issue, with its music, is the packed issue file that the page fetches behind the
// prompt (web/CMakeLists.txt), read once the port is chosen.

#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "issue/issue.h"
#include "packer/issue_at_run_time.h"
#include "packer/packed_file.h"
#include "packer/source_file.h"
#include "reader/mag.h"

namespace {

constexpr const char* kRestFile = "ISSUE.DAT";

// The page checks the file's size and SHA-256 before the reader sees it, so a fault here is
// the build's; it is said on the console and on the screen all the same.
std::string ReadRest()
{
    packer::Diagnostics diagnostics;
    const auto file =
        packer::ReadWholeFile(kRestFile, kRestFile, packer::FileKind::Picture, diagnostics);
    auto issue =
        file ? packer::ReadPackedFile(
                   std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()),
                   kRestFile, diagnostics)
             : std::nullopt;
    for (const packer::Diagnostic& d : diagnostics.All()) {
        std::fprintf(stderr, "%s\n", packer::Format(d).c_str());
    }
    if (!issue) {
        return "Error Loading " + std::string(kRestFile) + "!\n\r";
    }
    packer::UseIssue(std::move(*issue));
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    issue::Use(issue::PackedPrompt());
    issue::SetRest(kRestFile, &ReadRest);
    return reader::Main(argc, argv);
}
