// Where the picture goes and how it is scaled, worked out by hand for the screens people have.

#include "platform/host/picture_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::FitPicture;
using platform::PictureFit;
using platform::PixelSize;

constexpr PixelSize kGraphics{640, 480};
constexpr PixelSize kText{720, 400};

TEST(FitPicture, FillsTheLargestFourByThreeRectangleSharplyOrKeepsToWholeFactorsWhenAsked)
{
    struct Case {
        const char* what;
        PixelSize output;
        PixelSize mode;
        bool whole_factors_only;
        PictureFit expected;
    };
    const Case cases[] = {
        {"1x", {640, 480}, kGraphics, false, {0, 0, 640, 480, 1, 1, true}},
        {"2x with bars left and right",
         {1920, 960},
         kGraphics,
         false,
         {320, 0, 1280, 960, 2, 2, true}},
        {"a laptop: up by 2, down to 1.6x",
         {1366, 768},
         kGraphics,
         false,
         {171, 0, 1024, 768, 2, 2, false}},
        {"1440x900", {1440, 900}, kGraphics, false, {120, 0, 1200, 900, 2, 2, false}},
        {"1280x800", {1280, 800}, kGraphics, false, {107, 0, 1066, 800, 2, 2, false}},
        {"full HD: up by 3, down to 2.25x",
         {1920, 1080},
         kGraphics,
         false,
         {240, 0, 1440, 1080, 3, 3, false}},
        {"a tall window: bars above and below",
         {700, 900},
         kGraphics,
         false,
         {0, 187, 700, 525, 2, 2, false}},
        {"below 1x: filtered down", {500, 375}, kGraphics, false, {0, 0, 500, 375, 1, 1, false}},
        {"the text mode at 4:3: tall pixels",
         {960, 720},
         kText,
         false,
         {0, 0, 960, 720, 2, 2, false}},
        {"the text mode in the 2x window",
         {1280, 960},
         kText,
         false,
         {0, 0, 1280, 960, 2, 3, false}},
        {"the text mode at 1x", {640, 480}, kText, false, {0, 0, 640, 480, 1, 2, false}},
        {"nothing to show on", {0, 0}, kGraphics, false, {0, 0, 0, 0, 1, 1, false}},
        {"whole factors: a laptop stays at 1x",
         {1366, 768},
         kGraphics,
         true,
         {363, 144, 640, 480, 1, 1, true}},
        {"whole factors: full HD at 2x",
         {1920, 1080},
         kGraphics,
         true,
         {320, 60, 1280, 960, 2, 2, true}},
        {"whole factors: the text mode in the same frame",
         {1920, 1080},
         kText,
         true,
         {320, 60, 1280, 960, 2, 3, false}},
        {"whole factors below 1x: still the largest 4:3",
         {500, 375},
         kGraphics,
         true,
         {0, 0, 500, 375, 1, 1, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitPicture(c.output, c.mode, c.whole_factors_only), c.expected) << c.what;
    }
}

}  // namespace
