#pragma once

// Standard output and error as the reader uses them: bytes written as they are (a trace, a WAV
// on standard output, the farewell's own CR LF); and the console a program started from
// Explorer gets. One file per system.

namespace platform {

// Called once at start, before anything is written. Windows' C library would otherwise turn
// each "\n" into "\r\n"; its console then shows UTF-8 as such.
void PrepareStandardStreams();

// Called when the window has opened: a console that was made for this run alone (Windows
// gives a console program started by a double-click one of its own) is closed, as the window
// shows all it would. A console the run was started from stays.
void LeaveOwnConsole();

}  // namespace platform
