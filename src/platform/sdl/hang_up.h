#pragma once

// The terminal that started the reader closed (SIGHUP): the run ends as on SIGTERM, cleanly and
// with exit code 0, through the quit event SDL makes of SIGTERM.

namespace platform::sdl {

// Called once SDL is initialised, as its own handlers of SIGINT and SIGTERM are in place then.
void EndRunOnHangUp();

}  // namespace platform::sdl
