#pragma once

// The window and what it shows: the display's colour indices rendered once per change of the
// screen, looked up through the 16 shown colours and drawn sharply scaled into the window. A
// renderer on the GPU enlarges a texture of the screen's own size; without one the picture is
// painted at the window's size straight into the window's own surface, which under X11 reaches
// the server through shared memory.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/options.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/paint_scaled.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform::sdl {

class Window {
public:
    // Opens the window (SDL's video must be up); nothing, with SDL's reason in `error`, when it
    // cannot be opened.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draws `display` if it changed since the last call or the window needs a redraw, unless
    // the window is minimised or hidden. True when it presented.
    bool Show(const Display& display);

    // The window was exposed, restored or resized: the next Show draws even if nothing changed.
    void NeedRedraw() { redraw_ = true; }
    // The window's size in points changed to `size`, by us, the user or the window manager.
    void SizeChanged(Size size);
    void ToggleFullscreen();

    bool Vsync() const { return vsync_; }
    // From now on presents do not wait for the monitor.
    void StopVsync();

private:
    Window(SDL_Window* window, int factor) : window_(window), factor_(factor) {}
    // A renderer, or none when OpenGL would raster on the processor; false when the window can
    // show nothing, with SDL's reason in its error.
    bool CreateRenderer();
    // True when the picture changed.
    bool Update(const Display& display);
    void FollowMode(Size screen);
    void DrawWithRenderer();
    void DrawOnSurface();
    // Writes the picture into `target`, each pixel as a square of the target's factor: all of
    // it when `whole`, else only where the colours changed since the last paint.
    void Paint(PixelTarget target, bool whole);

    SDL_Window* window_ = nullptr;
    // None: the picture is painted into the window's surface.
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    // SDL's software renderer, when chosen by its hint, enlarges slowly, so with it the texture
    // is painted at the whole factor the window shows, and copied one to one.
    bool enlarge_while_painting_ = false;
    SDL_Texture* texture_ = nullptr;
    Size texture_size_{};
    // Without a renderer, the picture in the screen's size when the window is smaller than the
    // screen, or in the window's size when the window's surface is not 32-bit RGB: SDL shrinks
    // or converts it into the window's surface.
    SDL_Surface* staging_ = nullptr;
    // Where the picture lies in the window's surface, whose bars are black around it.
    Placement placement_{};
    // The texture, the staging surface or the window's surface no longer holds the picture.
    bool stale_ = true;
    // It holds other indices than the picture's, so a paint must write every pixel.
    bool repaint_all_ = true;
    // The pixel each colour index shows in the staging or the window's surface.
    std::array<std::uint32_t, 16> shown_{};
    bool redraw_ = true;

    // The whole factor the window's size follows the mode by, and the size last asked for.
    int factor_ = 1;
    Size windowed_{};
    bool resized_by_user_ = false;

    bool shown_once_ = false;
    DisplayStamp stamp_{};
    std::array<DacColour, 16> colours_{};
    IndexImage indices_;
    // The colours each span of the indices uses, as PaintScaled takes them.
    std::vector<std::uint16_t> span_colours_;
    Size screen_{};
};

}  // namespace platform::sdl
