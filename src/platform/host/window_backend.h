#pragma once

// The backend of a run that is not headless, chosen when the program is linked: a window with
// sound on the desktop (sdl/), the page's canvas with WebAudio in the browser (web/).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/backend.h"
#include "platform/host/options.h"

namespace platform {

// Nothing, with the one-line reason in `error`, when there is nothing to show the screen on.
// `master_volume` is the music's, for a backend that reports it.
std::unique_ptr<Backend> MakeWindowBackend(const Options& options,
                                           const std::atomic<std::uint16_t>& master_volume,
                                           std::string& error);

}  // namespace platform
