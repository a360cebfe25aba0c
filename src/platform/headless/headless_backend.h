#pragma once

// The headless backend: no window and no sound device. The frame clock advances at once, keys
// come from a script (--keys), and the run is seen through a trace of every frame (--trace),
// screenshots (--shot) and the music as a WAV file (--audio-out). Ctrl+C, SIGTERM and SIGHUP end
// the run at its next wait, cleanly and with exit code 0.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/backend.h"
#include "platform/host/options.h"

namespace platform {

// Nothing, with the one-line reason in `error` and the run's exit code in `exit_code`, when the
// script is refused (2) or an output file cannot be made (4). The trace reports
// `master_volume` frame by frame.
std::unique_ptr<Backend> MakeHeadlessBackend(const Options& options,
                                             const std::atomic<std::uint16_t>& master_volume,
                                             std::string& error, int& exit_code);

}  // namespace platform
