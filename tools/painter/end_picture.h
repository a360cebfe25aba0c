// The end picture, shown while the music fades out: a lantern hung in the arms of a crescent
// moon, drawn dark on a dark ground.
#pragma once

#include "pcx/pcx.h"

namespace painter {

pcx::Image PaintEndPicture();

}  // namespace painter
