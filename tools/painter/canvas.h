// The painter's drawing kit: masks that shapes are built up in, and a canvas of colour indices
// that masks are painted onto, flat or blended by an ordered pattern.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pcx/pcx.h"

namespace painter {

inline constexpr int kWidth = pcx::kStoredWidth;
inline constexpr int kHeight = pcx::kStoredHeight;

struct Point {
    double x = 0;
    double y = 0;
};

// Columns from `left` to one before `right`, rows from `top` to one before `bottom`.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The pixels a shape covers. A pixel belongs to a shape when its centre does.
class Mask {
public:
    Mask();

    bool At(int x, int y) const;  // false off the screen
    void Set(int x, int y);       // ignored off the screen

    // Rows and columns from the first to one before the last.
    Mask& AddRect(int x0, int y0, int x1, int y1);
    Mask& AddBox(const Box& box) { return AddRect(box.left, box.top, box.right, box.bottom); }
    Mask& AddEllipse(Point centre, double radius_x, double radius_y);
    Mask& AddDisc(Point centre, double radius) { return AddEllipse(centre, radius, radius); }
    // Filled by the even-odd rule, so a polygon may wind over itself.
    Mask& AddPolygon(std::span<const Point> corners);
    // A line of `width` pixels along the path, round at the joints and ends.
    Mask& AddStroke(std::span<const Point> path, double width);

    Mask& Add(const Mask& other);
    Mask& Remove(const Mask& other);
    Mask& KeepWithin(const Mask& other);

    // The mask widened by `by` pixels in every direction (a disc, not a square).
    Mask Grown(int by) const;
    // The mask narrowed by `by` pixels: what is left of it away from its edges. The screen's
    // edges are not edges of the mask, so a shape cut off by them stays whole there.
    Mask Shrunk(int by) const;
    Mask Shifted(int dx, int dy) const;
    // The mask's own pixels that touch a pixel outside it, sideways or up and down.
    Mask Edge() const;
    // The pixels outside the mask that touch it: a one-pixel outline around the shape.
    Mask Rim() const;

private:
    std::vector<std::uint8_t> on_;
};

// A 4x4 ordered pattern: level 0 to 16 of 16 pixels take the second colour.
bool PatternPicks(int x, int y, int level);

class Canvas {
public:
    explicit Canvas(std::uint8_t ground);

    void Set(int x, int y, std::uint8_t colour);  // ignored off the screen
    void Fill(const Mask& mask, std::uint8_t colour);
    // Blends two colours by the ordered pattern: `level` 16ths of the pixels take `to`.
    void FillBlend(const Mask& mask, std::uint8_t from, std::uint8_t to, int level);
    // A gradient through `ramp` from row `top` to row `bottom`, each step between two colours
    // blended by the ordered pattern. Rows above and below keep the end colours.
    void FillRamp(const Mask& mask, std::span<const std::uint8_t> ramp, double top, double bottom);
    // Takes over the pixels of `other` that lie within `mask`.
    void Take(const Canvas& other, const Mask& mask);

    pcx::Image ToImage(const std::array<pcx::Rgb, 16>& palette) const;

private:
    std::vector<std::uint8_t> pixels_;
};

// Points along a cubic Bezier curve from `a` to `d`, both included.
std::vector<Point> Bezier(Point a, Point b, Point c, Point d, int steps);
// A string hung from `from` to `to` that sags `sag` pixels at its middle (a parabola).
std::vector<Point> Sag(Point from, Point to, double sag, int steps);
// Where on `path` a point lies at `t` of the way from its first point to its last, by index.
Point Along(std::span<const Point> path, double t);

}  // namespace painter
