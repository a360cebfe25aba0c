// mag-preview: the program behind `mag-pack preview DIR OUT` and `mag-pack export DIR OUT`, with
// the same command line. It reads and checks the issue folder as the packer does, and draws its
// screens with the reader's own code (preview.h), for the preview or for the archive edition
// (archive_export.h); it is a program of its own because it links the reader, which the packer,
// running before the reader is built, cannot.

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "files/utf8_arguments.h"
#include "files/utf8_path.h"
#include "packer/archive_export.h"
#include "packer/command_line.h"
#include "packer/issue_at_run_time.h"
#include "packer/issue_folder.h"
#include "packer/module_facts.h"
#include "packer/preview.h"

namespace {

constexpr int kBadCommandLine = 2;

int Run(int argc, char** argv)
{
    const auto command =
        packer::ParsePackerCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (!command || (command->command != packer::Command::Preview &&
                     command->command != packer::Command::Export)) {
        std::fputs(packer::kPackerUsage.data(), stderr);
        return kBadCommandLine;
    }
    if (const auto over = packer::OutputOverInput(*command)) {
        std::fprintf(stderr, "mag-preview: error: %s\n", over->c_str());
        return kBadCommandLine;
    }
    packer::Diagnostics diagnostics;
    auto issue = packer::ReadIssueFolder(command->folder, command->pictures, diagnostics);
    const bool exporting = command->command == packer::Command::Export;
    const auto music = exporting && issue ? packer::FactsOfModule(issue->module) : std::nullopt;
    for (const packer::Diagnostic& d : diagnostics.All()) {
        std::fprintf(stderr, "%s\n", packer::Format(d, command->folder).c_str());
    }
    if (!issue || (exporting && !music)) {
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(command->output, error);
    if (error) {
        std::fprintf(stderr, "mag-preview: error: cannot make %s: %s\n",
                     files::Utf8Of(command->output).c_str(), error.message().c_str());
        constexpr int kCannotWrite = 4;
        return kCannotWrite;
    }
    const packer::ArticleNames names = issue->article_names;
    // The issue's own name heads the contact sheet and the archive's contents.
    const std::string name = issue->masthead.Name();
    packer::UseIssue(std::move(*issue));
    return exporting ? packer::RunExport(command->output, name, names, *music)
                     : packer::RunPreview(command->output, name);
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
        std::fprintf(stderr, "mag-preview: error: %s\n", failure.what());
        return 1;
    }
}
