#include "platform/host/console_streams.h"

namespace platform {

// A POSIX system passes the bytes as typed, which are UTF-8 on any desktop of today.
std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

// POSIX streams pass bytes as written, and a program started from a desktop has no terminal
// of its own to close.
void PrepareStandardStreams() {}

void LeaveOwnConsole() {}

}  // namespace platform
