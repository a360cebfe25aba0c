// modcompose SOURCE -o OUT.MOD: composes the module from its text source. Errors are printed as
// SOURCE:LINE: error: MESSAGE, and the exit code is 1.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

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
    if (argc != 4 || std::string_view(argv[2]) != "-o") {
        return Usage();
    }
    const std::string source_path = argv[1];
    const std::string out_path = argv[3];
    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        std::cerr << source_path << ": error: cannot read the file\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const modcompose::ComposeResult result = modcompose::Compose(source);
    if (result.module.empty()) {
        std::cerr << modcompose::Describe(result.error, source_path) << '\n';
        return 1;
    }
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.module.data()),
              static_cast<std::streamsize>(result.module.size()));
    if (!out.flush()) {
        std::cerr << out_path << ": error: cannot write the module\n";
        std::remove(out_path.c_str());
        return 1;
    }
    return 0;
}
