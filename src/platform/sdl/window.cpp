#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/sdl/gpu_device.h"

namespace platform::sdl {
namespace {

constexpr std::uint16_t kEveryColour = 0xFFFF;

// Both modes are shown at 4:3, so the window is a multiple of the graphics mode in both.
constexpr PixelSize kGraphicsScreen{kScreenWidth, kScreenHeight};
// Small enough for any corner of a screen; an output row then averages at most five of the
// mode's rows, as the filtered painter allows.
constexpr PixelSize kSmallestWindow{160, 120};

// Vsync is worth asking for when the monitor refreshes at least as often as frames come; a
// slower one would hold every frame back. A 59.94 Hz monitor may report itself as 59.
bool MonitorKeepsUp(SDL_Window* window)
{
    constexpr int kSlowestKeepingUpHz = 59;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    return display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 ||
           mode.refresh_rate == 0 || mode.refresh_rate >= kSlowestKeepingUpHz;
}

// An OpenGL that rasterises on the processor (Mesa's llvmpipe or softpipe, on a machine without
// a GPU or under Xvfb) spends several times what SDL's own software renderer on the window's
// framebuffer spends on each frame of a fade.
bool RastersOnProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        !std::string_view(info.name).starts_with("opengl")) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(name));
    return text.find("llvmpipe") != text.npos || text.find("softpipe") != text.npos;
}

// SDL's software renderer paints on the window's surface as our own painter does, and when it
// was made first, a window made fullscreen at once shows none of either's presents until the
// picture changes. Asked for by SDL's hint, the window's surface is painted by ours instead.
bool SoftwareAsked()
{
    const char* const driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver != nullptr && std::string_view(driver) == "software";
}

std::uint32_t Argb(const DacColour& colour)
{
    return 0xFF000000u | static_cast<std::uint32_t>(Widen(colour[0])) << 16 |
           static_cast<std::uint32_t>(Widen(colour[1])) << 8 | Widen(colour[2]);
}

// The window's own format where it is 32-bit RGB, so that a copy into the window needs no
// conversion; both formats keep red, green, blue alike.
Uint32 PictureFormat(SDL_Window* window)
{
    return SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                      : SDL_PIXELFORMAT_ARGB8888;
}

// The black bars around `fit` in an output of `output`; some may be empty.
std::array<SDL_Rect, 4> Bars(PixelSize output, const PictureFit& fit)
{
    const int right = fit.x + fit.width;
    const int bottom = fit.y + fit.height;
    return {{
        {0, 0, output.width, fit.y},
        {0, bottom, output.width, output.height - bottom},
        {0, fit.y, fit.x, fit.height},
        {right, fit.y, output.width - right, fit.height},
    }};
}

// The largest whole factor by which the graphics mode fits into `area`, at least 1.
int LargestWholeFactor(PixelSize area)
{
    return std::max(
        1, std::min(area.width / kGraphicsScreen.width, area.height / kGraphicsScreen.height));
}

// The factor the window opens at: the one asked for where it fits the usable part of the
// screen, else the largest that does.
int OpeningFactor(int asked)
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return std::max(asked, 1);
    }
    const int fits = LargestWholeFactor({usable.w, usable.h});
    if (asked <= 0) {
        return fits;
    }
    if (asked > fits) {
        std::fprintf(stderr, "mag: --scale %d does not fit the screen (%dx%d); using %d\n", asked,
                     usable.w, usable.h, fits);
        return fits;
    }
    return asked;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error)
{
    const int factor = OpeningFactor(options.scale);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const PixelSize size{kGraphicsScreen.width * factor, kGraphicsScreen.height * factor};
    SDL_Window* sdl_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, flags);
    if (sdl_window == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(sdl_window, kSmallestWindow.width, kSmallestWindow.height);
    std::unique_ptr<Window> window(
        new Window(sdl_window, options.integer_scale, factor, options.title));
    window->KeepFrameOnScreen();
    if (!window->CreateRenderer()) {
        error = SDL_GetError();
        return nullptr;
    }
    // After the renderer, which may make the window anew for OpenGL where it was put first.
    if (options.fullscreen) {
        window->ToggleFullscreen();
    }
    return window;
}

Window::~Window()
{
    SDL_FreeSurface(staging_);
    for (SDL_Texture* texture : {texture_, prescaled_}) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    SDL_DestroyWindow(window_);
}

bool Window::CreateRenderer()
{
    // Unless someone chose the renderer by SDL's hint, a machine without a GPU device paints on
    // the window's surface at once: an OpenGL renderer there could only raster on the processor,
    // and trying one first would hold the prompt back for most of a tenth of a second.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    const Uint32 vsync = MonitorKeepsUp(window_) ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Target textures are not asked for: a renderer without them still filters the picture
    // into the rectangle, only more softly.
    renderer_ = (chosen || HasGpuDevice()) && !SoftwareAsked()
                    ? SDL_CreateRenderer(window_, -1, vsync)
                    : nullptr;
    // Where no renderer can be made, the window's surface is the fall-back.
    if (renderer_ == nullptr || (!chosen && RastersOnProcessor(renderer_))) {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        // Otherwise SDL would put the window's surface on OpenGL again. Its updates never wait
        // for the monitor.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_GetWindowSurface(window_) != nullptr;
    }
    SDL_RendererInfo info{};
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return renderer_ != nullptr;
}

bool Window::Show(const Display& display, Cursor cursor)
{
    stale_ = Update(display, cursor) || stale_;
    if (!stale_ && !redraw_) {
        return false;
    }
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) {
        return false;
    }
    if (renderer_ != nullptr) {
        DrawWithRenderer();
    } else {
        DrawOnSurface();
    }
    redraw_ = false;
    return true;
}

void Window::KeepFrameOnScreen()
{
    // A window manager frames the window only after it is shown, and says so with the frame's
    // extents; the usable area counts no frame, so a window of exactly its height would lose
    // the title bar's height of rows under the screen's edge. Without a window manager the
    // frame stays empty and nothing changes.
    if (opening_factor_ <= 1) {
        return;
    }
    const PixelSize opened{kGraphicsScreen.width * opening_factor_,
                           kGraphicsScreen.height * opening_factor_};
    PixelSize now{};
    SDL_GetWindowSize(window_, &now.width, &now.height);
    if (!(now == opened) || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        opening_factor_ = 0;
        return;
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_Rect usable{};
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0 ||
        SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable) != 0) {
        return;
    }
    const int factor = opening_factor_;
    opening_factor_ = 0;
    if (opened.width + left + right <= usable.w && opened.height + top + bottom <= usable.h) {
        return;
    }
    const int smaller = factor - 1;
    SDL_SetWindowSize(window_, kGraphicsScreen.width * smaller, kGraphicsScreen.height * smaller);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::ToggleFullscreen()
{
    redraw_ = true;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    // Without a window manager (a bare X server, a kiosk) nobody answers the request for
    // fullscreen, and the window would stay where it is while SDL draws for the whole screen;
    // so the window is first made the screen's size at its corner itself. A window manager then
    // makes it fullscreen as usual.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) == 0) {
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetNotice(const std::string& text)
{
    SDL_SetWindowTitle(window_, text.empty() ? title_.c_str() : (title_ + ": " + text).c_str());
}

void Window::StopVsync()
{
    // Every renderer SDL offers here can switch; should one refuse, its presents are no longer
    // watched and the frame clock still paces the frames.
    if (renderer_ != nullptr) {
        SDL_RenderSetVSync(renderer_, 0);
    }
    vsync_ = false;
}

bool Window::Update(const Display& display, Cursor cursor)
{
    const DisplayStamp stamp = StampOf(display, cursor);
    const std::array<DacColour, 16> colours = ShownColours(display);
    const bool new_indices = !shown_once_ || !(stamp == stamp_);
    const bool new_colours = !shown_once_ || colours != colours_;
    // A fade changes only the colours: the indices stay.
    if (!new_indices && !new_colours) {
        return false;
    }
    // What holds the picture holds the last paint's, but for the rows changed since if any.
    const bool held = shown_once_ && (!stale_ || changed_rows_);
    shown_once_ = true;
    colours_ = colours;
    std::optional<IndexRows> rows;
    if (new_indices) {
        stamp_ = stamp;
        std::swap(previous_, indices_);
        RenderIndices(display, cursor, indices_);
        span_colours_.clear();
        screen_ = {indices_.width, indices_.height};
        rows = ChangedRows(previous_, indices_);
    }
    if (held && !new_colours && rows) {
        if (changed_rows_) {
            rows = IndexRows{std::min(rows->first, changed_rows_->first),
                             std::max(rows->last, changed_rows_->last)};
        }
        changed_rows_ = rows;
        return rows->first < rows->last;
    }
    if (new_indices || changed_rows_) {
        repaint_all_ = true;
    }
    changed_rows_.reset();
    return true;
}

IndexRows Window::PaintChangedRows(const PictureFit& fit, std::uint8_t* pixels,
                                   std::ptrdiff_t pitch_bytes, bool shown_by_server)
{
    const IndexRows rows = *changed_rows_;
    if (!fit.pixel_exact || fit.prescale_x != fit.prescale_y) {
        return filtered_.PaintRows(indices_, rows.first, rows.last, pixels, pitch_bytes,
                                   shown_by_server);
    }
    const int factor = fit.prescale_x;
    TakeChangedRows();
    PaintScaled(changed_, changed_span_colours_, kEveryColour, shown_,
                {pixels + rows.first * factor * pitch_bytes, pitch_bytes, factor, shown_by_server});
    return {rows.first * factor, rows.last * factor};
}

void Window::TakeChangedRows()
{
    const auto width = static_cast<std::ptrdiff_t>(indices_.width);
    changed_.width = indices_.width;
    changed_.height = changed_rows_->last - changed_rows_->first;
    changed_.pixels.assign(indices_.pixels.begin() + changed_rows_->first * width,
                           indices_.pixels.begin() + changed_rows_->last * width);
    FindSpanColours(changed_, changed_span_colours_);
}

PictureFit Window::Fit(PixelSize output) const
{
    return FitPicture(output, screen_, whole_factors_only_);
}

bool Window::KeepTexture(SDL_Texture*& texture, PixelSize& kept, PixelSize size, int access)
{
    if (texture != nullptr && size == kept) {
        return true;
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer_, PictureFormat(window_), static_cast<Uint32>(access),
                                size.width, size.height);
    kept = texture != nullptr ? size : PixelSize{};
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture != nullptr;
}

void Window::DrawWithRenderer()
{
    // In pixels, which on a high-DPI screen are more than the window's points.
    PixelSize output{};
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    const PictureFit fit = Fit(output);
    if (!(screen_ == texture_size_)) {
        stale_ = true;
    }
    if (!KeepTexture(texture_, texture_size_, screen_, SDL_TEXTUREACCESS_STREAMING)) {
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    const PictureFit one_to_one{0, 0, screen_.width, screen_.height, 1, 1, true};
    if (stale_ && changed_rows_) {
        // The texture holds the rest; the locked rows start undefined, and are written whole.
        const SDL_Rect rows{0, changed_rows_->first, screen_.width,
                            changed_rows_->last - changed_rows_->first};
        if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) == 0) {
            TakeChangedRows();
            PaintScaled(changed_, changed_span_colours_, kEveryColour, shown_,
                        {static_cast<std::uint8_t*>(pixels), pitch, 1, false});
            SDL_UnlockTexture(texture_);
            stale_ = false;
            changed_rows_.reset();
        }
    }
    if (stale_ && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        // The locked pixels start undefined.
        Paint(one_to_one, static_cast<std::uint8_t*>(pixels), pitch, false, true);
        SDL_UnlockTexture(texture_);
        stale_ = false;
        changed_rows_.reset();
    }
    // Repeated by whole factors with nearest neighbour, then filtered into the rectangle; at a
    // whole multiple the first step is all. Without target textures the filtering is all.
    SDL_Texture* shown = texture_;
    const PixelSize prescaled{screen_.width * fit.prescale_x, screen_.height * fit.prescale_y};
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    if (!fit.pixel_exact && SDL_RenderTargetSupported(renderer_) &&
        KeepTexture(prescaled_, prescaled_size_, prescaled, SDL_TEXTUREACCESS_TARGET)) {
        SDL_SetRenderTarget(renderer_, prescaled_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = prescaled_;
    }
    SDL_SetTextureScaleMode(shown, fit.pixel_exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The picture and the black bars around it cover every pixel, so nothing is cleared first.
    const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    const std::array<SDL_Rect, 4> bars = Bars(output, fit);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderFillRects(renderer_, bars.data(), static_cast<int>(bars.size()));
    SDL_RenderCopy(renderer_, shown, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void Window::DrawOnSurface()
{
    // In pixels, as the renderer's output. SDL makes the surface anew when the window's size
    // changes, with undefined pixels and maybe at the old one's address, so ours is marked.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const bool fresh = surface->userdata != this;
    surface->userdata = this;
    const PixelSize output{surface->w, surface->h};
    const PictureFit fit = Fit(output);
    // The bars stay black from one frame to the next; only the picture is painted each frame.
    const bool moved = fresh || !(fit == placed_);
    if (moved) {
        const std::array<SDL_Rect, 4> bars = Bars(output, fit);
        SDL_FillRects(surface, bars.data(), static_cast<int>(bars.size()),
                      SDL_MapRGBA(surface->format, 0, 0, 0, SDL_ALPHA_OPAQUE));
        placed_ = fit;
    }
    // Where only some of the mode's rows changed, only the rows that show them are painted and
    // sent to the display server: a blink of the cursor costs a sliver of the picture.
    IndexRows written{0, fit.height};
    auto paint = [&](std::uint8_t* at, std::ptrdiff_t pitch_bytes, bool shown_by_server) {
        if (changed_rows_ && !moved) {
            written = PaintChangedRows(fit, at, pitch_bytes, shown_by_server);
        } else {
            Paint(fit, at, pitch_bytes, shown_by_server, repaint_all_ || moved);
        }
    };
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        if (stale_ || moved) {
            auto* const at = static_cast<std::uint8_t*>(surface->pixels) +
                             static_cast<std::ptrdiff_t>(fit.y) * surface->pitch +
                             static_cast<std::ptrdiff_t>(fit.x) * surface->format->BytesPerPixel;
            paint(at, surface->pitch, true);
        }
    } else {
        if (staging_ == nullptr || staging_->w != fit.width || staging_->h != fit.height) {
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, fit.width, fit.height, 32,
                                                      PictureFormat(window_));
            if (staging_ == nullptr) {
                return;
            }
            SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
            stale_ = true;
            repaint_all_ = true;
            changed_rows_.reset();
        }
        if (stale_ || moved) {
            // After a move it may hold a picture from before the window's surface took over.
            paint(static_cast<std::uint8_t*>(staging_->pixels), staging_->pitch, false);
            // It changes the rectangles it is given; that is not needed after.
            const int rows = written.last - written.first;
            SDL_Rect from{0, written.first, fit.width, rows};
            SDL_Rect target{fit.x, fit.y + written.first, fit.width, rows};
            SDL_BlitSurface(staging_, &from, surface, &target);
        }
    }
    stale_ = false;
    repaint_all_ = false;
    changed_rows_.reset();
    if (moved || redraw_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        const SDL_Rect picture{fit.x, fit.y + written.first, fit.width,
                               written.last - written.first};
        SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
    }
}

void Window::Paint(const PictureFit& fit, std::uint8_t* pixels, std::ptrdiff_t pitch_bytes,
                   bool shown_by_server, bool whole)
{
    std::array<std::uint32_t, 16> argb{};
    std::transform(colours_.begin(), colours_.end(), argb.begin(), Argb);
    if (fit.pixel_exact && fit.prescale_x == fit.prescale_y) {
        std::uint16_t changed = 0;
        for (std::size_t i = 0; i < argb.size(); ++i) {
            if (whole || argb[i] != shown_[i]) {
                changed |= static_cast<std::uint16_t>(1u << i);
            }
        }
        // Found once for each picture painted whole, and not for a blink.
        if (span_colours_.empty()) {
            FindSpanColours(indices_, span_colours_);
        }
        PaintScaled(indices_, span_colours_, changed, argb,
                    {pixels, pitch_bytes, fit.prescale_x, shown_by_server});
    } else {
        filtered_.Paint(indices_, argb, fit, pixels, pitch_bytes, shown_by_server, whole);
    }
    shown_ = argb;
}

}  // namespace platform::sdl
