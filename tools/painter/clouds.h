// The top border of the backdrop: a bank of cloud lit white by the moon, grey on its undersides.
#pragma once

#include "painter/canvas.h"

namespace painter {

void PaintClouds(Canvas& canvas);

}  // namespace painter
