#include "platform/host/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace platform {

// Windows' C library raises SIGINT for Ctrl+C and SIGBREAK for Ctrl+Break in the console;
// SIGTERM only as raise() sends it.
void OnStopSignals(SignalHandler handler)
{
    for (const int signal_number : {SIGINT, SIGBREAK, SIGTERM}) {
        std::signal(signal_number, handler);
    }
}

void OnHangUp(SignalHandler handler)
{
    static_cast<void>(handler);
}

}  // namespace platform
