#include "platform/host/screenshot.h"

#include <png.h>

#include <vector>

#include "files/output_file.h"

namespace platform {
namespace {

// libpng writes through here, so that the file's own checks see every write and keep the
// system's reason for the first that fails.
void WriteToFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<files::OutputFile*>(png_get_io_ptr(png));
    if (!file->Write(std::span<const std::uint8_t>(data, length))) {
        png_error(png, "write failed");
    }
}

void FlushNothing(png_structp png)
{
    static_cast<void>(png);
}

// The failure is the file's to tell, with its reason; libpng's own line would only repeat it.
[[noreturn]] void JumpBack(png_structp png, png_const_charp message)
{
    static_cast<void>(message);
    png_longjmp(png, 1);
}

// libpng reports its failures by a long jump back into this function, so nothing in it has a
// destructor: the rows are written from a buffer the caller owns.
bool WritePng(files::OutputFile& file, const IndexImage& image,
              const std::array<DacColour, 16>& colours, png_byte* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, WriteToFile, FlushNothing);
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

bool WriteScreenshot(const Display& display, Cursor cursor, const std::string& path,
                     std::string& error)
{
    IndexImage image;
    RenderIndices(display, cursor, image);
    files::OutputFile file;
    if (!file.Open(path)) {
        error = file.Error();
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    const bool encoded = WritePng(file, image, ShownColours(display), row.data());
    if (file.Failed() || (encoded && !file.Close())) {
        error = file.Error();
        return false;
    }
    if (!encoded) {
        error = path + ": the PNG encoder failed";
        return false;
    }
    return true;
}

}  // namespace platform
