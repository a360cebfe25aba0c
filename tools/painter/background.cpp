#include "painter/background.h"

#include <array>

#include "painter/background_layout.h"
#include "painter/canvas.h"
#include "painter/clouds.h"
#include "painter/roofs.h"
#include "painter/sky.h"

namespace painter {
namespace {

// Entries 0 to 7 are what the reader's menu and article palettes show; 8 to 15 are only stored.
constexpr std::array<pcx::Rgb, 16> kPalette = {{
    {0, 0, 0},
    {71, 71, 71},
    {107, 107, 107},
    {167, 167, 167},
    {47, 55, 123},
    {35, 43, 99},
    {23, 31, 71},
    {199, 163, 55},
    {195, 151, 39},
    {255, 191, 0},
    {151, 87, 0},
    {47, 87, 227},
    {0, 67, 199},
    {0, 47, 163},
    {0, 39, 143},
    {247, 247, 247},
}};

}  // namespace

pcx::Image PaintBackground()
{
    Canvas canvas(backdrop::kSky);
    PaintSky(canvas);
    PaintClouds(canvas);
    PaintRoofs(canvas);
    return canvas.ToImage(kPalette);
}

}  // namespace painter
