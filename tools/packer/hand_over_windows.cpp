#include "packer/hand_over.h"

#include <process.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/utf8_arguments.h"

namespace packer {

std::filesystem::path OwnFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return std::filesystem::path(path).parent_path();
}

// Windows has no exec: the program is run and waited for. The C library joins the arguments
// into one command line with spaces, and the program started splits it again. They are UTF-8
// (files/utf8_arguments.h), and go to it as the system's own UTF-16.
void RunInPlace(const std::filesystem::path& program, char** argv)
{
    std::vector<std::wstring> quoted;
    for (char** argument = argv; *argument != nullptr; ++argument) {
        quoted.push_back(files::QuotedArgument(*argument));
    }
    std::vector<const wchar_t*> arguments;
    for (const std::wstring& argument : quoted) {
        arguments.push_back(argument.c_str());
    }
    arguments.push_back(nullptr);
    std::fflush(nullptr);
    const intptr_t exit_code = _wspawnv(_P_WAIT, program.c_str(), arguments.data());
    if (exit_code >= 0) {
        std::exit(static_cast<int>(exit_code));
    }
}

}  // namespace packer
