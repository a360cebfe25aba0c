#pragma once

// palettes.txt: the issue's six palettes. Each is a line `palette NAME` followed by 16 lines of
// three numbers, red, green and blue of 0 to 63, for colours 0 to 15; `#` starts a comment.

#include <optional>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

std::optional<issue::Palettes> ParsePalettes(const SourceFile& file, Diagnostics& diagnostics);

}  // namespace packer
