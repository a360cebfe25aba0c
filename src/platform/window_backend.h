#pragma once

// The backend of a run that is not headless, chosen when the program is linked: a window with
// sound on the desktop (sdl/), the page's canvas with WebAudio in the browser (web/).

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/options.h"

namespace platform {

// Nothing, with the one-line reason in `error`, when there is nothing to show the screen on.
std::unique_ptr<Backend> MakeWindowBackend(const Options& options, std::string& error);

}  // namespace platform
