// The backdrop of the menu and of every article page: a shadow moon over the rooftops, strings of
// lanterns across the night, a bank of dark cloud with moonlit edges above and the lit windows of
// a town with the logo below.
#pragma once

#include "pcx/pcx.h"

namespace painter {

pcx::Image PaintBackground();

}  // namespace painter
