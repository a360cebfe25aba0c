#pragma once

// The window backend: the screen in a window (or fullscreen), keys from the keyboard, the music
// through the sound device.

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/options.h"

namespace platform {

// Nothing, with the one-line reason in `error`, when no window can be opened.
std::unique_ptr<Backend> MakeSdlBackend(const Options& options, std::string& error);

}  // namespace platform
