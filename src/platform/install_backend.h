#pragma once

// For the programs that drive the reader's screens with a backend of their own (the preview,
// the tests): the one call into the platform layer that a backend's maker needs. No backend
// includes it; a backend is handed to the platform, never the other way round.

#include <memory>

#include "platform/host/backend.h"

namespace platform {

// Makes `backend` the one the platform layer uses from now on, for the rest of the run. Called
// by StartPlatform with the backend the command line asks for, and by the preview and the tests
// with one of their own.
void InstallBackend(std::unique_ptr<Backend> backend);

}  // namespace platform
