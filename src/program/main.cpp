// The program's entry: it chooses the issue that the reader shows, the one packed into it or,
// with --issue, a folder or a packed issue file read now, and hands over to the reader. With
// --watch it reads the issue again whenever its files are saved, for a live preview. It is
// apart from the reader because it reads an issue with the packer's library, which the reader's
// screens never see.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "files/shown_text.h"
#include "files/utf8_arguments.h"
#include "files/utf8_path.h"
#include "issue/issue.h"
#include "packer/issue_at_run_time.h"
#include "packer/run_time_issue.h"
#include "program/folder_watch.h"
#include "reader/mag.h"

namespace {

constexpr int kBadCommandLine = 2;
constexpr int kBadIssue = 1;

// Each problem on standard error; the first error, for the screen.
std::string Report(const packer::Diagnostics& diagnostics)
{
    std::string first;
    for (const packer::Diagnostic& d : diagnostics.All()) {
        const std::string line = packer::Format(d);
        std::fprintf(stderr, "%s\n", line.c_str());
        if (first.empty() && d.severity == packer::Severity::Error) {
            first = line;
        }
    }
    return first;
}

// The issue of a live preview, read again on the reader's thread.
std::filesystem::path& Watched()
{
    static std::filesystem::path path;
    return path;
}

std::string ReadWatchedAgain()
{
    packer::Diagnostics diagnostics;
    auto issue = packer::ReadRunTimeIssue(Watched(), diagnostics);
    std::string first = Report(diagnostics);
    if (!issue) {
        // The screen's 80 columns name the file inside the folder, as standard error named it
        // whole.
        const std::string folder = files::Utf8Of((Watched() / "").lexically_normal());
        if (first.starts_with(folder)) {
            first.erase(0, folder.size());
        }
        return first.empty() ? "the issue cannot be read" : first;
    }
    packer::UseIssue(std::move(*issue));
    return "";
}

int Run(int argc, char** argv)
{
    std::string error;
    const auto option = packer::TakeIssueOption(std::vector<std::string>(argv, argv + argc), error);
    if (!option) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kBadCommandLine;
    }
    if (!option->path) {
        issue::Use(issue::Packed());
        return reader::Main(argc, argv);
    }
    std::error_code missing;
    if (!std::filesystem::exists(*option->path, missing)) {
        std::fprintf(stderr, "mag: no issue folder or packed issue file %s\n",
                     files::Shown(files::Utf8Of(*option->path)).c_str());
        return kBadCommandLine;
    }
    packer::Diagnostics diagnostics;
    auto issue = packer::ReadRunTimeIssue(*option->path, diagnostics);
    static_cast<void>(Report(diagnostics));
    if (!issue) {
        std::fprintf(stderr, "mag: the issue %s cannot be read; mend it and start again\n",
                     files::Shown(files::Utf8Of(*option->path)).c_str());
        return kBadIssue;
    }
    packer::UseIssue(std::move(*issue));
    if (option->watch) {
        Watched() = *option->path;
        issue::SetReread(&ReadWatchedAgain);
        program::WatchIssue(*option->path, &reader::IssueFilesChanged);
    }
    // The platform reads the rest of the command line; the strings live as long as the run.
    static std::vector<std::string> rest = option->rest;
    static std::vector<char*> rest_argv;
    for (std::string& argument : rest) {
        rest_argv.push_back(argument.data());
    }
    rest_argv.push_back(nullptr);
    return reader::Main(static_cast<int>(rest.size()), rest_argv.data());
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
        std::fprintf(stderr, "mag: error: %s\n", failure.what());
        return 1;
    }
}
