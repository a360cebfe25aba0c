// mag-preview: the program behind `mag-pack preview DIR OUT`, with the same command line. It
// reads and checks the issue folder as the packer does, and draws its screens with the reader's
// own code (preview.h); it is a program of its own because it links the reader, which the
// packer, running before the reader is built, cannot.

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "packer/command_line.h"
#include "packer/issue_at_run_time.h"
#include "packer/issue_folder.h"
#include "packer/preview.h"

namespace {

int Run(int argc, char** argv)
{
    const auto command =
        packer::ParsePackerCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (!command || command->command != packer::Command::Preview) {
        std::fputs(packer::kPackerUsage.data(), stderr);
        return 2;
    }
    packer::Diagnostics diagnostics;
    auto issue = packer::ReadIssueFolder(command->folder, command->pictures, diagnostics);
    for (const packer::Diagnostic& d : diagnostics.All()) {
        std::fprintf(stderr, "%s\n", packer::Format(d, command->folder).c_str());
    }
    if (!issue) {
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(command->output, error);
    if (error) {
        std::fprintf(stderr, "mag-preview: error: cannot make %s: %s\n", command->output.c_str(),
                     error.message().c_str());
        constexpr int kCannotWrite = 4;
        return kCannotWrite;
    }
    packer::UseIssue(std::move(*issue));
    const auto folder = std::filesystem::absolute(command->folder).lexically_normal();
    const std::string name = folder.has_filename() ? folder.filename().string()
                                                   : folder.parent_path().filename().string();
    return packer::RunPreview(command->output, name);
}

}  // namespace

// Every failure that outside input can cause is a value; what is left (memory running out)
// still ends with a message and a status, not an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "mag-preview: error: %s\n", failure.what());
        return 1;
    }
}
