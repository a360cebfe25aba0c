#include "painter/sky.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "painter/background_layout.h"
#include "painter/lantern.h"

namespace painter {
namespace {

using namespace backdrop;

constexpr Point kMoonCentre = {kMoonX, kMoonY};
constexpr double kMoonRadius = 124;

struct Sea {
    double x = 0;  // from the moon's centre, in moon radii
    double y = 0;
    double rx = 0;
    double ry = 0;
    double phase = 0;  // turns the ragged outline, so that no two seas look alike
};

// The moon's seas where they lie on the real one, so that it reads as the moon at a glance.
constexpr std::array kSeas = {
    Sea{-0.26, -0.42, 0.21, 0.18, 0.0},  // of Rains
    Sea{0.14, -0.36, 0.13, 0.12, 1.3},   // of Serenity
    Sea{0.33, -0.10, 0.16, 0.12, 2.1},   // of Tranquillity
    Sea{0.68, -0.28, 0.09, 0.08, 0.7},   // of Crises
    Sea{-0.54, -0.04, 0.20, 0.33, 3.3},  // Ocean of Storms
    Sea{-0.20, 0.30, 0.14, 0.11, 4.0},   // of Clouds
    Sea{0.54, 0.12, 0.08, 0.14, 5.2},    // of Fertility
    Sea{0.36, 0.28, 0.07, 0.07, 2.8},    // of Nectar
    Sea{-0.48, 0.42, 0.07, 0.07, 1.9},   // of Moisture
};

// A sea's outline: an ellipse whose radius swells and shrinks a little around it.
std::vector<Point> SeaOutline(Point centre, double radius, const Sea& sea)
{
    std::vector<Point> outline;
    constexpr int kCorners = 48;
    for (int i = 0; i < kCorners; ++i) {
        const double a = 2 * std::numbers::pi * i / kCorners;
        const double swell =
            1 + 0.12 * std::sin(3 * a + sea.phase) + 0.07 * std::sin(7 * a + 2 * sea.phase);
        outline.push_back({centre.x + (sea.x + sea.rx * swell * std::cos(a)) * radius,
                           centre.y + (sea.y + sea.ry * swell * std::sin(a)) * radius});
    }
    return outline;
}

struct Garland {
    Point from;
    Point to;
    double sag = 0;
};

struct HungLantern {
    std::size_t garland = 0;
    double along = 0;  // 0 at the garland's start, 1 at its end
    double cord = 0;
    double width = 0;
    double height = 0;
};

constexpr std::array kGarlands = {
    Garland{{-10, 98}, {330, 108}, 44},
    Garland{{290, 102}, {650, 94}, 58},
};

constexpr std::array kSkyLanterns = {
    HungLantern{0, 0.16, 12, 26, 32}, HungLantern{0, 0.40, 22, 32, 40},
    HungLantern{0, 0.64, 14, 28, 34}, HungLantern{0, 0.86, 26, 24, 30},
    HungLantern{1, 0.18, 20, 30, 38}, HungLantern{1, 0.42, 12, 26, 32},
    HungLantern{1, 0.66, 28, 34, 42}, HungLantern{1, 0.88, 14, 26, 32},
};

struct House {
    int left = 0;
    int right = 0;
    int eave = 0;   // row where the roof meets the wall
    int ridge = 0;  // row of the roof's top
};

// The far town: a ragged line of gables along the panel's foot, running on behind the roofs.
constexpr std::array kFarHouses = {
    House{-10, 40, 350, 332},  House{34, 98, 338, 310},   House{92, 132, 354, 340},
    House{126, 192, 344, 322}, House{186, 222, 356, 342}, House{226, 284, 356, 342},
    House{288, 330, 352, 334}, House{324, 380, 342, 318}, House{374, 412, 354, 340},
    House{406, 444, 348, 330}, House{436, 522, 344, 320}, House{516, 560, 352, 334},
    House{554, 612, 342, 318}, House{606, 660, 354, 336},
};

constexpr std::array kFarChimneys = {
    Box{60, 302, 68, 322},
    Box{160, 314, 168, 332},
    Box{344, 310, 352, 326},
    Box{580, 310, 588, 328},
};

// Lit windows of the far town, a shade lighter than its walls.
constexpr std::array kFarWindows = {
    Box{52, 352, 58, 360},   Box{146, 356, 152, 364}, Box{346, 354, 352, 362},
    Box{462, 356, 468, 364}, Box{572, 354, 578, 362},
};

// A pagoda stands over the town between the houses: tiers of roofs with upturned eaves.
struct Tier {
    double half_width = 0;  // of the eave, tips included
    double top = 0;         // row of the tier's roof top
    double eave = 0;        // row of the eave's tips
};

constexpr double kPagodaX = 254;
constexpr std::array kPagodaTiers = {
    Tier{36, 330, 338},
    Tier{30, 304, 312},
    Tier{24, 280, 288},
    Tier{18, 258, 266},
};

// The cat sits on the ridge of a far house in front of the moon, looking up at it.
constexpr Point kCatSeat = {479, 320};

Mask HouseShape(const House& house)
{
    Mask mask;
    const double middle = (house.left + house.right) / 2.0;
    const std::array roof = {Point{house.left - 3.0, house.eave + 0.0},
                             Point{middle, house.ridge + 0.0},
                             Point{house.right + 3.0, house.eave + 0.0}};
    mask.AddPolygon(roof);
    mask.AddRect(house.left, house.eave, house.right, kHeight);
    return mask;
}

Mask PagodaShape()
{
    Mask pagoda;
    for (const Tier& tier : kPagodaTiers) {
        const double w = tier.half_width;
        const double x = kPagodaX;
        // Each roof sweeps out from the tier's body and lifts at the tips.
        std::vector<Point> roof = Bezier({x - w * 0.45, tier.top}, {x - w * 0.6, tier.eave - 2},
                                         {x - w * 0.8, tier.eave + 1}, {x - w, tier.eave - 3}, 10);
        const auto right = Bezier({x + w, tier.eave - 3}, {x + w * 0.8, tier.eave + 1},
                                  {x + w * 0.6, tier.eave - 2}, {x + w * 0.45, tier.top}, 10);
        roof.insert(roof.end(), right.begin(), right.end());
        pagoda.AddPolygon(roof);
        pagoda.AddRect(static_cast<int>(x - w * 0.5), static_cast<int>(tier.eave),
                       static_cast<int>(x + w * 0.5), static_cast<int>(tier.eave + 20));
    }
    const std::array spire = {Point{kPagodaX, 236}, Point{kPagodaX, 260}};
    pagoda.AddStroke(spire, 3);
    pagoda.AddDisc({kPagodaX, 244}, 3);
    pagoda.AddRect(static_cast<int>(kPagodaX - 18), 338, static_cast<int>(kPagodaX + 18), kHeight);
    return pagoda;
}

Mask CatShape(Point seat)
{
    constexpr double k = 1.5;
    const auto at = [seat](double dx, double dy) {
        return Point{seat.x + dx * k, seat.y + dy * k};
    };
    Mask cat;
    cat.AddEllipse(at(-2, -12), 11 * k, 13 * k);  // haunch
    cat.AddEllipse(at(4, -22), 7 * k, 10 * k);    // chest
    cat.AddDisc(at(6, -33), 7 * k);               // head
    const std::array left_ear = {at(0, -35), at(2, -46), at(6, -38)};
    const std::array right_ear = {at(7, -39), at(12, -46), at(13, -34)};
    cat.AddPolygon(left_ear).AddPolygon(right_ear);
    const auto tail = Bezier(at(-10, -3), at(-26, -2), at(-30, -20), at(-22, -30), 24);
    cat.AddStroke(tail, 4 * k);
    return cat;
}

// A shape in front of other drawing keeps a thin line of sky around it, so that colour 5 on
// colour 5 still reads as two things.
void PaintInFront(Canvas& canvas, const Mask& shape)
{
    canvas.Fill(shape.Grown(2), kSky);
    canvas.Fill(shape, kShadow);
}

void PaintMoon(Canvas& canvas)
{
    Mask moon;
    moon.AddDisc(kMoonCentre, kMoonRadius);
    canvas.Fill(moon, kShadow);
    Mask seas;
    for (const Sea& sea : kSeas) {
        seas.AddPolygon(SeaOutline(kMoonCentre, kMoonRadius, sea));
    }
    canvas.Fill(seas.KeepWithin(moon.Shrunk(6)), kSky);
}

void PaintFarTown(Canvas& canvas)
{
    Mask town = PagodaShape();
    for (const House& house : kFarHouses) {
        town.Add(HouseShape(house));
    }
    for (const Box& chimney : kFarChimneys) {
        town.AddBox(chimney);
    }
    town.Add(CatShape(kCatSeat));
    PaintInFront(canvas, town);
    Mask windows;
    for (const Box& window : kFarWindows) {
        windows.AddBox(window);
    }
    canvas.Fill(windows, kSky);
}

void PaintGarlands(Canvas& canvas)
{
    std::array<std::vector<Point>, kGarlands.size()> strings;
    Mask all;
    for (std::size_t i = 0; i < kGarlands.size(); ++i) {
        strings[i] = Sag(kGarlands[i].from, kGarlands[i].to, kGarlands[i].sag, 64);
        all.AddStroke(strings[i], 1.5);
    }
    Mask ribs;
    for (const HungLantern& hung : kSkyLanterns) {
        const Lantern lantern = {
            Along(strings[hung.garland], hung.along), hung.cord, hung.width, hung.height, 3, 2};
        const LanternParts parts = ShapeLantern(lantern);
        all.Add(parts.all);
        ribs.Add(parts.ribs);
    }
    PaintInFront(canvas, all);
    canvas.Fill(ribs, kSky);
}

}  // namespace

void PaintSky(Canvas& canvas)
{
    PaintMoon(canvas);
    PaintFarTown(canvas);
    PaintGarlands(canvas);
}

}  // namespace painter
