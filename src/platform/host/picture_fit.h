#pragma once

// Where the screen goes on a window, a monitor or a page, and how it is scaled there. A VGA
// shows both of the reader's modes on the same 4:3 monitor: the 640x480 graphics mode with
// square pixels and the 720x400 text mode (9-dot cells) with tall ones, so the picture fills
// the largest 4:3 rectangle of the output, centred, whatever the mode.
//
// The scaling is sharp: the mode's pixels are first multiplied by a whole factor on each axis
// with nearest neighbour, the next one at or above the rectangle's size, and that is filtered
// linearly down to the rectangle. Edges are then at most one output pixel soft and no row or
// column is dropped or doubled; where the rectangle is a whole multiple of the mode, the
// picture is pixel-exact and nothing is filtered. Below 1x the mode is filtered down as it is.
// The window and the web page both place their picture with this.

namespace platform {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PictureFit {
    // The rectangle the picture fills, in output pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The whole factors by which the mode's pixels are repeated first, each at least 1.
    int prescale_x = 1;
    int prescale_y = 1;
    // Whether the repeated pixels are the rectangle itself, with nothing left to filter.
    bool pixel_exact = false;
    bool operator==(const PictureFit&) const = default;
};

// Places a mode of `mode` pixels on an output of `output` pixels. `whole_factors_only` keeps
// the rectangle to the largest whole multiple of 640x480 that fits, with black bars around it,
// for those who want no filtering in the graphics mode; an output smaller than 640x480 still
// gets the largest 4:3 rectangle.
PictureFit FitPicture(PixelSize output, PixelSize mode, bool whole_factors_only);

}  // namespace platform
