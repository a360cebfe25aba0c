// mag-pack: the issue packer. `mag-pack build DIR -o FILE.cpp` checks an issue folder and
// writes the definitions the reader is built with; `mag-pack check DIR` only checks, and
// reports every problem of the folder at once.

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "packer/issue_folder.h"

namespace {

constexpr const char* kUsage =
    "Usage: mag-pack check DIR\n"
    "       mag-pack build DIR -o FILE.cpp [--background FILE.pcx] [--end FILE.pcx]\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

void PrintDiagnostics(const packer::Diagnostics& diagnostics)
{
    for (const packer::Diagnostic& d : diagnostics.All()) {
        std::fprintf(stderr, "%s\n", packer::Format(d).c_str());
    }
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return Usage();
    }
    const std::string_view command = argv[1];
    const std::filesystem::path folder = argv[2];
    std::string output;
    packer::PictureFiles pictures;
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 == argc) {
            return Usage();
        }
        if (option == "-o") {
            output = argv[++i];
        } else if (option == "--background") {
            pictures.background = argv[++i];
        } else if (option == "--end") {
            pictures.end = argv[++i];
        } else {
            return Usage();
        }
    }
    if ((command == "build") == output.empty() || (command != "build" && command != "check")) {
        return Usage();
    }
    packer::Diagnostics diagnostics;
    const auto issue = packer::ReadIssueFolder(folder, pictures, diagnostics);
    PrintDiagnostics(diagnostics);
    if (!issue) {
        return 1;
    }
    if (command == "build" && !WriteFile(output, packer::IssueDefinitions(*issue))) {
        std::fprintf(stderr, "%s: error: cannot write the file\n", output.c_str());
        return 1;
    }
    return 0;
}
