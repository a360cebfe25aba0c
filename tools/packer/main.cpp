// mag-pack: the issue packer, the editor's command. `mag-pack check DIR` reports every problem
// of an issue folder at once; `mag-pack preview DIR OUT` draws every screen of the issue as the
// reader will show it (the work of mag-preview, which it hands over to), and `mag-pack export DIR
// OUT` the archive edition, text and pages, with those pictures; `mag-pack build DIR -o FILE.cpp`
// writes the definitions the reader is built with, and is what the build runs.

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
#include "packer/command_line.h"
#include "packer/hand_over.h"
#include "packer/issue_folder.h"

namespace {

constexpr const char* kHelp =
    "\n"
    "Checks an issue folder of mag, draws its screens, exports it, or packs it for the build.\n"
    "\n"
    "  check DIR          report every problem of the folder, one line each as\n"
    "                     FILE:LINE:COLUMN: error: ... (or warning:)\n"
    "  preview DIR OUT    write a PNG of the menu and of every page of every article into\n"
    "                     the folder OUT, with index.html to look at them all\n"
    "  export DIR OUT     write the issue into the folder OUT as a static web site and as\n"
    "                     text: OUT/index.html, a page for each article with its text and\n"
    "                     pictures, OUT/text/NN-name.txt in UTF-8, OUT/issue.json\n"
    "  build DIR -o FILE  write the C++ definitions that the reader is built with\n"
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

void PrintDiagnostics(const packer::Diagnostics& diagnostics)
{
    for (const packer::Diagnostic& d : diagnostics.All()) {
        std::fprintf(stderr, "%s\n", packer::Format(d).c_str());
    }
}

constexpr int kCannotWrite = 4;

// False, once said, when the file cannot be written whole.
bool WriteFile(const std::filesystem::path& path, const std::string& text)
{
    files::OutputFile out;
    if (out.Open(path.string()) && out.Write(text) && out.Close()) {
        return true;
    }
    std::fprintf(stderr, "mag-pack: cannot write %s\n", out.Error().c_str());
    return false;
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
    const bool build = command->command == packer::Command::Build;
    packer::Diagnostics diagnostics;
    const auto issue = packer::ReadIssueFolder(command->folder, command->pictures, diagnostics);
    PrintDiagnostics(diagnostics);
    if (!issue) {
        return 1;
    }
    if (build && !WriteFile(command->output, packer::IssueDefinitions(*issue))) {
        return kCannotWrite;
    }
    return 0;
}

}  // namespace

// Every failure that outside input can cause is a value; what is left (memory running out)
// still ends with a message and a status, not an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "mag-pack: error: %s\n", failure.what());
        return 1;
    }
}
