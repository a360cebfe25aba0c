#include "platform/host/console_streams.h"

namespace platform {

// POSIX streams pass bytes as written, and a program started from a desktop has no terminal
// of its own to close.
void PrepareStandardStreams() {}

void LeaveOwnConsole() {}

}  // namespace platform
