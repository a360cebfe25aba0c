#include "packer/pictures_source.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>

#include "packer/png_picture.h"
#include "packer/source_file.h"
#include "pcx/pcx.h"

namespace packer {
namespace {

// The reader reads a picture at 16-bit offsets: header and pixel data fit in 65,536 bytes.
constexpr std::size_t kMaxCodedBytes = 65'536;
constexpr std::size_t kTrailerBytes = 1 + 768;

// Where the article text and the page indicator are drawn, XORed in with colour 8: the picture
// must show only the text panel's colours 4 and 5 there, so that the text takes colours 12 and
// 13, the two that a page turn fades.
struct Region {
    const char* what;
    int first_row;
    int last_row;
    int first_x;
    int last_x;
    Severity severity;
};
constexpr Region kPanelRegions[] = {
    {"the text panel (rows 126 to 378)", 126, 378, 0, 639, Severity::Error},
    {"the lower edge of the text area (rows 379 to 383): text there keeps its colour through a "
     "page turn",
     379, 383, 0, 639, Severity::Warning},
    {"the page indicator's cells (rows 400 to 415, x 296 to 351)", 400, 415, 296, 351,
     Severity::Error},
};

// A 640x480 picture of 8 bits a pixel in 4 planes, with a line's padding as large as the line:
// no sound file needs more decoded bytes than this.
constexpr std::size_t kMostDecodedBytes = std::size_t{640} * 2 * 4 * 480;

std::string ScreenSizeMessage(int width, int height)
{
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           "; the screen is 640x480";
}

bool IsPanelColour(std::uint8_t index)
{
    return index == 4 || index == 5;
}

bool IsBackgroundColour(std::uint8_t index)
{
    return index <= 7 || index == 15;
}

std::string At(int x, int y)
{
    return " at x " + std::to_string(x) + ", y " + std::to_string(y);
}

void Report(Diagnostics& diagnostics, const std::string& name, Severity severity,
            const std::string& message)
{
    if (severity == Severity::Error) {
        diagnostics.Error(name, 0, 0, message);
    } else {
        diagnostics.Warning(name, 0, 0, message);
    }
}

bool CheckBackground(const pcx::Image& image, const std::string& name, Diagnostics& diagnostics)
{
    bool ok = true;
    auto pixel = [&](int x, int y) {
        return image.pixels[static_cast<std::size_t>(y * image.width + x)];
    };
    for (int y = 0; y < image.height && ok; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!IsBackgroundColour(pixel(x, y))) {
                diagnostics.Error(name, 0, 0,
                                  "colour " + std::to_string(pixel(x, y)) + At(x, y) +
                                      ": the background uses colours 0 to 7 and 15 only, as "
                                      "the labels and the text take 8 to 14");
                ok = false;
                break;
            }
        }
    }
    for (const Region& region : kPanelRegions) {
        bool reported = false;
        for (int y = region.first_row; y <= region.last_row && !reported; ++y) {
            for (int x = region.first_x; x <= region.last_x && !reported; ++x) {
                if (!IsPanelColour(pixel(x, y))) {
                    Report(diagnostics, name, region.severity,
                           "colour " + std::to_string(pixel(x, y)) + At(x, y) + " in " +
                               region.what + ", which holds only colours 4 and 5");
                    reported = true;
                    ok = ok && region.severity != Severity::Error;
                }
            }
        }
    }
    return ok;
}

// Where a palette shows one colour under several indices, a PNG's pixel of that colour takes
// the first index here: the background's own colours before the labels' and the text's.
constexpr std::array<std::uint8_t, 16> kBackgroundPreference = {0,  1, 2, 3,  4,  5,  6,  7,
                                                                15, 8, 9, 10, 11, 12, 13, 14};
constexpr std::array<std::uint8_t, 16> kEndPreference = {0, 1, 2,  3,  4,  5,  6,  7,
                                                         8, 9, 10, 11, 12, 13, 14, 15};

// The kinds of file that a paint program saves and the packer does not read, by their first
// bytes, so that a JPEG named background.png is said to be one.
struct FileSignature {
    std::string_view start;
    std::string_view kind;
};
constexpr std::array kOtherKinds = std::to_array<FileSignature>({
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {"GIF8", "a GIF picture"},
    {"BM", "a BMP picture"},
    {"II*\0", "a TIFF picture"},
    {"MM\0*", "a TIFF picture"},
    {"RIFF", "a RIFF file (a WebP picture?)"},
    {"gimp xcf", "a GIMP picture (XCF)"},
    {"PK\x03\x04", "a ZIP archive (an OpenRaster or Krita picture?)"},
    {"8BPS", "a Photoshop picture"},
    {"<?xml", "an XML file (an SVG picture?)"},
    {"<svg", "an SVG picture"},
});

std::optional<std::string_view> OtherKind(std::span<const std::uint8_t> bytes)
{
    const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                                 std::min<std::size_t>(bytes.size(), 16));
    for (const FileSignature& signature : kOtherKinds) {
        if (start.starts_with(signature.start)) {
            return signature.kind;
        }
    }
    return std::nullopt;
}

// A PCX file carries a palette of its own, which the reader never shows: the screen shows the
// indices in palettes.txt's colours. Where the two differ in a colour the picture uses, the
// editor drew in other colours than the reader will show.
void WarnOfOwnPalette(const pcx::Image& image, const issue::Palette& palette,
                      const std::string& name, const char* palette_name, Diagnostics& diagnostics)
{
    std::array<bool, 16> used{};
    for (const std::uint8_t pixel : image.pixels) {
        used[pixel & 15] = true;
    }
    for (std::size_t index = 0; index < used.size(); ++index) {
        const pcx::Rgb& own = image.palette[index];
        const bool same = own.r >> 2 == palette[3 * index] &&
                          own.g >> 2 == palette[3 * index + 1] &&
                          own.b >> 2 == palette[3 * index + 2];
        if (used[index] && !same) {
            char shown[96];
            std::snprintf(shown, sizeof shown, "#%02X%02X%02X, which %s has as %d %d %d", own.r,
                          own.g, own.b, palette_name, palette[3 * index], palette[3 * index + 1],
                          palette[3 * index + 2]);
            diagnostics.Warning(name, 0, 0,
                                "the file's own palette gives colour " + std::to_string(index) +
                                    " as " + shown +
                                    ": the reader shows palettes.txt's colours, so the picture "
                                    "will look other than drawn; draw it in that palette");
            return;
        }
    }
}

std::optional<pcx::Image> ReadPicture(std::span<const std::uint8_t> bytes, const std::string& name,
                                      PictureRole role, const issue::Palette* palette,
                                      Diagnostics& diagnostics)
{
    std::string error;
    if (const auto kind = OtherKind(bytes)) {
        diagnostics.Error(name, 0, 0,
                          "this is " + std::string(*kind) +
                              ", which the packer does not read: save the picture as PNG or PCX "
                              "(in most paint programs, Export As)");
        return std::nullopt;
    }
    if (IsPng(bytes)) {
        const auto picture = ReadPng(bytes, error);
        if (!picture) {
            diagnostics.Error(name, 0, 0, error);
            return std::nullopt;
        }
        if (picture->rgb.empty()) {
            return pcx::Image{picture->width, picture->height, {}, {}};
        }
        if (palette == nullptr) {
            return std::nullopt;
        }
        const bool background = role == PictureRole::Background;
        return MatchColours(*picture, *palette, background ? kBackgroundPreference : kEndPreference,
                            name, background ? "MenuPalette" : "EndPalette", diagnostics);
    }
    // The declared size is checked first, so that a header's promise of gigabytes of lines is
    // refused before anything is allocated for them.
    if (const auto declared = pcx::ReadDeclared(bytes)) {
        if (declared->width != pcx::kStoredWidth || declared->height != pcx::kStoredHeight) {
            diagnostics.Error(name, 0, 0, ScreenSizeMessage(declared->width, declared->height));
            return std::nullopt;
        }
        if (declared->data_bytes > kMostDecodedBytes) {
            diagnostics.Error(name, 0, 0,
                              "the header declares " + std::to_string(declared->data_bytes) +
                                  " bytes of lines; a 640x480 picture needs at most " +
                                  std::to_string(kMostDecodedBytes));
            return std::nullopt;
        }
    }
    auto image = pcx::Read(bytes, error);
    if (!image) {
        diagnostics.Error(name, 0, 0, error);
        return image;
    }
    if (palette != nullptr) {
        WarnOfOwnPalette(*image, *palette, name,
                         role == PictureRole::Background ? "MenuPalette" : "EndPalette",
                         diagnostics);
    }
    return image;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PackPicture(const std::filesystem::path& path,
                                                     const std::string& name, PictureRole role,
                                                     const issue::Palette* palette,
                                                     Diagnostics& diagnostics)
{
    const auto file = ReadWholeFile(path, name, FileKind::Picture, diagnostics);
    if (!file) {
        return std::nullopt;
    }
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size());
    const auto image = ReadPicture(bytes, name, role, palette, diagnostics);
    if (!image) {
        return std::nullopt;
    }
    if (image->width != pcx::kStoredWidth || image->height != pcx::kStoredHeight) {
        diagnostics.Error(name, 0, 0, ScreenSizeMessage(image->width, image->height));
        return std::nullopt;
    }
    for (std::size_t i = 0; i < image->pixels.size(); ++i) {
        if (image->pixels[i] > 15) {
            diagnostics.Error(name, 0, 0,
                              "colour " + std::to_string(image->pixels[i]) +
                                  At(static_cast<int>(i % 640), static_cast<int>(i / 640)) +
                                  ": the screen has colours 0 to 15");
            return std::nullopt;
        }
    }
    if (role == PictureRole::Background && !CheckBackground(*image, name, diagnostics)) {
        return std::nullopt;
    }
    auto stored = pcx::WriteStored(*image);
    if (stored.size() - kTrailerBytes > kMaxCodedBytes) {
        diagnostics.Error(name, 0, 0,
                          "coded, header and pixel data take " +
                              std::to_string(stored.size() - kTrailerBytes) +
                              " bytes; the limit is 65,536 (use fewer, larger areas of colour)");
        return std::nullopt;
    }
    return stored;
}

}  // namespace packer
