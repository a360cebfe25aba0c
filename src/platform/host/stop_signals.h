#pragma once

// The signals by which a run is asked from outside to end: Ctrl+C and SIGTERM everywhere, and
// the terminal's hang-up (SIGHUP) where the system has one. One file per system.

namespace platform {

using SignalHandler = void (*)(int);

// Calls `handler` on Ctrl+C, SIGTERM and SIGHUP, the interrupted system calls restarted.
void OnStopSignals(SignalHandler handler);
// Calls `handler` on SIGHUP alone. Windows has none: it ends a console's programs itself when
// the console is closed.
void OnHangUp(SignalHandler handler);

}  // namespace platform
