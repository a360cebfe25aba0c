#pragma once

// background and end: the issue's two pictures, 640x480 pixels in 16 colours, each as a PCX file
// (background.pcx) or a PNG (background.png), as any paint program writes them. A PCX file holds
// colour indices, which are taken as they stand; a PNG holds colours, which are matched to the
// palette the picture is shown through: MenuPalette for the background, EndPalette for the end
// picture. The packer checks what the screens rely on and codes each picture anew in the reader's
// stored form.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "issue/issue.h"
#include "packer/diagnostics.h"

namespace packer {

enum class PictureRole { Background, End };

// The stored form, or nothing when the picture is refused. `name` is how diagnostics call the
// file. `palette` is the one the picture is shown through; without it (the palettes have errors
// of their own) a PNG's colours cannot be told, and the PNG is refused without a word more.
std::optional<std::vector<std::uint8_t>> PackPicture(const std::filesystem::path& path,
                                                     const std::string& name, PictureRole role,
                                                     const issue::Palette* palette,
                                                     Diagnostics& diagnostics);

}  // namespace packer
