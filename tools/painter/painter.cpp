// painter: paints the two pictures and writes them in the reader's stored form.
//
//   painter background OUT.pcx   the backdrop of the menu and the article pages
//   painter end OUT.pcx          the picture shown while the music fades out
//
// The pictures are drawn from shapes and tables in this folder alone, so the same source always
// gives the same bytes.
#include <cstdio>
#include <string_view>
#include <vector>

#include "files/output_file.h"
#include "files/utf8_arguments.h"
#include "painter/background.h"
#include "painter/end_picture.h"
#include "pcx/pcx.h"

namespace {

// The reader reads a picture at a 16-bit offset from its first byte, so header and pixel data
// must fit in 64 KiB; the trailer that follows is never read.
constexpr std::size_t kMostReadBytes = 65'536;

int Usage()
{
    std::fputs("usage: painter background|end OUT.pcx\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    files::TakeUtf8Arguments(argc, argv);
    if (argc != 3) {
        return Usage();
    }
    const std::string_view which = argv[1];
    pcx::Image image;
    if (which == "background") {
        image = painter::PaintBackground();
    } else if (which == "end") {
        image = painter::PaintEndPicture();
    } else {
        return Usage();
    }
    const std::vector<std::uint8_t> stored = pcx::WriteStored(image);
    if (stored.empty()) {
        std::fprintf(stderr, "painter: the %s picture is not 640x480 in colours 0 to 15\n",
                     argv[1]);
        return 1;
    }
    const std::size_t read_bytes = stored.size() - pcx::kTrailerBytes;
    if (read_bytes > kMostReadBytes) {
        std::fprintf(stderr,
                     "painter: the %s picture takes %zu bytes, more than the reader's %zu\n",
                     argv[1], read_bytes, kMostReadBytes);
        return 1;
    }
    files::OutputFile out;
    if (!out.Open(argv[2]) || !out.Write(stored) || !out.Close()) {
        std::fprintf(stderr, "painter: cannot write %s\n", out.Error().c_str());
        constexpr int kCannotWrite = 4;
        return kCannotWrite;
    }
    return 0;
}
