// The end palette shows colour 2 a shade darker than colour 3: the emblem is ink on a dark
// ground, its detail drawn as lines of ground left in the ink. Those two alone read as black on a
// screen, so light catches the emblem in two paler blues of the palette: the moon's lit edge,
// the lantern's glow and rays, an inlay in the frame, the glints of the stars.
#include "painter/end_picture.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "painter/canvas.h"
#include "painter/lantern.h"
#include "painter/lettering.h"

namespace painter {
namespace {

constexpr std::uint8_t kInk = 2;
constexpr std::uint8_t kGround = 3;
// Against the ground, colour 7 stands at 3.2:1 and colour 8 at 6.4:1 (relative luminance);
// 5 and 6 reach only 1.8 and 2.4, too faint to carry a line.
constexpr std::uint8_t kLight = 7;
constexpr std::uint8_t kGleam = 8;

// The end palette in full, as the reader shows it.
constexpr std::array<pcx::Rgb, 16> kPalette = {{
    {0, 0, 0},
    {115, 151, 219},
    {27, 35, 63},
    {39, 51, 95},
    {55, 71, 127},
    {71, 87, 159},
    {83, 103, 195},
    {99, 123, 227},
    {171, 183, 239},
    {255, 255, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

constexpr Point kCentre = {320, 240};
constexpr double kRingRadius = 206;

// The moon opens to the right, where the lantern hangs.
constexpr Point kMoonCentre = {300, 246};
constexpr double kMoonRadius = 150;
constexpr Point kBiteCentre = {352, 226};
constexpr double kBiteRadius = 128;

struct Crater {
    double angle_degrees = 0;  // around the moon's centre
    double distance = 0;
    double radius = 0;
};

constexpr std::array kCraters = {
    Crater{180, 128, 9}, Crater{200, 118, 6}, Crater{158, 124, 5}, Crater{222, 112, 7},
    Crater{138, 116, 6}, Crater{240, 104, 4}, Crater{118, 104, 4}, Crater{190, 138, 3},
};

struct Star {
    Point at;
    double size = 0;
};

constexpr std::array kStars = {
    Star{{194, 112}, 9}, Star{{452, 112}, 7}, Star{{476, 330}, 8}, Star{{168, 352}, 5},
    Star{{410, 400}, 5}, Star{{248, 420}, 4}, Star{{500, 214}, 5},
};

Point OnCircle(Point centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// A thin ring with a ring of beads outside it, the frame of the emblem.
void PaintFrame(Canvas& canvas)
{
    Mask ring;
    ring.AddDisc(kCentre, kRingRadius).Remove(Mask().AddDisc(kCentre, kRingRadius - 3));
    ring.AddDisc(kCentre, kRingRadius - 8).Remove(Mask().AddDisc(kCentre, kRingRadius - 9));
    Mask studs;
    for (int bead = 0; bead < 120; ++bead) {
        const Point at = OnCircle(kCentre, kRingRadius + 8, bead * 3.0);
        ring.AddDisc(at, bead % 10 == 0 ? 3.0 : 1.5);
        if (bead % 10 == 0) {
            studs.AddDisc(at, 1.2);
        }
    }
    canvas.Fill(ring, kInk);
    // A line of silver inlaid along the middle of the outer ring, and a glint on each stud.
    Mask inlay;
    inlay.AddDisc(kCentre, kRingRadius - 1).Remove(Mask().AddDisc(kCentre, kRingRadius - 2));
    canvas.Fill(inlay, kLight);
    canvas.Fill(studs, kGleam);
}

// The moon's outer edge catches the light, broadest opposite the bite and thinning to a line at
// the horns: a band of the brighter colour, then one of the other, clear of the engraved line.
constexpr double kGleamMost = 3.0;
constexpr double kLightMost = 5.0;
constexpr double kLightLeast = 1.0;  // so that the horns keep their outline

void PaintLitLimb(Canvas& canvas, const Mask& moon)
{
    const double away_x = kMoonCentre.x - kBiteCentre.x;
    const double away_y = kMoonCentre.y - kBiteCentre.y;
    const double away = std::hypot(away_x, away_y);
    Mask gleam;
    Mask light;
    const auto r = static_cast<int>(kMoonRadius) + 1;
    for (int y = static_cast<int>(kMoonCentre.y) - r; y <= kMoonCentre.y + r; ++y) {
        for (int x = static_cast<int>(kMoonCentre.x) - r; x <= kMoonCentre.x + r; ++x) {
            const double dx = x + 0.5 - kMoonCentre.x;
            const double dy = y + 0.5 - kMoonCentre.y;
            if (!moon.At(x, y)) {
                continue;
            }
            const double distance = std::max(std::hypot(dx, dy), 1.0);
            const double facing = (dx * away_x + dy * away_y) / (distance * away);
            const double depth = kMoonRadius - distance;
            if (depth < kGleamMost * facing) {
                gleam.Set(x, y);
            } else if (depth < std::max(kLightMost * facing, kLightLeast)) {
                light.Set(x, y);
            }
        }
    }
    canvas.Fill(light, kLight);
    canvas.Fill(gleam, kGleam);
}

void PaintMoon(Canvas& canvas)
{
    Mask moon;
    moon.AddDisc(kMoonCentre, kMoonRadius);
    const Mask bite = Mask().AddDisc(kBiteCentre, kBiteRadius);
    moon.Remove(bite);
    canvas.Fill(moon, kInk);

    // An engraved line follows the crescent a few pixels inside its edge.
    Mask inner;
    inner.AddDisc(kMoonCentre, kMoonRadius - 6)
        .Remove(Mask().AddDisc(kBiteCentre, kBiteRadius + 6));
    canvas.Fill(inner.Edge(), kGround);

    Mask craters;
    for (const Crater& crater : kCraters) {
        craters.AddDisc(OnCircle(kMoonCentre, crater.distance, crater.angle_degrees),
                        crater.radius);
    }
    canvas.Fill(craters.Edge().KeepWithin(inner), kGround);
    PaintLitLimb(canvas, moon);
}

void PaintStars(Canvas& canvas)
{
    Mask stars;
    Mask glints;
    for (const Star& star : kStars) {
        const double s = star.size;
        const double w = s * 0.22;
        const std::array points = {
            Point{star.at.x, star.at.y - s}, Point{star.at.x + w, star.at.y - w},
            Point{star.at.x + s, star.at.y}, Point{star.at.x + w, star.at.y + w},
            Point{star.at.x, star.at.y + s}, Point{star.at.x - w, star.at.y + w},
            Point{star.at.x - s, star.at.y}, Point{star.at.x - w, star.at.y - w},
        };
        stars.AddPolygon(points);
        // A glint along the arms, from the middle most of the way to each point.
        const auto x = static_cast<int>(star.at.x);
        const auto y = static_cast<int>(star.at.y);
        const auto reach = static_cast<int>(s * 0.6);
        glints.AddRect(x, y - reach, x + 1, y + reach + 1)
            .AddRect(x - reach, y, x + reach + 1, y + 1);
    }
    canvas.Fill(stars, kInk);
    canvas.Fill(glints.KeepWithin(stars), kGleam);
}

constexpr Lantern kLantern = {{372, 40}, 78, 96, 118, 6, 1};

// The light around the lantern: rays on an oval about the paper, long and short by turns.
constexpr int kRays = 28;
constexpr double kRaysFrom = 16;  // pixels clear of the paper
constexpr std::array<double, 2> kRayLengths = {22, 12};
constexpr double kBeamLength = 16;
// The sheen follows the paper's curve a few pixels in, on its left side around the middle.
constexpr int kSheenInset = 5;
constexpr double kSheenRight = 0.5;       // of the half width, left of the middle
constexpr double kSheenHalfHeight = 0.3;  // of the paper's height, above and below the middle

void PaintRays(Canvas& canvas, Point middle)
{
    const double rx = kLantern.width / 2 + kRaysFrom;
    const double ry = kLantern.height * kPaperOval / 2 + kRaysFrom;
    Mask rays;
    Mask beams;
    for (int ray = 0; ray < kRays; ++ray) {
        const double a = 2 * std::numbers::pi * (ray + 0.5) / kRays;
        const double length = kRayLengths[static_cast<std::size_t>(ray % 2)];
        const double c = std::cos(a);
        const double s = std::sin(a);
        const std::array line = {Point{middle.x + rx * c, middle.y + ry * s},
                                 Point{middle.x + (rx + length) * c, middle.y + (ry + length) * s}};
        rays.AddStroke(line, 1.6);
        // Between two rays of ink, one of light.
        const double b = a + std::numbers::pi / kRays;
        const std::array beam = {Point{middle.x + rx * std::cos(b), middle.y + ry * std::sin(b)},
                                 Point{middle.x + (rx + kBeamLength) * std::cos(b),
                                       middle.y + (ry + kBeamLength) * std::sin(b)}};
        beams.AddStroke(beam, 1);
    }
    canvas.Fill(rays, kInk);
    canvas.Fill(beams, kLight);
}

void PaintLantern(Canvas& canvas)
{
    const LanternParts parts = ShapeLantern(kLantern);
    const Point middle = parts.middle;
    PaintRays(canvas, middle);

    canvas.Fill(parts.all.Grown(3), kGround);
    canvas.Fill(parts.all, kInk);
    canvas.Fill(parts.ribs, kGround);
    // The light inside shows through the paper at its edge and in a sheen down its left side.
    canvas.Fill(parts.paper.Edge(), kLight);
    Mask sheen = parts.paper.Shrunk(kSheenInset).Edge();
    const auto sheen_right = static_cast<int>(middle.x - kLantern.width / 2 * kSheenRight);
    const auto sheen_half = static_cast<int>(kLantern.height * kSheenHalfHeight);
    const auto sheen_middle = static_cast<int>(middle.y);
    sheen.KeepWithin(
        Mask().AddRect(0, sheen_middle - sheen_half, sheen_right, sheen_middle + sheen_half));
    canvas.Fill(sheen.Remove(parts.ribs.Grown(1)), kGleam);
    // A seam runs down the paper where it was glued.
    Mask seam;
    const std::array seam_line = {Point{middle.x, middle.y - kLantern.height},
                                  Point{middle.x, middle.y + kLantern.height}};
    seam.AddStroke(seam_line, 1);
    canvas.Fill(seam.KeepWithin(parts.paper.Shrunk(1)), kGround);
    canvas.Fill(parts.rims.Edge(), kGround);
    // The wooden rims take the glow on a line just inside their engraved edge.
    canvas.Fill(parts.rims.Shrunk(2).Edge(), kLight);
    // The tassel: a knot, then strands.
    Mask strands;
    for (int x = -2; x <= 2; x += 2) {
        strands.AddRect(static_cast<int>(middle.x) + x, 0, static_cast<int>(middle.x) + x + 1,
                        kHeight);
    }
    canvas.Fill(strands.KeepWithin(parts.tassel.Shrunk(1)), kGround);
    Mask knot;
    knot.AddDisc(parts.knot, 3.5);
    canvas.Fill(knot.Rim(), kGround);
    canvas.Fill(knot, kInk);
}

// The magazine's name, small, at the foot of the ring.
constexpr std::string_view kSignature = "VOR 3";
constexpr int kSignatureCell = 2;
constexpr double kSignatureTop = 410;

void PaintSignature(Canvas& canvas)
{
    const double left = kCentre.x - LettersWidth(kSignature, kSignatureCell) / 2.0;
    const Mask letters = Letters(kSignature, {left, kSignatureTop}, kSignatureCell);
    canvas.Fill(letters.Rim(), kLight);
    canvas.Fill(letters, kInk);
}

}  // namespace

pcx::Image PaintEndPicture()
{
    Canvas canvas(kGround);
    PaintFrame(canvas);
    PaintMoon(canvas);
    PaintStars(canvas);
    PaintLantern(canvas);
    PaintSignature(canvas);
    return canvas.ToImage(kPalette);
}

}  // namespace painter
