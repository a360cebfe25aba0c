// The bottom border of the backdrop: white roofs in the moonlight, high at the sides and low under
// the menu's middle column, with the magazine's logo in the lower right corner.
#pragma once

#include "painter/canvas.h"

namespace painter {

void PaintRoofs(Canvas& canvas);

}  // namespace painter
