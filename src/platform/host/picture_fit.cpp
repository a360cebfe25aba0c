#include "platform/host/picture_fit.h"

#include <algorithm>

namespace platform {
namespace {

// The monitor's shape, and the graphics mode that fills it with square pixels.
constexpr PixelSize kAspect{4, 3};
constexpr PixelSize kGraphicsMode{640, 480};

// The largest rectangle of the monitor's shape inside `output`.
PixelSize LargestFourByThree(PixelSize output)
{
    if (output.width * kAspect.height <= output.height * kAspect.width) {
        return {output.width, output.width * kAspect.height / kAspect.width};
    }
    return {output.height * kAspect.width / kAspect.height, output.height};
}

// The whole factor that takes `from` to `to` or just beyond it; 1 below 1x.
int NextWholeFactor(int to, int from)
{
    return std::max(1, (to + from - 1) / from);
}

}  // namespace

PictureFit FitPicture(PixelSize output, PixelSize mode, bool whole_factors_only)
{
    PixelSize shown = LargestFourByThree(output);
    const int whole_factor =
        std::min(output.width / kGraphicsMode.width, output.height / kGraphicsMode.height);
    if (whole_factors_only && whole_factor >= 1) {
        shown = {kGraphicsMode.width * whole_factor, kGraphicsMode.height * whole_factor};
    }
    PictureFit fit;
    fit.x = (output.width - shown.width) / 2;
    fit.y = (output.height - shown.height) / 2;
    fit.width = shown.width;
    fit.height = shown.height;
    fit.prescale_x = NextWholeFactor(shown.width, mode.width);
    fit.prescale_y = NextWholeFactor(shown.height, mode.height);
    fit.pixel_exact =
        shown.width == mode.width * fit.prescale_x && shown.height == mode.height * fit.prescale_y;
    return fit;
}

}  // namespace platform
