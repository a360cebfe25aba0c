#include "platform/host/console_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace platform {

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
