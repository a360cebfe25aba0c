#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace platform::sdl {
namespace {

constexpr const char* kTitle = "VOR 3: Ombrelune";
constexpr Size kGraphicsScreen{kScreenWidth, kScreenHeight};
constexpr Size kTextScreen{Console::kColumns * 8, Console::kRows * 16};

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

// Whether the machine has a graphics device at all: Linux's direct rendering devices.
bool HasGpuDevice()
{
    std::error_code error;
    return std::filesystem::exists("/dev/dri", error);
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

// The black bars around `placement` in an output of `output`; some may be empty.
std::array<SDL_Rect, 4> Bars(Size output, const Placement& placement)
{
    const int right = placement.x + placement.width;
    const int bottom = placement.y + placement.height;
    return {{
        {0, 0, output.width, placement.y},
        {0, bottom, output.width, output.height - bottom},
        {0, placement.y, placement.x, placement.height},
        {right, placement.y, output.width - right, placement.height},
    }};
}

bool SamePlace(const Placement& a, const Placement& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error)
{
    int factor = options.scale;
    SDL_Rect usable{};
    if (factor <= 0) {
        // One factor for both modes: the larger graphics screen decides it.
        factor = SDL_GetDisplayUsableBounds(0, &usable) == 0
                     ? LargestWholeFactor({usable.w, usable.h}, kGraphicsScreen)
                     : 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // The run begins in the text mode.
    const Size size{kTextScreen.width * factor, kTextScreen.height * factor};
    SDL_Window* sdl_window = SDL_CreateWindow(
        kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (sdl_window == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(sdl_window, factor));
    window->windowed_ = size;
    if (!window->CreateRenderer()) {
        error = SDL_GetError();
        return nullptr;
    }
    return window;
}

Window::~Window()
{
    SDL_FreeSurface(staging_);
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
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
    renderer_ = chosen || HasGpuDevice() ? SDL_CreateRenderer(window_, -1, vsync) : nullptr;
    if (!chosen && (renderer_ == nullptr || RastersOnProcessor(renderer_))) {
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
        enlarge_while_painting_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    return renderer_ != nullptr;
}

bool Window::Show(const Display& display)
{
    stale_ = Update(display) || stale_;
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

void Window::SizeChanged(Size size)
{
    redraw_ = true;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0 && !(size == windowed_)) {
        resized_by_user_ = true;
    }
}

void Window::ToggleFullscreen()
{
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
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

bool Window::Update(const Display& display)
{
    const DisplayStamp stamp = StampOf(display);
    const std::array<DacColour, 16> colours = ShownColours(display);
    const bool new_indices = !shown_once_ || !(stamp == stamp_);
    // A fade changes only the colours: the indices stay.
    if (!new_indices && colours == colours_) {
        return false;
    }
    shown_once_ = true;
    colours_ = colours;
    if (new_indices) {
        stamp_ = stamp;
        RenderIndices(display, indices_);
        FindSpanColours(indices_, span_colours_);
        repaint_all_ = true;
        const Size screen{indices_.width, indices_.height};
        if (!(screen == screen_)) {
            screen_ = screen;
            FollowMode(screen);
        }
    }
    return true;
}

void Window::FollowMode(Size screen)
{
    // The window is the mode's size times the factor, until the user sizes it otherwise.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const Size wanted{screen.width * factor_, screen.height * factor_};
    if (resized_by_user_ || (flags & SDL_WINDOW_MAXIMIZED) != 0 || wanted == windowed_) {
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // In fullscreen this is the size the window comes back to.
    SDL_SetWindowSize(window_, wanted.width, wanted.height);
    if ((flags & SDL_WINDOW_FULLSCREEN) == 0) {
        // Grow about the centre, so that the window stays where it was put.
        SDL_SetWindowPosition(window_, x - (wanted.width - windowed_.width) / 2,
                              y - (wanted.height - windowed_.height) / 2);
    }
    windowed_ = wanted;
}

void Window::DrawWithRenderer()
{
    // In pixels, which on a high-DPI screen are more than the window's points.
    Size output{};
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    const Placement placement = Letterbox(output, screen_);
    const int factor = enlarge_while_painting_ && placement.width >= screen_.width
                           ? placement.width / screen_.width
                           : 1;
    const Size size{screen_.width * factor, screen_.height * factor};
    if (!(size == texture_size_)) {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        texture_ = SDL_CreateTexture(renderer_, PictureFormat(window_), SDL_TEXTUREACCESS_STREAMING,
                                     size.width, size.height);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        texture_size_ = size;
        stale_ = true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (stale_ && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        // The locked pixels start undefined.
        Paint({static_cast<std::uint8_t*>(pixels), pitch, factor, false}, true);
        SDL_UnlockTexture(texture_);
        stale_ = false;
    }
    // The picture and the black bars around it cover every pixel, so nothing is cleared first.
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    const std::array<SDL_Rect, 4> bars = Bars(output, placement);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderFillRects(renderer_, bars.data(), static_cast<int>(bars.size()));
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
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
    const Size output{surface->w, surface->h};
    const Placement placement = Letterbox(output, screen_);
    // The bars stay black from one frame to the next; only the picture is painted each frame.
    const bool moved = fresh || !SamePlace(placement, placement_);
    if (moved) {
        const std::array<SDL_Rect, 4> bars = Bars(output, placement);
        SDL_FillRects(surface, bars.data(), static_cast<int>(bars.size()),
                      SDL_MapRGBA(surface->format, 0, 0, 0, SDL_ALPHA_OPAQUE));
        placement_ = placement;
    }
    const bool enlarged = placement.width >= screen_.width;
    const int factor = enlarged ? placement.width / screen_.width : 1;
    SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    const Uint32 format = surface->format->format;
    if (enlarged && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)) {
        if (stale_ || moved) {
            auto* const at = static_cast<std::uint8_t*>(surface->pixels) +
                             static_cast<std::ptrdiff_t>(target.y) * surface->pitch +
                             static_cast<std::ptrdiff_t>(target.x) * surface->format->BytesPerPixel;
            Paint({at, surface->pitch, factor, true}, repaint_all_ || moved);
        }
    } else {
        const Size size{screen_.width * factor, screen_.height * factor};
        if (staging_ == nullptr || staging_->w != size.width || staging_->h != size.height) {
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32,
                                                      PictureFormat(window_));
            if (staging_ == nullptr) {
                return;
            }
            SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
            stale_ = true;
            repaint_all_ = true;
        }
        if (stale_ || moved) {
            // After a move it may hold a picture from before the window's surface took over.
            Paint({static_cast<std::uint8_t*>(staging_->pixels), staging_->pitch, factor, false},
                  repaint_all_ || moved);
            // Both change the rectangle they are given; it is not needed after.
            if (enlarged) {
                SDL_BlitSurface(staging_, nullptr, surface, &target);
            } else {
                SDL_BlitScaled(staging_, nullptr, surface, &target);
            }
        }
    }
    stale_ = false;
    repaint_all_ = false;
    if (moved || redraw_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        const SDL_Rect picture{placement.x, placement.y, placement.width, placement.height};
        SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
    }
}

void Window::Paint(PixelTarget target, bool whole)
{
    std::array<std::uint32_t, 16> argb{};
    std::transform(colours_.begin(), colours_.end(), argb.begin(), Argb);
    std::uint16_t changed = 0;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        if (whole || argb[i] != shown_[i]) {
            changed |= static_cast<std::uint16_t>(1u << i);
        }
    }
    PaintScaled(indices_, span_colours_, changed, argb, target);
    shown_ = argb;
}

}  // namespace platform::sdl
