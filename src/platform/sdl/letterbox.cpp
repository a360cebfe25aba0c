#include "platform/sdl/letterbox.h"

#include <algorithm>

namespace platform::sdl {

int LargestWholeFactor(Size area, Size screen)
{
    return std::max(1, std::min(area.width / screen.width, area.height / screen.height));
}

Placement Letterbox(Size output, Size screen)
{
    Size shown{};
    const int factor = std::min(output.width / screen.width, output.height / screen.height);
    if (factor >= 1) {
        shown = {screen.width * factor, screen.height * factor};
    } else if (output.width * screen.height <= output.height * screen.width) {
        shown = {output.width, output.width * screen.height / screen.width};
    } else {
        shown = {output.height * screen.width / screen.height, output.height};
    }
    return {(output.width - shown.width) / 2, (output.height - shown.height) / 2, shown.width,
            shown.height};
}

}  // namespace platform::sdl
