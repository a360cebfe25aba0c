#include "painter/clouds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "painter/background_layout.h"

namespace painter {
namespace {

using namespace backdrop;

struct Billow {
    double x = 0;
    double y = 0;
    double r = 0;
};

// Heavier at the corners, thinning over the middle. The back row shows its lower edges only
// against the sky; the front row stands before it, and its lower edges show against the
// billows behind as well.
constexpr std::array kBackRow = {
    Billow{20, 30, 50},  Billow{100, 22, 42}, Billow{170, 14, 38}, Billow{232, 8, 34},
    Billow{296, 4, 36},  Billow{362, 6, 34},  Billow{424, 10, 38}, Billow{494, 18, 40},
    Billow{566, 24, 44}, Billow{630, 30, 50},
};

constexpr std::array kFrontRow = {
    Billow{58, 46, 32},  Billow{128, 44, 26}, Billow{186, 36, 22}, Billow{228, 30, 18},
    Billow{270, 28, 20}, Billow{324, 28, 19}, Billow{356, 28, 20}, Billow{402, 32, 18},
    Billow{446, 38, 22}, Billow{500, 44, 26}, Billow{552, 50, 28}, Billow{604, 54, 30},
    Billow{12, 64, 24},  Billow{92, 62, 16},  Billow{530, 66, 16}, Billow{634, 70, 20},
};

// The cloud is the darkest blue; where a billow's edge faces the moon it brightens toward the
// edge, by distance from it in pixels.
constexpr std::uint8_t kCloud = kNight;

struct Shade {
    double within = 0;
    std::uint8_t colour = 0;
    int level = 0;  // 16ths of the pixels that take the cloud's colour instead
};

constexpr std::array kMoonlitEdge = {
    Shade{0.9, kWhite, 0},  Shade{1.8, kLightGrey, 0}, Shade{3.0, kGrey, 0},
    Shade{5.0, kShadow, 0}, Shade{7.5, kShadow, 8},
};

// How squarely an edge must face the moon to catch its light, as the cosine of the angle.
constexpr double kFacingMoon = 0.45;

// How far out from a billow's edge to look for what lies beyond it.
constexpr double kBeyond = 4;

Mask Billows()
{
    Mask billows;
    billows.AddRect(0, 0, kWidth, 12);
    for (const auto row : {std::span<const Billow>(kBackRow), std::span<const Billow>(kFrontRow)}) {
        for (const Billow& billow : row) {
            billows.AddDisc({billow.x, billow.y}, billow.r);
        }
    }
    return billows;
}

// Closing the billows fills the narrow clefts where two of them meet.
Mask BankShape(const Mask& billows)
{
    return billows.Grown(3).Shrunk(3).KeepWithin(Mask().AddRect(0, 0, kWidth, kCloudsEnd - 6));
}

// A billow is lit from below by the moon: the part of its rim that faces the moon brightens
// toward the edge, the more the more squarely it faces it, where that edge stands against the
// sky or, in the front row, against a billow behind. Its upper edge melts into the billows
// behind.
void PaintBillow(Canvas& canvas, const Billow& billow, bool front, const Mask& billows,
                 const Mask& bank)
{
    const double moon_distance = std::hypot(kMoonX - billow.x, kMoonY - billow.y);
    const double moon_x = (kMoonX - billow.x) / moon_distance;
    const double moon_y = (kMoonY - billow.y) / moon_distance;
    for (int y = static_cast<int>(billow.y - billow.r); y <= billow.y + billow.r; ++y) {
        for (int x = static_cast<int>(billow.x - billow.r); x <= billow.x + billow.r; ++x) {
            const double dx = x + 0.5 - billow.x;
            const double dy = y + 0.5 - billow.y;
            const double distance = std::max(std::hypot(dx, dy), 1.0);
            if (distance > billow.r || !bank.At(x, y)) {
                continue;
            }
            const double facing = (dx * moon_x + dy * moon_y) / distance;
            const int beyond_x = static_cast<int>(std::floor(x + 0.5 + dx / distance * kBeyond));
            const int beyond_y = static_cast<int>(std::floor(y + 0.5 + dy / distance * kBeyond));
            const bool against_sky = !bank.At(beyond_x, beyond_y);
            const bool against_billow = front && billows.At(beyond_x, beyond_y);
            std::uint8_t colour = kCloud;
            if (facing > kFacingMoon && (against_sky || against_billow)) {
                const double from_edge = (billow.r - distance) / (facing * 1.2);
                for (const Shade& shade : kMoonlitEdge) {
                    if (from_edge < shade.within) {
                        colour = PatternPicks(x, y, shade.level) ? kCloud : shade.colour;
                        break;
                    }
                }
            }
            canvas.Set(x, y, colour);
        }
    }
}

}  // namespace

void PaintClouds(Canvas& canvas)
{
    const Mask billows = Billows();
    const Mask bank = BankShape(billows);
    const Mask above = Mask().AddRect(0, 0, kWidth, kCloudsEnd);
    canvas.Fill(bank, kCloud);
    for (const Billow& billow : kBackRow) {
        PaintBillow(canvas, billow, false, billows, bank);
    }
    for (const Billow& billow : kFrontRow) {
        PaintBillow(canvas, billow, true, billows, bank);
    }
    canvas.Fill(bank.Rim().KeepWithin(above), kBlack);
}

}  // namespace painter
