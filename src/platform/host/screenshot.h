#pragma once

// Screenshots: the display as it stands, the text mode's cursor as `cursor`, written as an 8-bit
// RGB PNG (640x480 in the graphics mode, 720x400 in the text mode), each 6-bit component
// widened to 8 bits.

#include <string>

#include "platform/pc/display.h"

namespace platform {

// False, with "PATH: REASON" in `error`, when the file cannot be written whole.
bool WriteScreenshot(const Display& display, Cursor cursor, const std::string& path,
                     std::string& error);

}  // namespace platform
