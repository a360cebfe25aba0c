#include "platform/host/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace platform {
namespace {

void Install(SignalHandler handler, std::initializer_list<int> signal_numbers)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : signal_numbers) {
        sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

void OnStopSignals(SignalHandler handler)
{
    Install(handler, {SIGINT, SIGTERM, SIGHUP});
}

void OnHangUp(SignalHandler handler)
{
    Install(handler, {SIGHUP});
}

}  // namespace platform
