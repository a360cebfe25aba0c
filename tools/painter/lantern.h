// The paper lantern that both pictures hang: a body of paper stretched over bamboo rings, a
// wooden rim above and below, a cord and a tassel. Each picture paints the parts its own way.
#pragma once

#include "painter/canvas.h"

namespace painter {

// The paper bulges like a barrel: an oval this many times the body's height, cut flat where the
// rims hold it.
inline constexpr double kPaperOval = 1.12;

struct Lantern {
    Point hook;         // where the cord hangs from
    double cord = 0;    // from the hook down to the top rim
    double width = 0;   // of the paper at its widest
    double height = 0;  // of the paper
    int ribs = 0;       // bamboo rings seen across the paper
    double rib_width = 1;
};

struct LanternParts {
    Mask cord;   // the cord above and the tassel's string below
    Mask rims;   // top and bottom
    Mask paper;  // the whole body, ribs included
    Mask ribs;   // within the paper
    Mask tassel;
    Mask all;      // every part together
    Point middle;  // of the paper
    Point knot;    // where the tassel hangs from its string
};

LanternParts ShapeLantern(const Lantern& lantern);

}  // namespace painter
