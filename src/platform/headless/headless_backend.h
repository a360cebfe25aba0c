#pragma once

// The headless backend: no window and no sound device. The frame clock advances at once, keys
// come from a script (--keys), and the run is seen through a trace of every frame (--trace),
// screenshots (--shot) and the music as a WAV file (--audio-out).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/options.h"

namespace platform {

// Nothing, with the one-line reason in `error`, when the script or an output file is refused.
// The trace reports `master_volume` frame by frame.
std::unique_ptr<Backend> MakeHeadlessBackend(const Options& options,
                                             const std::atomic<std::uint16_t>& master_volume,
                                             std::string& error);

}  // namespace platform
