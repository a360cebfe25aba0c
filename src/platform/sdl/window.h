#pragma once

// The window and what it shows: the display's colour indices rendered once per change of the
// screen, looked up through the 16 shown colours and scaled sharply into the largest 4:3
// rectangle of the window, as platform/picture_fit.h places it, with black bars around. A
// renderer on the GPU takes a texture of the mode's own size, repeats it by the whole prescale
// factors into a target texture with nearest neighbour and draws that into the rectangle with
// linear filtering. Without one the picture is painted at the rectangle's size straight into
// the window's own surface, which under X11 reaches the server through shared memory: by whole
// factors at once where the rectangle is a whole multiple of the mode, else filtered.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/options.h"
#include "platform/host/picture_fit.h"
#include "platform/pc/display.h"
#include "platform/sdl/paint_filtered.h"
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

    // Draws `display`, the text mode's cursor as `cursor`, if it changed since the last call or
    // the window needs a redraw, unless the window is minimised or hidden. True when it
    // presented.
    bool Show(const Display& display, Cursor cursor);

    // The window was exposed, restored or resized: the next Show draws even if nothing changed.
    void NeedRedraw() { redraw_ = true; }
    // A window event came: once the window manager's frame is known, a window still at its
    // opening size whose frame would leave rows of it off the screen is made one factor smaller.
    void KeepFrameOnScreen();
    void ToggleFullscreen();
    // Shows `text` in the title bar instead of the title; an empty text brings the title back.
    void SetNotice(const std::string& text);

    bool Vsync() const { return vsync_; }
    // From now on presents do not wait for the monitor.
    void StopVsync();

private:
    Window(SDL_Window* window, bool whole_factors_only, int opening_factor, std::string title)
        : window_(window),
          whole_factors_only_(whole_factors_only),
          opening_factor_(opening_factor),
          title_(std::move(title))
    {
    }
    // A renderer, or none when OpenGL would raster on the processor; false when the window can
    // show nothing, with SDL's reason in its error.
    bool CreateRenderer();
    // True when the picture changed.
    bool Update(const Display& display, Cursor cursor);
    // Where the picture goes in an output of `output` pixels.
    PictureFit Fit(PixelSize output) const;
    void DrawWithRenderer();
    // The texture of `size`, made anew when it has another; false when it cannot be made.
    bool KeepTexture(SDL_Texture*& texture, PixelSize& kept, PixelSize size, int access);
    void DrawOnSurface();
    // Writes the picture into the rectangle `fit` of the 32-bit pixels at `pixels`: all of it
    // when `whole`, else, at whole factors, only where the colours changed since the last paint.
    void Paint(const PictureFit& fit, std::uint8_t* pixels, std::ptrdiff_t pitch_bytes,
               bool shown_by_server, bool whole);
    // Writes anew only the output rows that show the mode's `changed_rows_`, into the rectangle
    // `fit` at `pixels` that holds the last paint's picture; returns the output rows written.
    IndexRows PaintChangedRows(const PictureFit& fit, std::uint8_t* pixels,
                               std::ptrdiff_t pitch_bytes, bool shown_by_server);
    // Puts the indices of `changed_rows_` alone into `changed_`, and the colours their spans
    // use into `changed_span_colours_`.
    void TakeChangedRows();

    SDL_Window* window_ = nullptr;
    bool whole_factors_only_ = false;
    // The factor the window opened at; 0 once its frame was seen or its size changed.
    int opening_factor_ = 0;
    // The program's own title, before any notice.
    std::string title_;
    // None: the picture is painted into the window's surface.
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    // The mode's pixels, and them repeated by the prescale factors.
    SDL_Texture* texture_ = nullptr;
    PixelSize texture_size_{};
    SDL_Texture* prescaled_ = nullptr;
    PixelSize prescaled_size_{};
    // Without a renderer, the picture at the rectangle's size when the window's surface is not
    // 32-bit RGB: SDL converts it into the window's surface.
    SDL_Surface* staging_ = nullptr;
    // Where the picture lies in the window's surface, whose bars are black around it.
    PictureFit placed_{};
    // The texture, the staging surface or the window's surface no longer holds the picture.
    bool stale_ = true;
    // It holds other indices than the picture's, so a paint must write every pixel.
    bool repaint_all_ = true;
    // The pixel each colour index shows in the staging or the window's surface.
    std::array<std::uint32_t, 16> shown_{};
    bool redraw_ = true;

    // Where the window was before it went fullscreen, in points.
    struct {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    } windowed_;

    bool shown_once_ = false;
    DisplayStamp stamp_{};
    std::array<DacColour, 16> colours_{};
    IndexImage indices_;
    // The indices before the last change of them.
    IndexImage previous_;
    // Where the indices alone changed since the last paint, in these rows only (a blink of the
    // text mode's cursor): what holds the picture is painted anew there alone. Nothing when the
    // whole picture is to be painted.
    std::optional<IndexRows> changed_rows_;
    // Those rows' indices, and the colours their spans use, for PaintScaled.
    IndexImage changed_;
    std::vector<std::uint16_t> changed_span_colours_;
    // The colours each span of the indices uses, as PaintScaled takes them; empty until a paint
    // needs them.
    std::vector<std::uint16_t> span_colours_;
    FilteredPainter filtered_;
    PixelSize screen_{};
};

}  // namespace platform::sdl
