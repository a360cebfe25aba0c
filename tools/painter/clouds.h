// The top border of the backdrop: a bank of night cloud, dark blue, its edges toward the moon lit
// silver.
#pragma once

#include "painter/canvas.h"

namespace painter {

void PaintClouds(Canvas& canvas);

}  // namespace painter
