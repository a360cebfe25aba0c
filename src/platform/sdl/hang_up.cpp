#include "platform/sdl/hang_up.h"

#include <csignal>

#include "platform/host/stop_signals.h"

namespace platform::sdl {
namespace {

// raise is safe in a signal handler; SDL's handler of SIGTERM then queues its quit event.
extern "C" void RaiseTerminate(int signal_number)
{
    static_cast<void>(signal_number);
    std::raise(SIGTERM);
}

}  // namespace

void EndRunOnHangUp()
{
    OnHangUp(RaiseTerminate);
}

}  // namespace platform::sdl
