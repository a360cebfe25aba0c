#include "platform/sdl/quiet_standard_error.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform::sdl {

// Windows' null device is NUL; its standard error is descriptor 2 as anywhere.
QuietStandardError::QuietStandardError()
{
    constexpr int kStandardError = 2;
    std::fflush(stderr);
    saved_ = _dup(kStandardError);
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0) {
        _dup2(null, kStandardError);
        _close(null);
    }
}

QuietStandardError::~QuietStandardError()
{
    constexpr int kStandardError = 2;
    if (saved_ >= 0) {
        _dup2(saved_, kStandardError);
        _close(saved_);
    }
}

}  // namespace platform::sdl
