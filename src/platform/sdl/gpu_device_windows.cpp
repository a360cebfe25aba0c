#include "platform/sdl/gpu_device.h"

namespace platform::sdl {

// Every Windows SDL runs on has Direct3D, on a graphics device or at worst on the processor;
// where its renderer cannot be made, the window's surface is the fall-back.
bool HasGpuDevice()
{
    return true;
}

}  // namespace platform::sdl
