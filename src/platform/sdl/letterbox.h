#pragma once

// Sharp scaling: the screen is drawn at a whole multiple of its size, so that every pixel of
// the mode becomes the same square of output pixels, and centred with black bars around it.
// Square pixels keep the 640x480 mode at 4:3.

namespace platform::sdl {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest whole factor by which `screen` fits into `area`; 1 when not even that fits.
int LargestWholeFactor(Size area, Size screen);

// Where `screen` goes in an output of `output` pixels: the largest whole multiple that fits,
// centred. An output smaller than the screen itself, where no whole factor serves, gets the
// screen shrunk to fit with its aspect kept.
Placement Letterbox(Size output, Size screen);

}  // namespace platform::sdl
