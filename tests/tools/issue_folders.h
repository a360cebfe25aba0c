#pragma once

// Issue folders for the tests of mag-pack and of the preview: the sample issue of tests/ with its
// two pictures drawn as an editor's paint program would save them, and mag-pack run over them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "issue/issue.h"

namespace testing_support {

// Colour indices of 640x480 pictures that meet what the screens need: a background with its
// text panel and the page indicator's cells in colours 4 and 5 only, and an end picture.
std::vector<std::uint8_t> SampleBackground();
std::vector<std::uint8_t> SampleEndPicture();

// The pixels in 8-bit RGB as the screen shows them through `palette`.
std::vector<std::uint8_t> ShownRgb(const std::vector<std::uint8_t>& indices,
                                   const issue::Palette& palette);

// An 8-bit RGB PNG of `rgb`, three bytes a pixel.
void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgb);

// A copy of tests/sample-issue in a fresh folder named `name`, with background.png and end.png
// drawn in the sample's own palettes.
std::filesystem::path SampleIssueCopy(const std::string& name);

struct ToolRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// mag-pack with `arguments`, in `folder`.
ToolRun RunMagPack(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

}  // namespace testing_support
