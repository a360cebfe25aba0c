/*
 * Turns a lantern's few measurements into pixel masks, working downward from the hook: each part
 * starts where the one above ends, so moving the hook moves everything. Proportions derive from
 * the paper's width and height. Nothing is painted here; callers fill the masks in their own
 * colours and order.
 */
#include "painter/lantern.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace painter {

LanternParts ShapeLantern(const Lantern& lantern)
{
    LanternParts parts;
    const double cx = lantern.hook.x;
    // Whole pixels, so both rims come out equally thick, and at least 2: a height of 14 gives 1.4,
    // rounds to 1 and becomes 2.
    const double rim_height = std::max(2.0, std::round(lantern.height * 0.1));
    const double rim_half = lantern.width * 0.3;
    const double paper_top = lantern.hook.y + lantern.cord + rim_height;
    const double paper_bottom = paper_top + lantern.height;
    const double rx = lantern.width / 2;

    // Runs on behind the top rim to the paper, so callers that colour them differently fill the
    // rims after the cord.
    const std::array cord = {lantern.hook, Point{cx, paper_top}};
    parts.cord.AddStroke(cord, 1);

    const double middle = (paper_top + paper_bottom) / 2;
    const double ry = lantern.height * kPaperOval / 2;
    Mask ellipse;
    ellipse.AddEllipse({cx, middle}, rx, ry);
    Mask band;
    band.AddRect(0, static_cast<int>(std::lround(paper_top)), kWidth,
                 static_cast<int>(std::lround(paper_bottom)));
    // At the cut the oval is still about 0.45 of its full width, narrower than the rims' 0.6, so
    // the rims overhang the paper.
    parts.paper = ellipse.KeepWithin(band);

    // The rings lie on a drum seen from a little above, so each bows downward in the middle.
    const double bow = lantern.height * 0.04;
    for (int ring = 1; ring <= lantern.ribs; ++ring) {
        // Dividing by ribs + 1 keeps rings off the rims: 4 ribs on a height of 48 lie 9.6 apart.
        const double at = paper_top + lantern.height * ring / (lantern.ribs + 1);
        for (int y = static_cast<int>(paper_top); y <= static_cast<int>(paper_bottom); ++y) {
            for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x) {
                const double across = (x + 0.5 - cx) / rx;
                const double curve = at + bow * (1 - across * across);
                if (std::abs(y + 0.5 - curve) <= lantern.rib_width / 2 && parts.paper.At(x, y)) {
                    parts.ribs.Set(x, y);
                }
            }
        }
    }

    const auto top = static_cast<int>(std::lround(paper_top - rim_height));
    const auto bottom = static_cast<int>(std::lround(paper_bottom));
    const auto rim_left = static_cast<int>(std::lround(cx - rim_half));
    const auto rim_right = static_cast<int>(std::lround(cx + rim_half));
    parts.rims.AddRect(rim_left, top, rim_right, static_cast<int>(std::lround(paper_top)));
    parts.rims.AddRect(rim_left, bottom, rim_right, bottom + static_cast<int>(rim_height));

    const double string_top = paper_bottom + rim_height;
    const double tassel_top = string_top + lantern.height * 0.18;
    const double tassel_bottom = tassel_top + lantern.height * 0.32;
    const double tassel_half = std::max(1.5, lantern.width * 0.08);
    const std::array string = {Point{cx, string_top}, Point{cx, tassel_top}};
    parts.cord.AddStroke(string, 1);
    const std::array tassel = {
        Point{cx - tassel_half * 0.5, tassel_top}, Point{cx + tassel_half * 0.5, tassel_top},
        Point{cx + tassel_half, tassel_bottom}, Point{cx - tassel_half, tassel_bottom}};
    parts.tassel.AddPolygon(tassel);

    parts.middle = {cx, middle};
    parts.knot = {cx, tassel_top};
    // Ribs are left out because they already lie within the paper.
    parts.all.Add(parts.cord).Add(parts.rims).Add(parts.paper).Add(parts.tassel);
    return parts;
}

}  // namespace painter
