/*
 * Decodes pictures built in memory and reads single pixels back from the screen. Picture puts a
 * header before the codes, Runs writes the codes for long stretches, and Pixel turns a running
 * index into a position. The screen has to be in graphics mode first, and it is filled with a
 * known colour before a case so that pixels the decoder left alone can be told from those it
 * wrote.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screen/picture.h"
#include "screen/screen.h"
#include "support/recording_backend.h"

namespace {

using testing_support::FreshRecordingBackend;

constexpr std::uint8_t kBefore = 12;  // what the screen holds before a picture is decoded
constexpr int kPixels = 640 * 480;

// The mask 0xFF selects all eight pixels of a byte. This relies on the Replace draw mode, since in
// Xor mode the colour would be mixed with what is there.
void FillScreen(std::uint8_t colour)
{
    for (int at = 0; at < screen::kScreenBytes; ++at) {
        screen::WriteMasked(static_cast<screen::ScreenOffset>(at), 0xFF, colour);
    }
}

// A picture: a header the decoder never reads, then the codes.
std::vector<std::uint8_t> Picture(std::initializer_list<std::vector<std::uint8_t>> codes)
{
    // Read as codes, these bytes would be runs of 46 pixels of colour 14, so a decoder that did
    // not skip the header would fail the cases.
    std::vector<std::uint8_t> picture(128, 0xEE);
    for (const auto& code : codes) {
        picture.insert(picture.end(), code.begin(), code.end());
    }
    return picture;
}

// Runs of `colour` covering `count` pixels, as a writer would code them.
std::vector<std::uint8_t> Runs(int count, std::uint8_t colour)
{
    std::vector<std::uint8_t> codes;
    // A count has six bits, so one run covers at most 63 pixels: 640 becomes ten runs of 63 and
    // one of 10.
    for (; count > 0; count -= 63) {
        codes.push_back(static_cast<std::uint8_t>(0xC0 | std::min(count, 63)));
        codes.push_back(colour);
    }
    return codes;
}

std::uint8_t Pixel(int index)
{
    // Rows follow each other without a gap: index 641 is x = 1, y = 1.
    return screen::PixelAt(index % 640, index / 640);
}

struct DecodeCase {
    const char* what;
    std::vector<std::uint8_t> picture;
    // Pixels by index and the colour each must hold afterwards.
    std::vector<std::pair<int, std::uint8_t>> expected;
};

TEST(DecodePicture, FollowsItsCodesToTheLetter)
{
    FreshRecordingBackend();
    screen::SetGraphicsMode();
    // In these cases a byte with one of its top two bits set starts a run, with the count in its
    // low six bits and the colour in the next byte. In the first case 637 pixels and a run of 5
    // fill indexes 0 to 641, so 642 keeps its old colour.
    const DecodeCase cases[] = {
        {"a run goes on past x = 639 into the next row",
         Picture({Runs(637, 1), {0xC5, 6}}),
         {{636, 1}, {637, 6}, {639, 6}, {640, 6}, {641, 6}, {642, kBefore}}},
        {"a run that reaches past the last pixel is cut there",
         Picture({Runs(kPixels - 1, 3), {0xC5, 9}}),
         {{0, 3}, {kPixels - 2, 3}, {kPixels - 1, 9}}},
        {"0x41 0x07 is a run of one pixel of colour 7, not two pixels",
         Picture({{0x41, 0x07, 0x02}}),
         {{0, 7}, {1, 2}, {2, kBefore}}},
        {"0x85 0x02 is a run of five pixels of colour 2",
         Picture({{0x85, 0x02}}),
         {{0, 2}, {4, 2}, {5, kBefore}}},
        {"a single pixel shows the low four bits of its value: 0x3F gives 15",
         Picture({{0x3F}}),
         {{0, 15}, {1, kBefore}}},
        {"a run of value 0x9A gives colour 10",
         Picture({{0xC3, 0x9A}}),
         {{0, 10}, {2, 10}, {3, kBefore}}},
        {"a run of count 0 writes nothing", Picture({{0xC0, 0x05, 0x01}}), {{0, 1}, {1, kBefore}}},
        {"pixel data that ends early leaves the rest as it was",
         Picture({{0x01, 0x02, 0x03}}),
         {{0, 1}, {2, 3}, {3, kBefore}, {kPixels - 1, kBefore}}},
        {"a run whose value byte is missing writes nothing",
         Picture({{0x04, 0xC5}}),
         {{0, 4}, {1, kBefore}}},
        {"a picture of nothing but its header changes nothing",
         Picture({}),
         {{0, kBefore}, {kPixels - 1, kBefore}}},
    };
    for (const DecodeCase& c : cases) {
        // The cases share one screen, so without this the pixels of the case before would remain.
        FillScreen(kBefore);
        screen::DecodePicture(c.picture);
        for (const auto& [index, colour] : c.expected) {
            EXPECT_EQ(Pixel(index), colour) << c.what << ": pixel " << index;
        }
    }
}

TEST(DecodePicture, OfTheSamePictureTwiceGivesTheSameScreen)
{
    FreshRecordingBackend();
    screen::SetGraphicsMode();
    std::vector<std::uint8_t> codes;
    for (int row = 0; row < 480; ++row) {
        const auto row_codes = Runs(640, static_cast<std::uint8_t>(row % 7));
        codes.insert(codes.end(), row_codes.begin(), row_codes.end());
    }
    const auto picture = Picture({codes});
    screen::DecodePicture(picture);
    // A copy of the memory, kept while the screen is overwritten below.
    const platform::VideoMemory first = screen::Memory();
    // Wipes the first result, so a second decode that wrote nothing could not pass.
    FillScreen(kBefore);
    screen::DecodePicture(picture);
    EXPECT_EQ(screen::Memory().planes, first.planes);
    EXPECT_EQ(screen::PixelAt(639, 479), 479 % 7);
}

}  // namespace
