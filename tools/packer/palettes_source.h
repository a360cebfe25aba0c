#pragma once

// palettes.txt: the issue's six palettes. Each is a line `palette NAME` followed by 16 lines of
// three numbers, red, green and blue of 0 to 63, for colours 0 to 15; `#` starts a comment.

#include <optional>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

std::optional<issue::Palettes> ParsePalettes(const SourceFile& file, Diagnostics& diagnostics);

// `palette` as a paint program's palette file (GIMP's .gpl, which Krita and Inkscape read too):
// each colour as the screen shows it, 0 to 63 widened to 0 to 255, named by its index.
std::string PaintPalette(const issue::Palette& palette, const std::string& name);

}  // namespace packer
