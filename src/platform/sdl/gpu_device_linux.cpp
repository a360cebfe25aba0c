#include "platform/sdl/gpu_device.h"

#include <filesystem>
#include <system_error>

namespace platform::sdl {

// Linux's direct rendering devices are there for every graphics device with a driver.
bool HasGpuDevice()
{
    std::error_code error;
    return std::filesystem::exists("/dev/dri", error);
}

}  // namespace platform::sdl
