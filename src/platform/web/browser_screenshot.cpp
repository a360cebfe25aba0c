// Screenshots in the browser, which has no libpng: the canvas's own PNG encoder writes the
// file into the page's file system. The pixels are the screen's, opaque, as the desktop's
// screenshots have them.

#include "platform/host/screenshot.h"
#include "platform/web/canvas_image.h"
#include "platform/web/page.h"

namespace platform {

bool WriteScreenshot(const Display& display, Cursor cursor, const std::string& path,
                     std::string& error)
{
    web::CanvasImage image;
    image.Update(display, cursor);
    if (!mag_web_save_png(image.Rgba(), image.Width(), image.Height(), path.c_str())) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}

}  // namespace platform
