// The bottom border of the backdrop: a town at night, its windows and lanterns lit, high at the
// sides and low under the menu's middle column, with the magazine's logo in the lower right
// corner.
#pragma once

#include "painter/canvas.h"

namespace painter {

void PaintRoofs(Canvas& canvas);

}  // namespace painter
