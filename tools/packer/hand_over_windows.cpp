#include "packer/hand_over.h"

#include <process.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/utf8_path.h"

namespace packer {
namespace {

// The C library joins the arguments into one command line with spaces; the program started
// splits it again by Windows' rules, which keep what is in quotes together and take \" for a
// quote.
std::string Quoted(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            quoted += c;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes + 1, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes, '\\');
    return quoted + '"';
}

}  // namespace

std::filesystem::path OwnFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return std::filesystem::path(path).parent_path();
}

// Windows has no exec: the program is run and waited for. The arguments are UTF-8
// (files/utf8_arguments.h), and go to it as the system's own UTF-16.
void RunInPlace(const std::filesystem::path& program, char** argv)
{
    std::vector<std::wstring> quoted;
    for (char** argument = argv; *argument != nullptr; ++argument) {
        quoted.push_back(files::PathOf(Quoted(*argument)).wstring());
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
