#pragma once

// background.pcx and end.pcx: the two pictures, as any paint program writes PCX files
// of 640x480 pixels in 16 colours. The packer checks what the screens rely on and codes each
// picture anew in the reader's stored form.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packer/diagnostics.h"

namespace packer {

enum class PictureRole { Background, End };

// The stored form, or nothing when the picture is refused. `name` is how diagnostics call it.
std::optional<std::vector<std::uint8_t>> PackPicture(const std::filesystem::path& path,
                                                     const std::string& name, PictureRole role,
                                                     Diagnostics& diagnostics);

}  // namespace packer
