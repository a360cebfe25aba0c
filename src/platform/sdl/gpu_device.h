#pragma once

// Whether a renderer on the graphics device is worth trying before the window's own surface:
// trying one where the machine has no device holds the prompt back for most of a tenth of a
// second. One file per system.

namespace platform::sdl {

bool HasGpuDevice();

}  // namespace platform::sdl
