// modcompose SOURCE -o OUT.MOD: composes the module from its text source. Errors are printed as
// SOURCE:LINE: error: MESSAGE, and the exit code is 1; the source's bytes in them are escaped,
// as mag-pack check shows them.

#include <iostream>
#include <string>
#include <string_view>

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/output_place.h"
#include "files/shown_text.h"
#include "files/utf8_arguments.h"
#include "modcompose/compose.h"

namespace {

int Usage()
{
    std::cerr << "usage: modcompose SOURCE -o OUT.MOD\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    files::TakeUtf8Arguments(argc, argv);
    if (argc != 4 || std::string_view(argv[2]) != "-o") {
        return Usage();
    }
    const std::string source_path = argv[1];
    const std::string out_path = argv[3];
    if (const auto over = files::OutputOverInput(out_path, {.files = {&source_path, 1}})) {
        std::cerr << "modcompose: error: " << *over << '\n';
        constexpr int kBadCommandLine = 2;
        return kBadCommandLine;
    }
    // A source is a text of an issue folder, and as bounded as the packer has it.
    constexpr std::size_t kMostSourceBytes = std::size_t{1} << 20;
    const files::InputFile in = files::ReadInputFile(source_path.c_str(), kMostSourceBytes);
    if (in.error != files::InputError::None || in.cut) {
        std::cerr << files::Shown(source_path) << ": error: cannot read: "
                  << (in.cut ? "larger than 1 MiB, the most a text may hold" : in.reason) << '\n';
        return 1;
    }
    const std::string source(in.bytes.begin(), in.bytes.end());
    const modcompose::ComposeResult result = modcompose::Compose(source);
    if (result.module.empty()) {
        std::cerr << files::Escaped(modcompose::Describe(result.error, files::Shown(source_path)))
                  << '\n';
        return 1;
    }
    files::OutputFile out;
    if (!out.Open(out_path) || !out.Write(result.module) || !out.Close()) {
        std::cerr << "modcompose: cannot write " << out.Error() << '\n';
        constexpr int kCannotWrite = 4;
        return kCannotWrite;
    }
    return 0;
}
