#include "tools/issue_folders.h"
#include "files/utf8_path.h"

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "packer/palettes_source.h"
#include "platform/pc/display.h"
#include "support/run_mag.h"

namespace testing_support {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

}  // namespace

std::vector<std::uint8_t> SampleBackground()
{
    std::vector<std::uint8_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t colour = 4;
            if (y < 100) {
                colour = y < 92 ? static_cast<std::uint8_t>(1 + (x / 80 + y / 23) % 3) : 15;
            } else if (y < 126) {
                colour = 6;
            } else if (y <= 383) {
                // Waves of the panel's second colour across the text panel.
                const double crest = 254 + 40 * std::sin(x / 40.0) + 30 * std::sin(x / 13.0);
                colour = std::abs(y - crest) < 12 ? 5 : 4;
            } else if (y >= 400 && y <= 415 && x >= 296 && x <= 351) {
                colour = 4;  // the page indicator's cells
            } else if (y >= 470) {
                colour = 15;
            } else {
                colour = static_cast<std::uint8_t>(y < 440 ? 0 : 7);
            }
            pixels[static_cast<std::size_t>(y * kWidth + x)] = colour;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> SampleEndPicture()
{
    std::vector<std::uint8_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int sun = (x - 320) * (x - 320) + (y - 300) * (y - 300);
            std::uint8_t colour = y < 300 ? static_cast<std::uint8_t>(1 + y / 50)
                                          : static_cast<std::uint8_t>(8 + (y - 300) / 30);
            if (y < 300 && sun < 90 * 90) {
                colour = 7;
            }
            pixels[static_cast<std::size_t>(y * kWidth + x)] = colour;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> ShownRgb(const std::vector<std::uint8_t>& indices,
                                   const issue::Palette& palette)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(indices.size() * 3);
    for (const std::uint8_t index : indices) {
        for (std::size_t c = 0; c < 3; ++c) {
            rgb.push_back(platform::Widen(palette[3 * index + c]));
        }
    }
    return rgb;
}

void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, files::Utf8Of(path).c_str(), 0, rgb.data(), 0, nullptr) ==
        0) {
        throw std::runtime_error("cannot write " + files::Utf8Of(path) + ": " + image.message);
    }
}

std::filesystem::path SampleIssueCopy(const std::string& name)
{
    const auto folder = TestFolder(name) / "issue";
    std::filesystem::copy(MAG_SAMPLE_ISSUE_DIR, folder, std::filesystem::copy_options::recursive);
    packer::Diagnostics diagnostics;
    const auto palettes =
        packer::ParsePalettes({"palettes.txt", ReadFile(folder / "palettes.txt")}, diagnostics);
    if (!palettes) {
        throw std::runtime_error("the sample issue's palettes do not read");
    }
    WritePng(folder / "background.png", kWidth, kHeight,
             ShownRgb(SampleBackground(), palettes->menu));
    WritePng(folder / "end.png", kWidth, kHeight, ShownRgb(SampleEndPicture(), palettes->end));
    return folder;
}

// The run's two files of output are taken away after, so that the folder holds what mag-pack
// left in it alone.
ToolRun RunMagPack(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    const MagRun run = RunProgram(MAG_PACK_BINARY, folder, arguments);
    std::filesystem::remove(folder / "stdout.txt");
    std::filesystem::remove(folder / "stderr.txt");
    return {.exit_code = run.exit_code, .out = run.out, .err = run.err};
}

}  // namespace testing_support
