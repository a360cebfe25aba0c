// web_icons: the page's icons, made from the end picture: its round emblem, the lantern
// in the arms of the moon, cut square and filtered down to each size.
//
//   web_icons OUT_FOLDER     writes icon-32.png, icon-192.png and icon-512.png into OUT_FOLDER
//
// The picture is drawn dark on a dark ground, to be faded up to; the icon takes its colours
// raised until the brightest reaches white, so that the emblem shows on a home screen.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "painter/end_picture.h"

namespace {

// The emblem's square in the picture's pixels: its circle and the dots around it.
constexpr int kLeft = 100;
constexpr int kTop = 20;
constexpr int kSide = 440;
// A tab's icon, and a home screen's at two sizes.
constexpr std::array kSizes{32, 192, 512};

// Each output pixel the mean of the part of the square it covers, in 16ths of a source pixel.
std::vector<std::uint8_t> Icon(const pcx::Image& picture, int size)
{
    int brightest = 1;
    for (const std::uint8_t index : picture.pixels) {
        const pcx::Rgb& c = picture.palette[index];
        brightest = std::max({brightest, int{c.r}, int{c.g}, int{c.b}});
    }
    constexpr int kSteps = 16;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::array<int, 3> sum{};
            for (int sy = 0; sy < kSteps; ++sy) {
                for (int sx = 0; sx < kSteps; ++sx) {
                    const int px = kLeft + (x * kSteps + sx) * kSide / (size * kSteps);
                    const int py = kTop + (y * kSteps + sy) * kSide / (size * kSteps);
                    const pcx::Rgb& c = picture.palette[picture.pixels[static_cast<std::size_t>(
                        py * picture.width + px)]];
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<std::uint8_t>(std::min(
                    255, sum[static_cast<std::size_t>(k)] * 255 / (brightest * kSteps * kSteps)));
            }
            out[3] = 255;
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: web_icons OUT_FOLDER\n", stderr);
        return 2;
    }
    const pcx::Image picture = painter::PaintEndPicture();
    for (const int size : kSizes) {
        const std::vector<std::uint8_t> rgba = Icon(picture, size);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(size);
        image.height = static_cast<png_uint_32>(size);
        image.format = PNG_FORMAT_RGBA;
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
            std::fprintf(stderr, "web_icons: cannot write %s (%s)\n", path.c_str(), image.message);
            return 4;
        }
    }
    return 0;
}
