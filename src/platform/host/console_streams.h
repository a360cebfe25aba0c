#pragma once

// The command line, standard output and error as the reader uses them: arguments in UTF-8;
// bytes written as they are (a trace, a WAV on standard output, the farewell's own CR LF); and
// the console a program started from Explorer gets. One file per system.

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, in UTF-8. Windows hands main() its command line in
// the local code page, which cannot hold every name of a file; its own is UTF-16.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Called once at start, before anything is written. Windows' C library would otherwise turn
// each "\n" into "\r\n"; its console then shows UTF-8 as such.
void PrepareStandardStreams();

// Called when the window has opened: a console that was made for this run alone (Windows
// gives a console program started by a double-click one of its own) is closed, as the window
// shows all it would. A console the run was started from stays.
void LeaveOwnConsole();

}  // namespace platform
