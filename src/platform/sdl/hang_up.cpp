#include "platform/sdl/hang_up.h"

#include <csignal>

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
    struct sigaction action {};
    action.sa_handler = RaiseTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace platform::sdl
