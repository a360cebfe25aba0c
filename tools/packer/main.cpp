// mag-pack: the issue packer, the editor's command. `mag-pack check DIR` reports every problem
// of an issue folder at once; `mag-pack preview DIR OUT` draws every screen of the issue as the
// reader will show it (the work of mag-preview, which it hands over to), and `mag-pack export DIR
// OUT` the archive edition, text and pages, with those pictures; `mag-pack build DIR -o FILE.cpp`
// writes the definitions the reader is built with, and is what the build runs; with any other
// FILE it writes the packed issue file (packed_file.h) that `mag --issue FILE` reads. `mag-pack
// new DIR` makes a template issue (new_issue.h).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_file.h"
#include "files/shown_text.h"
#include "files/utf8_arguments.h"
#include "files/utf8_path.h"
#include "packer/command_line.h"
#include "packer/hand_over.h"
#include "packer/issue_folder.h"
#include "packer/new_issue.h"
#include "packer/packed_file.h"
#include "packer/palettes_source.h"
#include "packer/source_file.h"

namespace {

constexpr const char* kHelp =
    "\n"
    "Checks an issue folder of mag, draws its screens, exports it, or packs it for the build.\n"
    "\n"
    "  check DIR          report every problem of the folder, one line each as\n"
    "                     FILE:LINE:COLUMN: error: ... (or warning:), and for a sound\n"
    "                     folder one line of its articles, pages and warnings\n"
    "  preview DIR OUT    write a PNG of the menu and of every page of every article into\n"
    "                     the folder OUT, with index.html to look at them all\n"
    "  export DIR OUT     write the issue into the folder OUT as a static web site and as\n"
    "                     text: OUT/index.html, a page for each article with its text and\n"
    "                     pictures, OUT/text/NN-name.txt in UTF-8, OUT/issue.json, and\n"
    "                     OUT/pages.json, every page's lines, for the web page's search\n"
    "  build DIR -o FILE  write the C++ definitions that the reader is built with, for a\n"
    "                     FILE.cpp, or else the packed issue that mag --issue FILE reads\n"
    "  new DIR            make DIR, a template issue to start from that checks clean: its\n"
    "                     name, 35 titles and articles, palettes, font, pictures and tune\n"
    "  palette DIR OUT    write background.gpl and end.gpl into the folder OUT: the colours\n"
    "                     the two pictures are drawn in, for a paint program (GIMP, Krita)\n"
    "  --background FILE  the background picture, where DIR holds none of its own\n"
    "  --end FILE         the end picture, where DIR holds none of its own\n"
    "      --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Exit status: 0 when the folder is sound, 1 when an error stands, 2 for a bad command line,\n"
    "4 when the output cannot be written.\n"
    "The folder's format is described in issue/README.md of mag's sources and in mag-pack(1).\n";

constexpr const char* kVersion = "mag-pack " MAG_VERSION
                                 "\n"
                                 "Copyright (C) 2026 the mag developers.\n"
                                 "License MIT: <https://opensource.org/license/mit>.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n";

// Where mag-preview lies: beside mag-pack in the build folder, and in its own folder under
// libexec when installed.
constexpr const char* kPreviewPaths[] = {"mag-preview", MAG_PREVIEW_FROM_BINDIR};

constexpr int kBadCommandLine = 2;

int Usage()
{
    std::fputs(packer::kPackerUsage.data(), stderr);
    std::fputs("Try 'mag-pack --help' for more.\n", stderr);
    return kBadCommandLine;
}

void PrintDiagnostics(const packer::Diagnostics& diagnostics, const std::filesystem::path& folder)
{
    for (const packer::Diagnostic& d : diagnostics.All()) {
        std::fprintf(stderr, "%s\n", packer::Format(d, folder).c_str());
    }
}

constexpr int kCannotWrite = 4;

// False, once said, when the file cannot be written whole.
bool WriteFile(const std::filesystem::path& path, const std::string& text)
{
    files::OutputFile out;
    if (out.Open(files::Utf8Of(path)) && out.Write(text) && out.Close()) {
        return true;
    }
    std::fprintf(stderr, "mag-pack: cannot write %s\n", out.Error().c_str());
    return false;
}

// What a sound folder holds, in one line: the articles' pages, the most of one article, and
// the warnings given.
std::string Summary(const packer::PackedIssue& issue, const packer::Diagnostics& diagnostics,
                    const std::filesystem::path& folder)
{
    constexpr int kLinesPerPage = 16;
    int pages = 0;
    int most = 0;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < issue.articles.size(); ++i) {
        const auto& text = issue.articles[i];
        int line_ends = 0;
        for (std::size_t at = 0; at + 1 < text.size(); ++at) {
            line_ends += text[at] == '\r' && text[at + 1] == '\n' ? 1 : 0;
        }
        const int article_pages = line_ends / kLinesPerPage + 1;
        pages += article_pages;
        if (article_pages > most) {
            most = article_pages;
            longest = i;
        }
    }
    const auto all = diagnostics.All();
    const auto warnings = std::count_if(all.begin(), all.end(), [](const packer::Diagnostic& d) {
        return d.severity == packer::Severity::Warning;
    });
    const std::string article = (longest < 10 ? "0" : "") + std::to_string(longest);
    return files::Utf8Of(folder) + ": sound: " + std::to_string(issue.articles.size()) +
           " articles, " + std::to_string(pages) + " pages (article " + article +
           " has the most, " + std::to_string(most) + "), " + std::to_string(warnings) +
           (warnings == 1 ? " warning\n" : " warnings\n");
}

// The C++ definitions for a .cpp, else the packed issue file that mag --issue reads.
std::string BuildOutput(const packer::PackedIssue& issue, const std::filesystem::path& output)
{
    if (output.extension() == ".cpp") {
        return packer::IssueDefinitions(issue);
    }
    const std::vector<std::uint8_t> bytes = packer::PackedFileBytes(issue);
    return std::string(bytes.begin(), bytes.end());
}

// Flushes standard output: false, once said, when it or an earlier write to it failed.
bool StandardOutputWritten()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    std::fprintf(stderr, "mag-pack: cannot write standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return false;
}

// Runs mag-preview in this process's place with the same arguments; returns only on failure.
int HandOverToPreview(char** argv)
{
    const std::filesystem::path folder = packer::OwnFolder();
    for (const char* relative : kPreviewPaths) {
        packer::RunInPlace(folder / relative, argv);
    }
    std::fprintf(stderr, "mag-pack: error: cannot run mag-preview, which draws the screens: %s\n",
                 std::strerror(errno));
    return 1;
}

int Run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Asked for anywhere, as in `mag-pack check --help`, never taken for a folder's name.
    for (const char* asked : {"--help", "--version"}) {
        if (std::find(arguments.begin(), arguments.end(), asked) != arguments.end()) {
            if (asked == std::string_view("--help")) {
                std::fputs(packer::kPackerUsage.data(), stdout);
            }
            std::fputs(asked == std::string_view("--help") ? kHelp : kVersion, stdout);
            return StandardOutputWritten() ? 0 : kCannotWrite;
        }
    }
    const auto command = packer::ParsePackerCommand(arguments);
    if (!command) {
        return Usage();
    }
    if (command->command == packer::Command::Preview ||
        command->command == packer::Command::Export) {
        return HandOverToPreview(argv);
    }
    if (const auto over = packer::OutputOverInput(*command)) {
        std::fprintf(stderr, "mag-pack: error: %s\n", over->c_str());
        return kBadCommandLine;
    }
    if (command->command == packer::Command::Palette) {
        packer::Diagnostics diagnostics;
        const auto file = packer::ReadSourceFile(command->folder, "palettes.txt", diagnostics);
        const auto palettes = file ? packer::ParsePalettes(*file, diagnostics) : std::nullopt;
        PrintDiagnostics(diagnostics, command->folder);
        if (!palettes) {
            return 1;
        }
        std::error_code error;
        std::filesystem::create_directories(command->output, error);
        const bool written =
            !error &&
            WriteFile(command->output / "background.gpl",
                      packer::PaintPalette(palettes->menu, "background (MenuPalette)")) &&
            WriteFile(command->output / "end.gpl",
                      packer::PaintPalette(palettes->end, "end (EndPalette)"));
        if (error) {
            std::fprintf(stderr, "mag-pack: cannot make %s: %s\n",
                         files::Shown(files::Utf8Of(command->output)).c_str(),
                         error.message().c_str());
        }
        return written ? 0 : kCannotWrite;
    }
    if (command->command == packer::Command::New) {
        std::string error;
        if (!packer::WriteNewIssue(command->folder, error)) {
            std::fprintf(stderr, "mag-pack: error: %s\n", error.c_str());
            return kCannotWrite;
        }
        const std::string folder = files::Shown(files::Utf8Of(command->folder));
        std::printf("A new issue is in %s: edit it, then mag-pack check %s\n", folder.c_str(),
                    folder.c_str());
        return StandardOutputWritten() ? 0 : kCannotWrite;
    }
    const bool build = command->command == packer::Command::Build;
    packer::Diagnostics diagnostics;
    const auto issue = packer::ReadIssueFolder(command->folder, command->pictures, diagnostics);
    PrintDiagnostics(diagnostics, command->folder);
    if (!issue) {
        return 1;
    }
    if (build && !WriteFile(command->output, BuildOutput(*issue, command->output))) {
        return kCannotWrite;
    }
    if (command->command == packer::Command::Check) {
        std::fputs(Summary(*issue, diagnostics, command->folder).c_str(), stdout);
        return StandardOutputWritten() ? 0 : kCannotWrite;
    }
    return 0;
}

}  // namespace

// Every failure that outside input can cause is a value; what is left (memory running out)
// still ends with a message and a status, not an abort.
int main(int argc, char** argv)
{
    files::TakeUtf8Arguments(argc, argv);
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "mag-pack: error: %s\n", failure.what());
        return 1;
    }
}
