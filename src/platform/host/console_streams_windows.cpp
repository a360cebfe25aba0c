#include "platform/host/console_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>

namespace platform {
namespace {

std::string Utf8(const wchar_t* wide)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void PrepareStandardStreams()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

void LeaveOwnConsole()
{
    // A console that only this process is attached to was made for it: cmd.exe or a terminal
    // that started it would be attached too.
    DWORD processes[2] = {};
    if (GetConsoleWindow() == nullptr || GetConsoleProcessList(processes, 2) != 1) {
        return;
    }
    const bool out_on_console = _isatty(_fileno(stdout)) != 0;
    const bool err_on_console = _isatty(_fileno(stderr)) != 0;
    FreeConsole();
    // Written to nowhere from then on, as a program without a console writes: the farewell's
    // text is then no failure to write standard output.
    if (out_on_console) {
        std::freopen("NUL", "wb", stdout);
    }
    if (err_on_console) {
        std::freopen("NUL", "wb", stderr);
    }
}

}  // namespace platform
