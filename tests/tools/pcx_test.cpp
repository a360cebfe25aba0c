/*
 * Checks the PCX writer and reader, apart and against each other. The writer takes one screen size
 * with sixteen colours and is held to exact bytes: header fields, the run coding of each row and
 * the trailer palette. The reader takes more than the writer produces, so its files are built here
 * field by field with PaintProgramFile, in several depths and with chosen damage. Refusal shows as
 * an empty result, with the reader also giving a message that the tests compare whole.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pcx/pcx.h"

namespace {

constexpr int kWidth = pcx::kStoredWidth;
constexpr int kHeight = pcx::kStoredHeight;
constexpr std::size_t kTrailerBytes = 1 + 768;  // 0Ch and 256 entries

// Entries differ in each component, so a wrong entry shows up. Entry 1 is 16, 239, 1 and entry 15
// is 240, 15, 15, the numbers that the header test expects.
std::array<pcx::Rgb, 16> TestPalette()
{
    std::array<pcx::Rgb, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(i * 16);
        palette[i] = {c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(i)};
    }
    return palette;
}

pcx::Image Blank(std::uint8_t colour)
{
    pcx::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, colour);
    image.palette = TestPalette();
    return image;
}

// A screen with runs of every length a writer must split or keep whole, lone pixels, and rows
// whose last run has the value the next row starts with.
pcx::Image Busy()
{
    pcx::Image image = Blank(0);
    for (int y = 0; y < kHeight; ++y) {
        // Run lengths go from 1 to 130 down the screen. Row 62 has runs of 63, which fit one code,
        // row 63 has runs of 64, which do not, and row 129 has runs of 130, which need three.
        const int run = 1 + y % 130;
        for (int x = 0; x < kWidth; ++x) {
            image.pixels[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<std::uint8_t>((x / run + y / 7) % 16);
        }
    }
    return image;
}

// The fields of a PCX header that the tests vary; the rest stay 0.
struct Header {
    // Tests fill this with designated initialisers, which must follow the order of declaration.
    // The window's maxima are inclusive, so the defaults describe a single pixel.
    int version = 5;
    int encoding = 1;
    int bits = 8;
    int planes = 1;
    int x_min = 0;
    int y_min = 0;
    int x_max = 0;
    int y_max = 0;
    int bytes_per_line = 0;
};

void Put16(std::vector<std::uint8_t>& file, std::size_t at, int value)
{
    // Low byte first, as PCX stores its words: 639 is 0x027F and becomes 7F 02.
    file[at] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A PCX file as a paint program writes one: the header, then `lines` (every plane of every scan
// line, padding included) coded byte by byte, with a run only where a byte needs one.
std::vector<std::uint8_t> PaintProgramFile(const Header& header,
                                           const std::vector<std::uint8_t>& lines)
{
    // The header has a fixed 128 bytes. The sixteen colours fill bytes 16 to 63, and no palette
    // follows the pixels, so a test that wants a trailer appends it.
    std::vector<std::uint8_t> file(128, 0);
    file[0] = 10;
    file[1] = static_cast<std::uint8_t>(header.version);
    file[2] = static_cast<std::uint8_t>(header.encoding);
    file[3] = static_cast<std::uint8_t>(header.bits);
    Put16(file, 4, header.x_min);
    Put16(file, 6, header.y_min);
    Put16(file, 8, header.x_max);
    Put16(file, 10, header.y_max);
    const auto palette = TestPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        file[16 + 3 * i] = palette[i].r;
        file[17 + 3 * i] = palette[i].g;
        file[18 + 3 * i] = palette[i].b;
    }
    file[65] = static_cast<std::uint8_t>(header.planes);
    Put16(file, 66, header.bytes_per_line);
    for (const std::uint8_t byte : lines) {
        // A byte with its top two bits set would be read as a run length, so such a value goes out
        // as a run of one: 0xC7 becomes C1 C7.
        if (byte >= 0xC0) {
            file.push_back(0xC1);
        }
        file.push_back(byte);
    }
    return file;
}

std::optional<pcx::Image> ReadBytes(const std::vector<std::uint8_t>& file, std::string& error)
{
    return pcx::Read(std::span(file), error);
}

TEST(PcxWriteStored, GivesBackTheSameImageWhenReadAgain)
{
    const pcx::Image image = Busy();
    const auto stored = pcx::WriteStored(image);
    std::string error;
    const auto read = ReadBytes(stored, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width, kWidth);
    EXPECT_EQ(read->height, kHeight);
    EXPECT_EQ(read->pixels, image.pixels);
    // Compared by component, as the trailer and header palettes pass through different code from
    // the pixels.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(read->palette[i].r, image.palette[i].r) << "entry " << i;
        EXPECT_EQ(read->palette[i].g, image.palette[i].g) << "entry " << i;
        EXPECT_EQ(read->palette[i].b, image.palette[i].b) << "entry " << i;
    }
}

TEST(PcxWriteStored, WritesTheHeaderOfTheStoredPictures)
{
    const auto stored = pcx::WriteStored(Blank(4));
    ASSERT_GE(stored.size(), 128u);
    struct Field {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    // Words are little-endian: 479 is 0x01DF, so DF 01. Palette entry n starts at 16 + 3 * n,
    // which puts entry 1 at 19 and entry 15 at 61.
    const Field fields[] = {
        {"manufacturer, version, encoding, bits", 0, {10, 5, 1, 8}},
        {"window 0, 0, 639, 479", 4, {0, 0, 0, 0, 0x7F, 0x02, 0xDF, 0x01}},
        {"resolution 640, 480", 12, {0x80, 0x02, 0xE0, 0x01}},
        {"palette entry 1", 19, {16, 239, 1}},
        {"palette entry 15", 61, {240, 15, 15}},
        {"reserved, planes, bytes per line", 64, {0, 1, 0x80, 0x02}},
        {"palette info, screen size", 68, {0, 0, 0, 0, 0, 0}},
    };
    for (const Field& field : fields) {
        for (std::size_t i = 0; i < field.bytes.size(); ++i) {
            EXPECT_EQ(stored[field.at + i], field.bytes[i]) << field.what << ", byte " << i;
        }
    }
    for (std::size_t at = 74; at < 128; ++at) {
        EXPECT_EQ(stored[at], 0) << "filler byte " << at;
    }
}

TEST(PcxWriteStored, CodesEachRowOnItsOwnWithRunsOfTwoToSixtyThree)
{
    const auto stored = pcx::WriteStored(Busy());
    // Walks the coded data as a reader would, adding up the pixels of each row. Reaching exactly
    // kWidth shows that no run spills into the next row.
    std::size_t at = 128;
    for (int y = 0; y < kHeight; ++y) {
        int x = 0;
        while (x < kWidth) {
            // Leaves room for a code and its value, so neither read below can pass the end.
            ASSERT_LT(at + 1, stored.size()) << "row " << y;
            const std::uint8_t code = stored[at++];
            if (code <= 0x0F) {
                ++x;
                continue;
            }
            // Codes 0xC2 to 0xFF are runs of 2 to 63. A run of one, 0xC1, is refused because
            // colours up to 15 can stand as plain bytes.
            ASSERT_GE(code, 0xC2) << "row " << y << ", x " << x << ": neither a pixel nor a run";
            // The assertion evaluates its argument once, so the increment steps over the value
            // byte exactly once.
            ASSERT_LE(stored[at++], 0x0F) << "row " << y << ", x " << x;
            x += code & 0x3F;
        }
        ASSERT_EQ(x, kWidth) << "a run crosses the end of row " << y;
    }
    // After the last row nothing but the trailer may follow.
    ASSERT_EQ(stored.size(), at + kTrailerBytes);
    EXPECT_EQ(stored[at], 0x0C);
    const auto palette = TestPalette();
    for (std::size_t entry = 0; entry < 256; ++entry) {
        const std::uint8_t* rgb = &stored[at + 1 + 3 * entry];
        // Entries 16 to 255 are never used by the sixteen colours and must be black.
        const pcx::Rgb want = entry < 16 ? palette[entry] : pcx::Rgb{};
        EXPECT_EQ(rgb[0], want.r) << "trailer entry " << entry;
        EXPECT_EQ(rgb[1], want.g) << "trailer entry " << entry;
        EXPECT_EQ(rgb[2], want.b) << "trailer entry " << entry;
    }
}

TEST(PcxWriteStored, SplitsLongRunsAndWritesLonePixelsAsTheirOwnByte)
{
    pcx::Image image = Blank(0);
    std::fill_n(image.pixels.begin(), 64, 3);  // one more than the longest run
    image.pixels[64] = 5;
    // 64 pixels of 3 are a full run of 63 and one left over, which stands as a plain byte, as does
    // the lone 5.
    std::vector<std::uint8_t> row = {0xFF, 3, 3, 5};
    // The rest of the row, 575 pixels of 0, takes nine full runs and one of eight.
    for (int run = 0; run < 9; ++run) {
        row.insert(row.end(), {0xFF, 0});
    }
    row.insert(row.end(), {0xC8, 0});
    const auto stored = pcx::WriteStored(image);
    ASSERT_GE(stored.size(), 128 + row.size());
    EXPECT_EQ(std::vector(stored.begin() + 128, stored.begin() + 128 + row.size()), row);
}

TEST(PcxWriteStored, RefusesWhatTheStoredFormCannotHold)
{
    pcx::Image narrow = Blank(0);
    narrow.width = 320;
    // The pixel count is made to match the new width, so the width is the one thing wrong with
    // this image.
    narrow.pixels.resize(320 * kHeight);
    pcx::Image short_of_pixels = Blank(0);
    short_of_pixels.pixels.pop_back();
    pcx::Image colour_16 = Blank(0);
    // The stored form has colours 0 to 15, so 16 is the first value out of range.
    colour_16.pixels[1000] = 16;
    const std::pair<const char*, pcx::Image> cases[] = {
        {"320 pixels wide", narrow},
        {"a pixel short", short_of_pixels},
        {"colour 16", colour_16},
    };
    for (const auto& [what, image] : cases) {
        EXPECT_TRUE(pcx::WriteStored(image).empty()) << what;
    }
}

struct DepthCase {
    const char* what;
    Header header;
    std::vector<std::uint8_t> lines;
    std::vector<std::uint8_t> pixels;  // expected, row by row
};

TEST(PcxRead, UnpacksEveryDepthThatPaintProgramsWrite)
{
    // Each line is padded to bytes_per_line, and the padding must not turn into pixels. In the
    // 4-bit case 1F A0 gives 1, F, A and drops the last nibble. In the four-plane case the first
    // row's planes start 101, 011, 001 and 000, so its third pixel takes 1, 1, 1, 0 from planes 0
    // to 3 and becomes 0111, or 7.
    const DepthCase cases[] = {
        {"8 bits, bytes per line padded to even",
         {.bits = 8, .x_max = 2, .y_max = 1, .bytes_per_line = 4},
         {0x01, 0xC7, 0xFF, 0x99, 0x10, 0x20, 0x30, 0x99},
         {0x01, 0xC7, 0xFF, 0x10, 0x20, 0x30}},
        {"4 bits, high nibble first",
         {.bits = 4, .x_max = 2, .y_max = 1, .bytes_per_line = 2},
         {0x1F, 0xA0, 0x5C, 0x30},
         {0x1, 0xF, 0xA, 0x5, 0xC, 0x3}},
        {"2 bits",
         {.bits = 2, .x_max = 4, .y_max = 0, .bytes_per_line = 2},
         {0b00011011, 0b11000000},
         {0, 1, 2, 3, 3}},
        {"1 bit in four planes, plane k giving bit k",
         {.bits = 1, .planes = 4, .x_max = 2, .y_max = 1, .bytes_per_line = 2},
         // Row 0: planes 0 to 3; row 1 likewise.
         {0b10100000, 0, 0b01100000, 0, 0b00100000, 0, 0b00000000, 0, 0b11100000, 0, 0b11100000, 0,
          0b11100000, 0, 0b11100000, 0},
         {0b0001, 0b0010, 0b0111, 15, 15, 15}},
        {"1 bit in one plane",
         {.bits = 1, .planes = 1, .x_max = 9, .y_max = 0, .bytes_per_line = 2},
         {0b10110000, 0b01000000},
         {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {"a window that does not start at 0",
         {.bits = 8, .x_min = 10, .y_min = 20, .x_max = 11, .y_max = 20, .bytes_per_line = 2},
         {7, 8},
         {7, 8}},
        {"version 0 of the format",
         {.version = 0, .bits = 8, .x_max = 1, .y_max = 0, .bytes_per_line = 2},
         {9, 10},
         {9, 10}},
    };
    for (const DepthCase& c : cases) {
        std::string error;
        const auto image = ReadBytes(PaintProgramFile(c.header, c.lines), error);
        ASSERT_TRUE(image) << c.what << ": " << error;
        EXPECT_EQ(image->width, c.header.x_max - c.header.x_min + 1) << c.what;
        EXPECT_EQ(image->height, c.header.y_max - c.header.y_min + 1) << c.what;
        EXPECT_EQ(image->pixels, c.pixels) << c.what;
        // None of these files has a trailer, so even the 8-bit ones must take their colours from
        // the header; the green of entry 5 is 255 - 80 = 175.
        EXPECT_EQ(image->palette[5].g, TestPalette()[5].g) << c.what << ": the header's palette";
    }
}

TEST(PcxRead, FollowsARunAcrossTheEndOfALine)
{
    auto file = PaintProgramFile({.bits = 8, .x_max = 1, .y_max = 1, .bytes_per_line = 2}, {});
    // Three pixels of 6 fill the first row of two and begin the second, then a plain 2 completes
    // it. The reader accepts this although the writer ends its runs with each row.
    file.insert(file.end(), {0xC3, 6, 2});
    std::string error;
    const auto image = ReadBytes(file, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{6, 6, 6, 2}));
}

TEST(PcxRead, TakesTheTrailerPaletteOfAn8BitFileOnlyWhenOneFollowsThePixels)
{
    const Header header = {.bits = 8, .x_max = 1, .y_max = 0, .bytes_per_line = 2};
    auto with_trailer = PaintProgramFile(header, {1, 2});
    with_trailer.push_back(0x0C);
    for (int i = 0; i < 768; ++i) {
        // Entry n of this trailer is the grey n, n, n, so entry 1 has green 1 where the header's
        // palette has 239, and the checks can tell which one was used.
        with_trailer.push_back(static_cast<std::uint8_t>(i / 3));
    }
    std::string error;
    const auto image = ReadBytes(with_trailer, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->palette[1].g, 1);
    EXPECT_EQ(image->palette[15].r, 15);

    // Here the byte 769 from the end is pixel data that happens to be 0Ch.
    std::vector<std::uint8_t> lines(800, 0x0C);
    // 0x0C is below 0xC0, so the 800 bytes go out as they are. Looking for the mark at a fixed
    // distance from the end would take pixels for a palette; it counts when it comes after the
    // decoded pixels.
    const auto no_trailer =
        PaintProgramFile({.bits = 8, .x_max = 799, .y_max = 0, .bytes_per_line = 800}, lines);
    const auto plain = ReadBytes(no_trailer, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->palette[15].r, TestPalette()[15].r);
}

TEST(PcxRead, RefusesDamagedAndUnsupportedFilesWithOneLine)
{
    // Two pixels in 130 bytes. Damaged files are changed copies of this one, so each differs from
    // a readable file in one respect.
    const auto valid = PaintProgramFile({.x_max = 1, .y_max = 0, .bytes_per_line = 2}, {1, 2});
    auto with = [&valid](std::size_t at, std::uint8_t value) {
        auto file = valid;
        file[at] = value;
        return file;
    };
    auto header = [](const Header& h) { return PaintProgramFile(h, {0, 0, 0, 0}); };
    // The message must match in full, so where a file breaks two rules the order of the reader's
    // checks matters. The 65,536-pixel window also has one byte per line too few, yet its size is
    // what must be reported. An empty file counts as no PCX file rather than as a short header.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"not a PCX file", {}},
        {"not a PCX file", with(0, 0x89)},
        {"header ends early", std::vector(valid.begin(), valid.begin() + 100)},
        {"unsupported: version 6", with(1, 6)},
        {"unsupported: encoding 0", with(2, 0)},
        {"unsupported: 24 bits per pixel",
         header({.bits = 8, .planes = 3, .x_max = 0, .y_max = 0, .bytes_per_line = 2})},
        {"unsupported: 16 bits per pixel",
         header({.bits = 16, .planes = 1, .x_max = 0, .y_max = 0, .bytes_per_line = 2})},
        {"unsupported: 2 bits per pixel in 4 planes",
         header({.bits = 2, .planes = 4, .x_max = 0, .y_max = 0, .bytes_per_line = 2})},
        {"window is empty: x 5 to 4, y 0 to 0",
         header({.x_min = 5, .x_max = 4, .y_max = 0, .bytes_per_line = 2})},
        {"bytes per line 2 too few for 3 pixels",
         header({.x_max = 2, .y_max = 0, .bytes_per_line = 2})},
        {"image too large: 65536x65536",
         header({.x_max = 65535, .y_max = 65535, .bytes_per_line = 65535})},
        {"pixel data ends early", header({.x_max = 639, .y_max = 479, .bytes_per_line = 640})},
        {"pixel data ends early", std::vector(valid.begin(), valid.end() - 1)},
        {"pixel data ends early",
         [&valid] {
             auto file = std::vector(valid.begin(), valid.end() - 1);
             file.push_back(0xC5);  // a run whose value is missing
             return file;
         }()},
    };
    for (const auto& [message, file] : cases) {
        std::string error;
        EXPECT_FALSE(ReadBytes(file, error)) << message;
        EXPECT_EQ(error, message);
    }
}

// Every cut of a stored picture short of its last code must be refused, never read past.
TEST(PcxRead, RefusesEveryStoredPictureCutShortOfItsPixels)
{
    // One colour makes each row ten runs of 63 and one of 10, which is 22 bytes. The cuts
    // therefore fall both between codes and between a code and its value.
    const auto stored = pcx::WriteStored(Blank(9));
    // Stops short of the trailer, because a file cut there still has all its pixels.
    const std::size_t data_end = stored.size() - kTrailerBytes;
    for (std::size_t size = 0; size < data_end; ++size) {
        const std::vector<std::uint8_t> cut(stored.begin(),
                                            stored.begin() + static_cast<std::ptrdiff_t>(size));
        std::string error;
        ASSERT_FALSE(ReadBytes(cut, error)) << "cut at " << size << " bytes";
    }
}

}  // namespace
