#include "platform/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports its failures by a long jump back into this function, so nothing in it has a
// destructor: the rows are written from a buffer the caller owns.
bool WritePng(std::FILE* file, const IndexImage& image, const std::array<DacColour, 16>& colours,
              png_byte* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto index = image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0x0F;
            for (std::size_t c = 0; c < 3; ++c) {
                row[static_cast<std::size_t>(x) * 3 + c] = Widen(colours[index][c]);
            }
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteScreenshot(const Display& display, const std::string& path, std::string& error)
{
    IndexImage image;
    RenderIndices(display, image);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    if (!WritePng(file.get(), image, ShownColours(display), row.data())) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}

}  // namespace platform
