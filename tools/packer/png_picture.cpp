#include "packer/png_picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/pc/display.h"

namespace packer {
namespace {

constexpr int kMostReported = 8;

// libpng reads through these callbacks and reports its failures by a long jump, so the function
// that sets the jump point (DecodePng) holds nothing with a destructor: everything it fills is
// the caller's.
struct PngInput {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    std::array<char, 160> message{};
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->file.size() - input->at) {
        png_error(png, "the file ends before the picture does");
    }
    std::memcpy(out, input->file.data() + input->at, count);
    input->at += count;
}

[[noreturn]] void KeepError(png_structp png, png_const_charp message)
{
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->message.data(), input->message.size(), "%s", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp png, png_const_charp message)
{
    static_cast<void>(png);
    static_cast<void>(message);
}

bool DecodePng(PngInput& input, RgbPicture& picture)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, KeepError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, ReadBytes);
    // Text and profile chunks are inflated into memory: no sound picture needs a large one.
    constexpr png_alloc_size_t kMostChunkBytes = 1 << 20;
    png_set_chunk_malloc_max(png, kMostChunkBytes);
    png_read_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    if (picture.width != pcx::kStoredWidth || picture.height != pcx::kStoredHeight) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Whatever the file holds comes out as 8-bit red, green and blue.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 3;
    picture.rgb.resize(row_bytes * static_cast<std::size_t>(picture.height));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < picture.height; ++y) {
            png_read_row(png, picture.rgb.data() + row_bytes * static_cast<std::size_t>(y),
                         nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::string Hex(const std::uint8_t* rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

}  // namespace

bool IsPng(std::span<const std::uint8_t> file)
{
    constexpr std::size_t kSignatureBytes = 8;
    return file.size() >= kSignatureBytes && png_sig_cmp(file.data(), 0, kSignatureBytes) == 0;
}

std::optional<RgbPicture> ReadPng(std::span<const std::uint8_t> file, std::string& error)
{
    PngInput input{file};
    RgbPicture picture;
    if (!DecodePng(input, picture)) {
        error = std::string("cannot read the PNG: ") + input.message.data();
        return std::nullopt;
    }
    return picture;
}

std::optional<pcx::Image> MatchColours(const RgbPicture& picture, const issue::Palette& palette,
                                       std::span<const std::uint8_t, 16> preference,
                                       const std::string& name, const std::string& palette_name,
                                       Diagnostics& diagnostics)
{
    pcx::Image image;
    image.width = picture.width;
    image.height = picture.height;
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        image.palette[i] = {platform::Widen(palette[3 * i]), platform::Widen(palette[3 * i + 1]),
                            platform::Widen(palette[3 * i + 2])};
    }
    // The DAC takes the six high bits of each component, so a paint program's 8-bit colour is
    // the palette's whichever way it widened 0 to 63 (times 4, times 255/63, rounded or not).
    auto six_bits_of = [](const std::uint8_t* rgb) {
        return ((rgb[0] >> 2) << 12) | ((rgb[1] >> 2) << 6) | (rgb[2] >> 2);
    };
    auto colour_of = [&](std::size_t index) {
        return (palette[3 * index] << 12) | (palette[3 * index + 1] << 6) | palette[3 * index + 2];
    };
    // The palette's colour nearest `rgb`, by the sum of the squares of the components' gaps.
    auto nearest = [&](const std::uint8_t* rgb) {
        std::size_t best = 0;
        int best_distance = 0;
        for (std::size_t index = 0; index < image.palette.size(); ++index) {
            const pcx::Rgb& c = image.palette[index];
            const int dr = rgb[0] - c.r;
            const int dg = rgb[1] - c.g;
            const int db = rgb[2] - c.b;
            const int distance = dr * dr + dg * dg + db * db;
            if (index == 0 || distance < best_distance) {
                best = index;
                best_distance = distance;
            }
        }
        return best;
    };
    // Every colour seen, with its index or kNoIndex: each pixel costs one look-up, however many
    // colours the picture has.
    constexpr int kNoIndex = -1;
    std::unordered_map<int, int> seen;
    std::size_t refused = 0;
    image.pixels.resize(picture.rgb.size() / 3);
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
        const std::uint8_t* rgb = &picture.rgb[3 * p];
        const int colour = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
        const auto [known, is_new] = seen.try_emplace(colour, kNoIndex);
        if (is_new) {
            const auto match = std::find_if(
                preference.begin(), preference.end(),
                [&](std::uint8_t index) { return colour_of(index) == six_bits_of(rgb); });
            known->second = match != preference.end() ? *match : kNoIndex;
        }
        if (known->second != kNoIndex) {
            image.pixels[p] = static_cast<std::uint8_t>(known->second);
            continue;
        }
        if (!is_new) {
            continue;
        }
        ++refused;
        if (refused <= kMostReported) {
            const std::size_t near = nearest(rgb);
            const pcx::Rgb& shown = image.palette[near];
            const std::uint8_t near_rgb[] = {shown.r, shown.g, shown.b};
            diagnostics.Error(name, 0, 0,
                              "colour " + Hex(rgb) + " at x " + std::to_string(p % picture.width) +
                                  ", y " + std::to_string(p / picture.width) +
                                  " is none of the 16 colours of " + palette_name +
                                  " as the screen shows them; the nearest is colour " +
                                  std::to_string(near) + ", " + Hex(near_rgb) + " (" +
                                  std::to_string(palette[3 * near]) + " " +
                                  std::to_string(palette[3 * near + 1]) + " " +
                                  std::to_string(palette[3 * near + 2]) + " in palettes.txt)");
        }
    }
    if (refused > kMostReported) {
        diagnostics.Error(name, 0, 0,
                          "and " + std::to_string(refused - kMostReported) +
                              " more colours that are not in " + palette_name);
    }
    return refused == 0 ? std::optional(std::move(image)) : std::nullopt;
}

}  // namespace packer
