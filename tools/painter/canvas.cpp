#include "painter/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace painter {
namespace {

constexpr std::size_t Index(int x, int y)
{
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
}

constexpr bool OnScreen(int x, int y)
{
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

// The classic 4x4 Bayer matrix: thresholds spread so that each level is an even pattern.
constexpr std::array<std::array<int, 4>, 4> kBayer = {{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

double SegmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length_squared = dx * dx + dy * dy;
    double t = 0;
    if (length_squared > 0) {
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared, 0.0, 1.0);
    }
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

Mask::Mask() : on_(static_cast<std::size_t>(kWidth) * kHeight, 0) {}

bool Mask::At(int x, int y) const
{
    return OnScreen(x, y) && on_[Index(x, y)] != 0;
}

void Mask::Set(int x, int y)
{
    if (OnScreen(x, y)) {
        on_[Index(x, y)] = 1;
    }
}

Mask& Mask::AddRect(int x0, int y0, int x1, int y1)
{
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
            on_[Index(x, y)] = 1;
        }
    }
    return *this;
}

Mask& Mask::AddEllipse(Point centre, double radius_x, double radius_y)
{
    const int y0 = static_cast<int>(std::floor(centre.y - radius_y));
    const int y1 = static_cast<int>(std::ceil(centre.y + radius_y));
    const int x0 = static_cast<int>(std::floor(centre.x - radius_x));
    const int x1 = static_cast<int>(std::ceil(centre.x + radius_x));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double u = (x + 0.5 - centre.x) / radius_x;
            const double v = (y + 0.5 - centre.y) / radius_y;
            if (u * u + v * v <= 1.0) {
                Set(x, y);
            }
        }
    }
    return *this;
}

Mask& Mask::AddPolygon(std::span<const Point> corners)
{
    if (corners.size() < 3) {
        return *this;
    }
    double top = corners[0].y;
    double bottom = corners[0].y;
    for (const Point& p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = std::max(0, static_cast<int>(std::floor(top)));
         y <= std::min(kHeight - 1, static_cast<int>(std::ceil(bottom))); ++y) {
        const double scan = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point a = corners[i];
            const Point b = corners[(i + 1) % corners.size()];
            // Half-open in y, so a corner on the scan line counts once.
            if ((a.y <= scan) != (b.y <= scan)) {
                crossings.push_back(a.x + (scan - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int x0 = static_cast<int>(std::ceil(crossings[i] - 0.5));
            const int x1 = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
            for (int x = x0; x <= x1; ++x) {
                Set(x, y);
            }
        }
    }
    return *this;
}

Mask& Mask::AddStroke(std::span<const Point> path, double width)
{
    const double radius = width / 2;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Point a = path[i];
        const Point b = path[std::min(i + 1, path.size() - 1)];
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius));
        const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius));
        const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius));
        const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (SegmentDistance({x + 0.5, y + 0.5}, a, b) <= radius) {
                    Set(x, y);
                }
            }
        }
    }
    return *this;
}

Mask& Mask::Add(const Mask& other)
{
    for (std::size_t i = 0; i < on_.size(); ++i) {
        on_[i] |= other.on_[i];
    }
    return *this;
}

Mask& Mask::Remove(const Mask& other)
{
    for (std::size_t i = 0; i < on_.size(); ++i) {
        on_[i] &= static_cast<std::uint8_t>(other.on_[i] ^ 1);
    }
    return *this;
}

Mask& Mask::KeepWithin(const Mask& other)
{
    for (std::size_t i = 0; i < on_.size(); ++i) {
        on_[i] &= other.on_[i];
    }
    return *this;
}

Mask Mask::Grown(int by) const
{
    Mask grown;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!At(x, y)) {
                continue;
            }
            for (int dy = -by; dy <= by; ++dy) {
                for (int dx = -by; dx <= by; ++dx) {
                    if (dx * dx + dy * dy <= by * by + by) {
                        grown.Set(x + dx, y + dy);
                    }
                }
            }
        }
    }
    return grown;
}

Mask Mask::Shrunk(int by) const
{
    Mask shrunk;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool inside = At(x, y);
            for (int dy = -by; inside && dy <= by; ++dy) {
                for (int dx = -by; inside && dx <= by; ++dx) {
                    inside = dx * dx + dy * dy > by * by + by || !OnScreen(x + dx, y + dy) ||
                             At(x + dx, y + dy);
                }
            }
            if (inside) {
                shrunk.Set(x, y);
            }
        }
    }
    return shrunk;
}

Mask Mask::Shifted(int dx, int dy) const
{
    Mask shifted;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (At(x, y)) {
                shifted.Set(x + dx, y + dy);
            }
        }
    }
    return shifted;
}

Mask Mask::Edge() const
{
    Mask edge;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (At(x, y) && !(At(x - 1, y) && At(x + 1, y) && At(x, y - 1) && At(x, y + 1))) {
                edge.Set(x, y);
            }
        }
    }
    return edge;
}

Mask Mask::Rim() const
{
    Mask rim = Grown(1);
    rim.Remove(*this);
    return rim;
}

bool PatternPicks(int x, int y, int level)
{
    return kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)] < level;
}

Canvas::Canvas(std::uint8_t ground) : pixels_(static_cast<std::size_t>(kWidth) * kHeight, ground) {}

void Canvas::Set(int x, int y, std::uint8_t colour)
{
    if (OnScreen(x, y)) {
        pixels_[Index(x, y)] = colour;
    }
}

void Canvas::Fill(const Mask& mask, std::uint8_t colour)
{
    FillBlend(mask, colour, colour, 0);
}

void Canvas::FillBlend(const Mask& mask, std::uint8_t from, std::uint8_t to, int level)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (mask.At(x, y)) {
                pixels_[Index(x, y)] = PatternPicks(x, y, level) ? to : from;
            }
        }
    }
}

void Canvas::FillRamp(const Mask& mask, std::span<const std::uint8_t> ramp, double top,
                      double bottom)
{
    const int steps = static_cast<int>(ramp.size()) - 1;
    for (int y = 0; y < kHeight; ++y) {
        const double t = std::clamp((y + 0.5 - top) / (bottom - top), 0.0, 1.0) * steps;
        const int step = std::min(static_cast<int>(t), std::max(steps - 1, 0));
        const int level = static_cast<int>(std::lround((t - step) * 16));
        for (int x = 0; x < kWidth; ++x) {
            if (mask.At(x, y)) {
                const bool next = steps > 0 && PatternPicks(x, y, level);
                pixels_[Index(x, y)] = ramp[static_cast<std::size_t>(step + (next ? 1 : 0))];
            }
        }
    }
}

void Canvas::Take(const Canvas& other, const Mask& mask)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (mask.At(x, y)) {
                pixels_[Index(x, y)] = other.pixels_[Index(x, y)];
            }
        }
    }
}

pcx::Image Canvas::ToImage(const std::array<pcx::Rgb, 16>& palette) const
{
    pcx::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels = pixels_;
    image.palette = palette;
    return image;
}

std::vector<Point> Bezier(Point a, Point b, Point c, Point d, int steps)
{
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double s = 1 - t;
        points.push_back(
            {s * s * s * a.x + 3 * s * s * t * b.x + 3 * s * t * t * c.x + t * t * t * d.x,
             s * s * s * a.y + 3 * s * s * t * b.y + 3 * s * t * t * c.y + t * t * t * d.y});
    }
    return points;
}

std::vector<Point> Sag(Point from, Point to, double sag, int steps)
{
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        points.push_back(
            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t + sag * 4 * t * (1 - t)});
    }
    return points;
}

Point Along(std::span<const Point> path, double t)
{
    const double at = std::clamp(t, 0.0, 1.0) * static_cast<double>(path.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(at), path.size() - 2);
    const double f = at - static_cast<double>(i);
    return {path[i].x + (path[i + 1].x - path[i].x) * f,
            path[i].y + (path[i + 1].y - path[i].y) * f};
}

}  // namespace painter
