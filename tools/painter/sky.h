// The night sky of the backdrop, in colours 4 and 5 alone: the shadow moon, the far town with its
// cat, and the strings of lanterns.
#pragma once

#include "painter/canvas.h"

namespace painter {

void PaintSky(Canvas& canvas);

}  // namespace painter
