// The end palette shows colour 2 a shade darker than colour 3, and the picture uses those two
// alone: an emblem of ink on a dark ground, its detail drawn as lines of ground left in the ink.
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
    for (int bead = 0; bead < 120; ++bead) {
        ring.AddDisc(OnCircle(kCentre, kRingRadius + 8, bead * 3.0), bead % 10 == 0 ? 3.0 : 1.5);
    }
    canvas.Fill(ring, kInk);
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
}

void PaintStars(Canvas& canvas)
{
    Mask stars;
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
    }
    canvas.Fill(stars, kInk);
}

constexpr Lantern kLantern = {{372, 40}, 78, 96, 118, 6, 1};

// The light around the lantern: rays on an oval about the paper, long and short by turns.
constexpr int kRays = 28;
constexpr double kRaysFrom = 16;  // pixels clear of the paper
constexpr std::array<double, 2> kRayLengths = {22, 12};

void PaintRays(Canvas& canvas, Point middle)
{
    const double rx = kLantern.width / 2 + kRaysFrom;
    const double ry = kLantern.height * kPaperOval / 2 + kRaysFrom;
    Mask rays;
    for (int ray = 0; ray < kRays; ++ray) {
        const double a = 2 * std::numbers::pi * (ray + 0.5) / kRays;
        const double length = kRayLengths[static_cast<std::size_t>(ray % 2)];
        const double c = std::cos(a);
        const double s = std::sin(a);
        const std::array line = {Point{middle.x + rx * c, middle.y + ry * s},
                                 Point{middle.x + (rx + length) * c, middle.y + (ry + length) * s}};
        rays.AddStroke(line, 1.6);
    }
    canvas.Fill(rays, kInk);
}

void PaintLantern(Canvas& canvas)
{
    const LanternParts parts = ShapeLantern(kLantern);
    const Point middle = parts.middle;
    PaintRays(canvas, middle);

    canvas.Fill(parts.all.Grown(3), kGround);
    canvas.Fill(parts.all, kInk);
    canvas.Fill(parts.ribs, kGround);
    // A seam runs down the paper where it was glued.
    Mask seam;
    const std::array seam_line = {Point{middle.x, middle.y - kLantern.height},
                                  Point{middle.x, middle.y + kLantern.height}};
    seam.AddStroke(seam_line, 1);
    canvas.Fill(seam.KeepWithin(parts.paper.Shrunk(1)), kGround);
    canvas.Fill(parts.rims.Edge(), kGround);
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
    canvas.Fill(Letters(kSignature, {left, kSignatureTop}, kSignatureCell), kInk);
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
